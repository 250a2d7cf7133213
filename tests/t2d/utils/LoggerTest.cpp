/*
 * Checks the logger through its real outputs: files in a temporary directory and the captured
 * standard streams. A message first passes the level filter, then goes to the console and to the
 * file logger, whichever are open. The file side adds rotation into numbered backups, flushing by
 * level or time, and recovery when a file can't be opened or written. The logger is state shared
 * by the whole process, so the fixture resets it after each test, and a test closes the file or
 * logs a warning before it reads back what was written.
 */
#include "t2d/utils/logger.h"

#include "support/ResourceLimit.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr long MIB = 1048576;

// "2024-03-05 14:07:09.042 ": digits where the pattern has 'd'.
bool isTimestamp(const std::string& text)
{
    // The pattern is 24 characters long, including the trailing space; the tests below cut lines
    // at that offset.
    const std::string pattern = "dddd-dd-dd dd:dd:dd.ddd ";
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' needs a digit; any other pattern character must match exactly.
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i])
            return false;
    }
    return true;
}

// Each test leaves the logger as the test main set it: console on standard error, info level.
class Logger : public testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early, so a file logger left open is closed here. That
    // happens before tmp_ is destroyed, since members outlive TearDown.
    void TearDown() override
    {
        logger_closeFileLogger();
        logger_initConsoleLogger(stderr);
        logger_setLevel(2);
    }

    std::string path(const std::string& name) const { return tmp_.str() + "/" + name; }
    std::string read(const std::string& name) const { return testsupport::readFile(path(name)); }
    std::vector<std::string> lines(const std::string& name) const
    {
        std::vector<std::string> out;
        std::string text = read(name);
        size_t start = 0;
        // Each pass takes the text up to the next newline and moves start past it. Text after the
        // last newline leaves start short of the size, which the check below reports; an empty
        // file passes and gives no lines.
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "the file does not end with a newline";
        return out;
    }

    testsupport::TempDir tmp_;
};

} // namespace

TEST_F(Logger, LinesCarryTheTimestampAndTheLevelName)
{
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    // The fixture's info level would drop levels 0 and 1, so the threshold goes down to trace
    // first.
    logger_setLevel(0);
    for (unsigned level = 0; level <= 7; ++level)
        logger_log(level, "level %u", level);
    // The percent sign arrives as an argument, so it must come out as plain text and not be read
    // as a format again.
    logger_log(3, "%s", "100% sure");
    logger_closeFileLogger();

    std::vector<std::string> got = lines("log.txt");
    // Levels 6 and 7 have no name but are still written, with an empty name before the separator.
    const std::vector<std::string> expected
        = { "trace : level 0", "debug : level 1", "info : level 2", "warning : level 3", "error : level 4",
              "fatal : level 5", " : level 6", " : level 7", "warning : 100% sure" };
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_GE(got[i].size(), 24u) << got[i];
        EXPECT_TRUE(isTimestamp(got[i].substr(0, 24))) << got[i];
        EXPECT_EQ(got[i].substr(24), expected[i]);
    }
}

TEST_F(Logger, LinesBelowTheLevelAreDropped)
{
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    // Both dropped lines are below level 2; a line at exactly the level is kept.
    logger_log(1, "debug detail");
    logger_log(0, "trace detail");
    logger_log(2, "kept");
    logger_closeFileLogger();
    std::vector<std::string> got = lines("log.txt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("info : kept"), std::string::npos);
}

TEST_F(Logger, RotatesOnceTheFileReachesOneMebibyte)
{
    // A file of exactly 1 MiB: the next line starts the new file.
    testsupport::writeFile(path("log.txt"), std::string(MIB, 'a'));
    testsupport::writeFile(path("log.txt.1"), "one");
    testsupport::writeFile(path("log.txt.5"), "five");
    testsupport::writeFile(path("log.txt.6"), "six");
    // A limit of 0 selects the 1 MiB default, as the rotation shows, and 6 is the highest backup
    // number kept.
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    logger_log(2, "first of the new file");
    logger_closeFileLogger();

    std::vector<std::string> got = lines("log.txt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("first of the new file"), std::string::npos);
    EXPECT_TRUE(read("log.txt.1") == std::string(MIB, 'a'))
        << "backup 1 holds " << read("log.txt.1").size() << " bytes";
    EXPECT_EQ(read("log.txt.2"), "one");
    // Backup 5 moved to 6, so the former "six" is gone.
    EXPECT_EQ(read("log.txt.6"), "five");
    // There was no backup 2 before the rotation, so nothing moves to 3: gaps in the numbering stay
    // gaps.
    EXPECT_FALSE(std::filesystem::exists(path("log.txt.3")));
}

TEST_F(Logger, AFileGrowsPastTheLimitByOneLineAtMost)
{
    // The file starts at MIB - 9 bytes, newline included, which is still below the limit.
    testsupport::writeFile(path("log.txt"), std::string(MIB - 10, 'a') + "\n");
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), MIB, 6), 1);
    // The size is checked before a line is written, not after. This line takes 24 + 7 + 25 + 1 =
    // 57 bytes, so the file ends at MIB + 48 and the next line rotates it.
    logger_log(2, "last line of the old file");
    logger_log(2, "first line of the new file");
    logger_closeFileLogger();

    std::string old = read("log.txt.1");
    EXPECT_GT(old.size(), static_cast<size_t>(MIB));
    EXPECT_NE(old.find("last line of the old file\n"), std::string::npos);
    std::vector<std::string> got = lines("log.txt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("first line of the new file"), std::string::npos);
}

