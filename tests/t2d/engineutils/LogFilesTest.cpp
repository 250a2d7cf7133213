/*
 * Checks how log files are named after their start time, claimed, pruned and opened, using real
 * files in temporary directories. Pruning is judged by comparing the whole sorted directory
 * listing, so a file wrongly removed shows up as clearly as one wrongly kept. Tests that call
 * setupLogging first point XDG_DATA_HOME into their temporary directory, and close the file logger
 * before reading the logs back.
 */
#include "t2d/engineutils/LogFiles.h"

#include "core/LaunchOptionsParser.h"
#include "engine/FileUtils.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{

// Sorted because directory_iterator gives entries in no specified order, while the tests compare
// whole lists.
std::vector<std::string> names(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Twenty timestamped logs, written newest first so file times disagree with the names.
std::vector<std::string> writeTwentyLogs(const fs::path& dir)
{
    // Runs from log-2010-01-01 to log-2029-01-02. The year rises with each entry, so index order
    // is date order even where the day wraps from 09 back to 01. The list is returned oldest
    // first.
    std::vector<std::string> logs;
    for (int i = 0; i < 20; ++i)
        logs.push_back(
            "log-20" + std::to_string(10 + i) + "-01-0" + std::to_string(1 + i % 9) + "_00-00-00.txt");
    for (auto it = logs.rbegin(); it != logs.rend(); ++it)
        testsupport::writeFile(dir / *it, "old");
    return logs;
}

// Near misses of the log name pattern: a suffix after the extension, no date, and letters in place
// of the hour. The first carries the oldest date of all, so matching on the prefix alone would
// delete it.
const std::vector<std::string> UNRELATED
    = { "log-2000-01-01_00-00-00.txt.1", "log-x.txt", "log-2000-01-01_xx-00-00.txt", "config.json" };

// setupLogging points the logger at the Library directory; each test puts it back.
class LogFiles : public testing::Test
{
protected:
    // Also runs when an ASSERT ends a test early, so the next test does not go on logging into
    // this one's file.
    void TearDown() override
    {
        logger_closeFileLogger();
        logger_initConsoleLogger(stderr);
        logger_setLevel(2);
    }
};

} // namespace

TEST_F(LogFiles, LogFileNameCarriesTheStartTime)
{
    {
        testsupport::ScopedEnv zone("TZ", "UTC");
        // The C library keeps its own copy of the zone, so tzset must follow each change of TZ:
        // here, and again after the scope has restored the old value.
        tzset();
        EXPECT_EQ(t2d::utils::makeLogFileName(1709647629), "log-2024-03-05_14-07-09.txt");
    }
    tzset();
}

TEST_F(LogFiles, PruningKeepsTheNewestByTheDateInTheName)
{
    testsupport::TempDir tmp;
    std::vector<std::string> logs = writeTwentyLogs(tmp.path());
    for (const std::string& name : UNRELATED)
        testsupport::writeFile(tmp.path() / name, "x");

    // 16 of the 20 logs stay, so the four oldest, 2010 to 2013, go. The unrelated files are
    // neither counted towards the 16 nor removed.
    t2d::utils::pruneOldLogs(tmp.str() + "/", 16);
    std::vector<std::string> expected(logs.begin() + 4, logs.end());
    expected.insert(expected.end(), UNRELATED.begin(), UNRELATED.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(tmp.path()), expected);
}

