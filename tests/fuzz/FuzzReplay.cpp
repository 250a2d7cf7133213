// Replays the seed corpus of every fuzz target with the normal build, so inputs
// that once crashed stay fixed.
#include "fuzz/FuzzTarget.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fuzzsupport
{
std::map<std::string, Target>& targets()
{
    static std::map<std::string, Target> all;
    return all;
}
} // namespace fuzzsupport

TEST(FuzzCorpus, Replay)
{
    for (const auto& [name, target] : fuzzsupport::targets()) {
        std::filesystem::path dir = testsupport::sourceDir() / "tests" / "fuzz" / "corpus" / name;
        ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no seed corpus for fuzz target " << name;
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string bytes = testsupport::readFile(entry.path());
            target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            ++count;
        }
        EXPECT_GT(count, 0u) << "empty seed corpus for fuzz target " << name;
    }
}