TEST_F(Logger, AFailedReopenDoesNotShiftTheBackupsAgain)
{
    testsupport::writeFile(path("log.txt"), std::string(MIB, 'a'));
    for (int i = 1; i <= 6; ++i)
        testsupport::writeFile(path("log.txt." + std::to_string(i)), "backup " + std::to_string(i));

    // The log file gets the lowest free descriptor; a limit just below it
    // makes reopening it after the rotation fail, as a process out of
    // descriptors would.
    int probe = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    ::close(probe);
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    // The limit is one above the highest descriptor allowed. If probe was 3, only 0 to 2 may be
    // opened, while the log file already open on 3 keeps working until the rotation closes it.
    testsupport::ResourceLimit limit(RLIMIT_NOFILE, static_cast<rlim_t>(probe));
    ASSERT_TRUE(limit.ok());
    // The first of these lines triggers the rotation and the failed reopen. The other seven must
    // not rename anything again, or each would push one more backup off the end.
    for (int i = 0; i < 8; ++i)
        logger_log(2, "line %d while the file cannot be opened", i);
    // The limit has to go before the next line, which is the one that retries the open, and before
    // the files are read back.
    limit.restore();
    logger_log(2, "line once the file opens again");
    logger_closeFileLogger();

    // One rotation only: the old file is backup 1 and backup 6 alone was lost.
    EXPECT_TRUE(read("log.txt.1") == std::string(MIB, 'a'))
        << "backup 1 holds " << read("log.txt.1").size() << " bytes";
    // A single shift moves backup i - 1 to i, so backup 6 now holds "backup 5".
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(read("log.txt." + std::to_string(i)), "backup " + std::to_string(i - 1)) << i;
    // The eight lines logged while the file was shut are not kept for later; the new file begins
    // with the line that reopened it.
    std::vector<std::string> got = lines("log.txt");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("line once the file opens again"), std::string::npos);
}

TEST_F(Logger, FileLoggerRefusesNamesItCannotHold)
{
    EXPECT_EQ(logger_initFileLogger(nullptr, 0, 6), 0);
    // The name alone is 300 characters, over the 255 the logger can hold, so it is refused instead
    // of being shortened to some other file's name.
    EXPECT_EQ(logger_initFileLogger((tmp_.str() + "/" + std::string(300, 'x')).c_str(), 0, 6), 0);
    EXPECT_EQ(logger_initFileLogger(path("missing-dir/log.txt").c_str(), 0, 6), 0);
    // The console still works.
    logger_log(2, "still logging");

    // The longest name it holds: 255 characters.
    std::string name = path("");
    // Pads the path to exactly 255: with a 20-character directory part, 231 times 'n' plus the 4
    // of ".txt". The directory part must not exceed 251 characters, because the subtraction is
    // unsigned.
    name += std::string(255 - name.size() - 4, 'n') + ".txt";
    ASSERT_EQ(logger_initFileLogger(name.c_str(), 0, 6), 1);
    char backup[LOGGER_BACKUP_NAME_SIZE];
    // Number 0 stands for the log file itself and gets no suffix.
    getBackupFileName(0, backup);
    EXPECT_EQ(std::string(backup), name);
    // The largest case here is 255 characters, ".255" and the terminating NUL: 260 bytes that the
    // buffer must hold.
    getBackupFileName(255, backup);
    EXPECT_EQ(std::string(backup), name + ".255");
}