TEST_F(LogFiles, SetupLoggingStartsANewLogAndPrunesOldOnes)
{
    testsupport::TempDir tmp;
    std::string dataHome = tmp.str() + "/not/yet/there";
    testsupport::ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());
    fs::path library = fs::path(dataHome) / "tessel";
    std::vector<std::string> logs = writeTwentyLogs(library);

    engine::FileUtils files(tmp.str());
    t2d::utils::setupLogging(files, core::LaunchOptions());
    // Level 1 must be filtered out under default options, while level 2 is written as info.
    logger_log(1, "not written");
    logger_log(2, "started");
    logger_closeFileLogger();

    std::vector<std::string> present = names(library);
    // 16 old logs kept plus the new one.
    ASSERT_EQ(present.size(), 17u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::count(present.begin(), present.end(), logs[i]), 0) << logs[i];
    std::vector<std::string> added;
    for (const std::string& name : present)
        if (std::find(logs.begin(), logs.end(), name) == logs.end())
            added.push_back(name);
    ASSERT_EQ(added.size(), 1u);
    std::string newLog = added[0];
    // The name depends on the clock, so only its length is checked: 27 characters, as in
    // log-2024-03-05_14-07-09.txt, which leaves no room for a run number.
    EXPECT_EQ(newLog.size(), 27u);
    std::string text = testsupport::readFile(library / newLog);
    EXPECT_NE(text.find(" info : started\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("not written"), std::string::npos);

    t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    ASSERT_NE(history, nullptr);
    // The history keeps the same message in another form, without the file's padding before the
    // colon.
    EXPECT_EQ(history->getLine(history->getLineCount(true) - 1, true).text, "info: started");
}

TEST_F(LogFiles, ALogFileFromTheCommandLineReplacesItsOldFileAndPrunesNothing)
{
    testsupport::TempDir tmp;
    testsupport::ScopedEnv env("XDG_DATA_HOME", tmp.str().c_str());
    fs::path library = tmp.path() / "tessel";
    writeTwentyLogs(library);
    testsupport::writeFile(library / "custom.txt", "earlier run\n");

    const char* argv[] = { "tessel", "--log-file", "custom.txt" };
    core::LaunchOptionsParser parser;
    ASSERT_EQ(parser.parse(3, argv), core::LaunchOptionsParser::Outcome::Run);
    engine::FileUtils files(tmp.str());
    t2d::utils::setupLogging(files, parser.options());
    logger_log(2, "this run");
    logger_closeFileLogger();

    // The 20 old logs and custom.txt: nothing was pruned and no timestamped log was added.
    EXPECT_EQ(names(library).size(), 21u);
    std::string text = testsupport::readFile(library / "custom.txt");
    EXPECT_EQ(text.find("earlier run"), std::string::npos);
    EXPECT_NE(text.find("this run"), std::string::npos);
}

TEST_F(LogFiles, StartsInTheSameSecondKeepEachOthersLogs)
{
    testsupport::TempDir tmp;
    const std::string dir = tmp.str() + "/";
    {
        testsupport::ScopedEnv zone("TZ", "UTC");
        tzset();
        const std::time_t second = 1709647629;
        EXPECT_EQ(t2d::utils::claimLogFileName(dir, second), "log-2024-03-05_14-07-09.txt");
        testsupport::writeFile(tmp.path() / "log-2024-03-05_14-07-09.txt", "first run\n");
        // Claiming a name also creates the file. The test never writes the -2 file itself, yet the
        // next claim moves on to -3, and that file is found to exist and be empty.
        EXPECT_EQ(t2d::utils::claimLogFileName(dir, second), "log-2024-03-05_14-07-09-2.txt");
        EXPECT_EQ(t2d::utils::claimLogFileName(dir, second), "log-2024-03-05_14-07-09-3.txt");
    }
    tzset();
    EXPECT_EQ(testsupport::readFile(tmp.path() / "log-2024-03-05_14-07-09.txt"), "first run\n");
    EXPECT_TRUE(fs::exists(tmp.path() / "log-2024-03-05_14-07-09-3.txt"));
    EXPECT_EQ(testsupport::readFile(tmp.path() / "log-2024-03-05_14-07-09-3.txt"), "");
}

TEST_F(LogFiles, PruningCountsTheRunsOfOneSecondInTheirOrder)
{
    testsupport::TempDir tmp;
    // Run numbers must be compared as numbers, and a name without one is the first run of its
    // second. Plain text order would put -10 before -2, and both before the unnumbered name, so
    // keeping two would retain the wrong files.
    const std::vector<std::string> oldestFirst = { "log-2020-01-01_00-00-00.txt",
        "log-2020-01-01_00-00-00-2.txt", "log-2020-01-01_00-00-00-10.txt", "log-2020-01-01_00-00-01.txt" };
    for (const std::string& name : oldestFirst)
        testsupport::writeFile(tmp.path() / name, "x");
    // Not a run number: left alone.
    const std::vector<std::string> unrelated = { "log-2020-01-01_00-00-00-0.txt",
        "log-2020-01-01_00-00-00-x.txt", "log-2020-01-01_00-00-00-1.txt" };
    for (const std::string& name : unrelated)
        testsupport::writeFile(tmp.path() / name, "x");

    // Keeps run 10 of the first second and the only run of the next.
    t2d::utils::pruneOldLogs(tmp.str() + "/", 2);
    std::vector<std::string> expected = { oldestFirst[2], oldestFirst[3] };
    expected.insert(expected.end(), unrelated.begin(), unrelated.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(tmp.path()), expected);
}

TEST_F(LogFiles, TwoSetupsInOneSecondWriteTwoLogs)
{
    testsupport::TempDir tmp;
    testsupport::ScopedEnv env("XDG_DATA_HOME", tmp.str().c_str());
    engine::FileUtils files(tmp.str());
    // Whatever the clock does between them, two logs exist afterwards with both lines.
    t2d::utils::setupLogging(files, core::LaunchOptions());
    logger_log(2, "first start");
    t2d::utils::setupLogging(files, core::LaunchOptions());
    logger_log(2, "second start");
    logger_closeFileLogger();
    std::vector<std::string> logs = names(tmp.path() / "tessel");
    ASSERT_EQ(logs.size(), 2u);
    // The files are joined so that the check does not depend on which of them sorts first.
    std::string all;
    for (const std::string& name : logs)
        all += testsupport::readFile(tmp.path() / "tessel" / name);
    EXPECT_NE(all.find(" info : first start\n"), std::string::npos) << all;
    EXPECT_NE(all.find(" info : second start\n"), std::string::npos) << all;
}
