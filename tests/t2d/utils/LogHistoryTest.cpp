/*
 * Checks the log history, which splits messages into lines and keeps two bounded lists: one with
 * all levels and one without trace and debug. The first tests add messages directly; the later
 * ones install a history and go through logger_log, so the logger's level filter applies before a
 * line arrives. Message counts by level are kept beside the lists and feed the closing summary.
 */
#include "t2d/utils/LogHistory.h"

#include "t2d/utils/logger.h"

#include <gtest/gtest.h>

using t2d::utils::LogHistory;

namespace
{

// Collects the lines of one list, oldest first, so a test can compare content and order in a
// single step.
std::vector<std::string> texts(const LogHistory& history, bool allLevels)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < history.getLineCount(allLevels); ++i)
        out.push_back(history.getLine(i, allLevels).text);
    return out;
}

} // namespace

TEST(LogHistory, StoresEachLineOfAMessage)
{
    LogHistory history("/library/log.txt");
    history.add("a\nb", 4);
    history.add("ends with newline\n", 2);
    history.add("detail", 1);
    history.add("odd level", 7);

    // The level name goes on the first line of a message only. A trailing newline yields an extra
    // empty line, and level 7 has an empty name, which leaves just ": ".
    EXPECT_EQ(texts(history, true),
        (std::vector<std::string> {
            "error: a", "b", "info: ends with newline", "", "debug: detail", ": odd level" }));
    EXPECT_EQ(texts(history, false),
        (std::vector<std::string> { "error: a", "b", "info: ends with newline", "", ": odd level" }));
    EXPECT_EQ(history.getLine(1, true).level, 4);
    EXPECT_EQ(history.getLine(5, true).level, 7);
    EXPECT_EQ(history.getLine(99, true).text, "");
    // Counts go by message, not by line: "a\nb" stored two lines at level 4 but is one error. The
    // change count goes by line: 2 + 2 + 1 + 1 = 6.
    EXPECT_EQ(history.getErrorCount(), 1);
    EXPECT_EQ(history.getWarningCount(), 0);
    EXPECT_EQ(history.getChangeCount(), 6);
    EXPECT_EQ(history.getText(), "error: a\nb\ninfo: ends with newline\n\n: odd level");
}

TEST(LogHistory, KeepsTheLast129Lines)
{
    LogHistory history("");
    for (int i = 0; i < 130; ++i)
        history.add(std::to_string(i).c_str(), 2);
    ASSERT_EQ(history.getLineCount(false), 129u);
    // 130 lines went in and 129 fit, so "info: 0" has been dropped.
    EXPECT_EQ(history.getLine(0, false).text, "info: 1");
    EXPECT_EQ(history.getLine(128, false).text, "info: 129");
    // Every stored line trims both lists, even one only the full list takes.
    history.add("hidden", 0);
    EXPECT_EQ(history.getLineCount(false), 128u);
    EXPECT_EQ(history.getLine(0, false).text, "info: 2");
    ASSERT_EQ(history.getLineCount(true), 129u);
    EXPECT_EQ(history.getLine(0, true).text, "info: 2");
    EXPECT_EQ(history.getLine(128, true).text, "trace: hidden");
    EXPECT_EQ(history.getChangeCount(), 131);
}

TEST(LogHistory, AddTextStoresPlainInfoLines)
{
    LogHistory history("");
    history.addText("> help\nfps  log");
    EXPECT_EQ(texts(history, false), (std::vector<std::string> { "> help", "fps  log" }));
    EXPECT_EQ(history.getLine(0, true).level, 2);
    EXPECT_EQ(history.getWarningCount() + history.getErrorCount() + history.getFatalCount(), 0);
    EXPECT_EQ(history.getChangeCount(), 2);
}

TEST(LogHistory, TheLoggerFeedsTheInstalledHistory)
{
    LogHistory& history = t2d::utils::installLogHistory("/library/log.txt");
    EXPECT_EQ(t2d::utils::getLogHistory(), &history);
    logger_log(3, "careful %d", 1);
    logger_log(1, "below the level");
    logger_log(2, "%s", std::string(3000, 'x').c_str());
    logger_log(2, "%s", "");
    // Neither the 3000-character message nor the empty one leaves a line here, and the debug
    // message is stopped by the level.
    EXPECT_EQ(texts(history, true), (std::vector<std::string> { "warning: careful 1" }));

    // Trace and debug lines reach the history only while the level lets them through.
    logger_setLevel(1);
    logger_log(1, "debugging");
    logger_setLevel(2);
    EXPECT_EQ(history.getLine(1, true).text, "debug: debugging");
}

TEST(LogHistory, ReportSummary)
{
    LogHistory& history = t2d::utils::installLogHistory("/library/log-1.txt");
    history.reportSummary();
    // With nothing counted the summary adds no line, not even the one naming the log file.
    EXPECT_EQ(history.getLineCount(true), 0u);

    logger_log(3, "w1");
    logger_log(3, "w2");
    logger_log(5, "f1");
    history.reportSummary();
    EXPECT_EQ(texts(history, true),
        (std::vector<std::string> { "warning: w1", "warning: w2", "fatal: f1", "warning: 2 warning log lines",
            "fatal: 1 critical log lines", "info: See full log file at: /library/log-1.txt" }));
    // The summary's own lines count too.
    EXPECT_EQ(history.getWarningCount(), 3);
    // Two warnings plus the summary's warning make 3; one fatal plus the summary's fatal makes 2.
    EXPECT_EQ(history.getFatalCount(), 2);
}
