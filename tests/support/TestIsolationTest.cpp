// Tests that run one after another in one process start from the same empty Library
// directory as a test run alone: what one test saves there, the next never reads.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// The first of the pair saves a setting and a file of its own; the second, run
// after it in the same process, finds neither.
TEST(TestIsolation, AFirstTestSavesSoundOffAndAFileInTheLibrary)
{
    core::LaunchOptions options;
    core::Config config(options);
    config.setBool(core::SETTING_SOUND_ENABLED, false);
    ASSERT_TRUE(std::filesystem::exists(config.getPath()));
    ASSERT_TRUE(t2d::utils::writeFileAtomically(t2d::utils::getLibraryDirectory() + "left-behind.txt", "x"));
}

TEST(TestIsolation, TheNextTestStartsFromAnEmptyLibrary)
{
    EXPECT_FALSE(std::filesystem::exists(t2d::utils::getLibraryDirectory() + "left-behind.txt"));
    core::LaunchOptions options;
    core::Config config(options);
    EXPECT_TRUE(config.getBool(core::SETTING_SOUND_ENABLED));
}

} // namespace
