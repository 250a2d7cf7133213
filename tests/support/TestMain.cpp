// Test entry: every test process gets its own empty Library directory, so no
// test reads or writes the real home, and the logger writes to the console.
// Every test starts with that directory empty again: a test run alone (one
// process per test, as CTest runs them) and the same test run after others in
// one process then see the same settings, saves and key files. Settings are
// saved on every change, so one test switching sound off would otherwise
// silence the next.
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>
#include <vector>

namespace
{

class FreshLibraryPerTest : public testing::EmptyTestEventListener
{
public:
    explicit FreshLibraryPerTest(std::filesystem::path home)
        : home_(std::move(home))
    {
    }

    // Called before the test's fixture is built.
    void OnTestStart(const testing::TestInfo&) override
    {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(home_, error))
            entries.push_back(entry.path());
        for (const std::filesystem::path& entry : entries)
            std::filesystem::remove_all(entry, error);
    }

private:
    std::filesystem::path home_;
};

// CTest hands each process its share of the tests through the environment. The
// share is chosen before the first test starts; a test that runs the program again
// for itself (a fresh-process check) must not pass it on, or the child would run
// its own share of a one-test filter: nothing.
class ShareNotInherited : public testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const testing::UnitTest&) override
    {
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_SHARD_STATUS_FILE");
    }
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::TempDir home;
    setenv("XDG_DATA_HOME", home.str().c_str(), 1);
    setenv("HOME", home.str().c_str(), 1);
    logger_initConsoleLogger(stderr);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLibraryPerTest(home.path()));
    testing::UnitTest::GetInstance()->listeners().Append(new ShareNotInherited);
    return RUN_ALL_TESTS();
}