// A crash, a kill or a hang must not leave an empty log: the file on disk holds a
// warning as soon as it is logged, and lesser lines within about a second.
TEST_F(Logger, LinesReachTheDiskWithoutAnExit)
{
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    logger_log(2, "starting");
    // The warning forces out the info line buffered before it too, which is why both are expected
    // at once.
    logger_log(3, "something is wrong");
    // Read while the logger still holds the file open, as a crashed process would leave it.
    std::string text = read("log.txt");
    EXPECT_NE(text.find(" info : starting\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" warning : something is wrong\n"), std::string::npos) << text;

    // No warning follows this line and no further call is made, so it must reach the file by the
    // passing of time alone.
    logger_log(2, "quiet afterwards");
    bool written = false;
    // Polls for up to 100 x 50 ms = 5 seconds, well over the expected second, and stops as soon as
    // the line appears.
    for (int i = 0; i < 100 && !written; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        written = read("log.txt").find(" info : quiet afterwards\n") != std::string::npos;
    }
    EXPECT_TRUE(written) << read("log.txt");
}

TEST_F(Logger, WarningsAndErrorsGoToStandardErrorTheRestToStandardOutput)
{
    // The fixture's console is standard error, where the two streams could not be told apart, so
    // this test switches it to standard output.
    logger_initConsoleLogger(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger_log(2, "an info line");
    logger_log(3, "a warning line");
    logger_log(4, "an error line");
    logger_log(5, "a fatal line");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(" info : an info line\n"), std::string::npos) << out;
    // The other messages also end in "line" and a newline. Starting 10 characters into the info
    // message skips the 'l' of its own "line", so a match here would be one of theirs.
    EXPECT_EQ(out.find("line\n", out.find("an info line") + 10), std::string::npos) << out;
    for (const char* line :
        { " warning : a warning line\n", " error : an error line\n", " fatal : a fatal line\n" })
        EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find("an info line"), std::string::npos) << err;
}

TEST_F(Logger, AClosedConsoleTakesNoLineWhileTheFileTakesThemAll)
{
    ASSERT_EQ(logger_initFileLogger(path("quiet.txt").c_str(), 0, 1), 1);
    logger_initConsoleLogger(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Closing the console silences both streams: the error line must not slip through to standard
    // error either.
    logger_closeConsoleLogger();
    logger_log(2, "an info line");
    logger_log(4, "an error line");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    // Reading before the file logger is closed works because the error line is flushed at once and
    // takes the info line with it.
    const std::vector<std::string> written = lines("quiet.txt");
    ASSERT_EQ(written.size(), 2u);
    EXPECT_NE(written[0].find("an info line"), std::string::npos) << written[0];
    EXPECT_NE(written[1].find("an error line"), std::string::npos) << written[1];
}

TEST_F(Logger, ALongLineIsCutWithANoteOfHowMuchWasCut)
{
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    // Far beyond the 4096 bytes of message text that a line keeps.
    const std::string huge(200000, 'u');
    logger_log(3, "Unknown string '%s' in the world", huge.c_str());
    // A cut never splits a character: "é" is two bytes, the second at the cut.
    logger_log(3, "%s", (std::string(4095, 'a') + "\xC3\xA9" + "tail").c_str());
    logger_log(3, "short");
    logger_closeFileLogger();
    std::vector<std::string> got = lines("log.txt");
    ASSERT_EQ(got.size(), 3u);
    // The message has 16 + 200000 + 14 = 200030 bytes, 14 being the text after the string. Less
    // the 4096 kept, the note reports 195934.
    const std::string note = " ["
        + std::to_string(std::string("Unknown string '").size() + 200000 + 14 - 4096) + " more bytes cut]";
    // The limit covers the message only, not the timestamp or level name: 16 bytes of fixed text
    // leave room for 4080 times 'u'.
    EXPECT_EQ(got[0].substr(24), "warning : Unknown string '" + std::string(4096 - 16, 'u') + note);
    // The message is 4095 + 2 + 4 = 4101 bytes. Byte 4096 is the first half of the two-byte
    // character, so the cut moves back to 4095 and 6 bytes are reported.
    EXPECT_EQ(got[1].substr(24), "warning : " + std::string(4095, 'a') + " [6 more bytes cut]");
    EXPECT_EQ(got[2].substr(24), "warning : short");
}

TEST_F(Logger, ASymlinkPlantedAsTheLogFileIsNotFollowed)
{
    testsupport::TempDir outside;
    testsupport::writeFile(outside.path() / "victim", "untouched");
    std::filesystem::create_symlink(outside.path() / "victim", path("log.txt"));
    // Capture starts before the init call because the failure notice is printed during it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 0);
    logger_log(3, "where does this go");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("logger: Failed to open file"), std::string::npos) << err;
    // The link's target must be neither appended to nor truncated.
    EXPECT_EQ(testsupport::readFile(outside.path() / "victim"), "untouched");

    // The file logger stays off; the console still has the line.
    EXPECT_NE(err.find("where does this go"), std::string::npos) << err;
}

TEST_F(Logger, AFailedWriteOfTheLogReachesStandardErrorOnce)
{
    // The limit below holds for every file the process writes, the captured standard
    // error too: a log already this large leaves room for what the test captures.
    testsupport::writeFile(path("log.txt"), std::string(100000, 'x') + "\n");
    ASSERT_EQ(logger_initFileLogger(path("log.txt").c_str(), 0, 6), 1);
    // Being a warning, this line is on disk before the file's size is read for the limit below.
    logger_log(3, "before the disk fills");
    testing::internal::CaptureStderr();
    {
        // A full disk: every later write of the file fails.
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, static_cast<rlim_t>(read("log.txt").size()));
        ASSERT_TRUE(limit.ok());
        // Warnings are written immediately, so both failures happen while the limit holds and
        // standard error is captured. Two failures are needed to show that the notice is not
        // repeated.
        logger_log(3, "lost one");
        logger_log(3, "lost two");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string notice = "logger: can't write the log file";
    const size_t first = err.find(notice);
    EXPECT_NE(first, std::string::npos) << err;
    // Searching again from just past the first match finds a second notice if there is one.
    EXPECT_EQ(err.find(notice, first + 1), std::string::npos) << err;
}
