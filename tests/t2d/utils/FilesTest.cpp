/*
 * Exercises the path, file system, reading, writing and JSON helpers on real files in temporary
 * folders and on fixtures. Most tests prepare a folder, call a helper, then check its result
 * together with the captured log and what is left on disk. Writers are driven into failure by a
 * file size limit, which stands in for a full disk. The later tests register data folders with
 * addDataRoot and check that reads through links or ".." can't leave them. Limits and log captures
 * are scoped, because both would otherwise affect the checks that follow.
 */
#include "t2d/utils/Files.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/WholeFile.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace t2d::utils;
namespace fs = std::filesystem;

namespace
{

// Every name in a directory, hidden ones included.
std::vector<std::string> allNames(const fs::path& dir)
{
    // Iteration order is unspecified, so the names are sorted. Callers compare the whole list,
    // which makes a forgotten temporary file show up as an extra name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Runs three text functions over the same paths. A path without a slash has no folder to cut, so
// getDirectory and removeFirstPathComponent give it back whole. The base name loses only what
// follows its last dot ("x.tar.gz" gives "x.tar"), and a dot in a folder name doesn't count.
TEST(Files, PathTexts)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* withoutFirst;
        const char* baseName;
    };
    for (const Case& c : { Case { "a/b/c.json", "a/b/", "b/c.json", "c" }, Case { "/x", "/", "x", "x" },
             Case { "x.tar.gz", "x.tar.gz", "x.tar.gz", "x.tar" }, Case { "a.b/c", "a.b/", "c", "c" },
             Case { "a/b", "a/", "b", "b" }, Case { ".hidden", ".hidden", ".hidden", "" } }) {
        EXPECT_EQ(getDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(removeFirstPathComponent(c.path), c.withoutFirst) << c.path;
        EXPECT_EQ(getBaseName(c.path), c.baseName) << c.path;
    }
    // Created after the loop, so the warning found below comes from the one call that follows.
    testsupport::LogCapture log;
    EXPECT_EQ(getDirectory("state.json"), "state.json");
    EXPECT_TRUE(log.contains("warning: Invalid path 'state.json'"));
}

TEST(Files, Roots)
{
    // The test main points XDG_DATA_HOME at a fresh folder.
    EXPECT_EQ(getLibraryDirectory(), (testsupport::dataHome() / "tessel").string() + "/");
    std::string exeDir = getExecutableDirectory();
    EXPECT_EQ(exeDir, testsupport::binaryDir().string() + "/");
    // The stripped path has no leading slash: the final "/" of the folder goes with the prefix.
    EXPECT_EQ(stripExecutableDirectory(exeDir + "data/mod.json"), "data/mod.json");
    EXPECT_EQ(stripLibraryDirectory(getLibraryDirectory() + "config.json"), "config.json");
    // A path that doesn't begin with the folder is returned unchanged.
    EXPECT_EQ(stripLibraryDirectory("/elsewhere/config.json"), "/elsewhere/config.json");
}

// The steps build on each other: the folder made here receives the renamed file, which is then
// looked up and removed. Repeating a step checks the failure, as its target then exists already or
// its source is gone.
TEST(Files, FileSystemCalls)
{
    testsupport::TempDir tmp;
    std::string dir = tmp.str() + "/";
    testsupport::writeFile(tmp.path() / "a.txt", "hello");
    testsupport::writeFile(tmp.path() / ".hidden", "x");
    fs::create_directory(tmp.path() / "sub");
    fs::create_symlink(tmp.path() / "sub", tmp.path() / "link");

    std::vector<DirectoryEntry> entries = listDirectory(dir);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Four names were created and three are listed: the hidden one is left out. The assertion
    // stops the test here, as the indexing below would otherwise run past the end.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "link");
    EXPECT_FALSE(entries[1].isDirectory); // links are not followed
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].isDirectory);
    EXPECT_TRUE(listDirectory(dir + "missing").empty());

    EXPECT_TRUE(isDirectory(dir + "sub"));
    EXPECT_FALSE(isDirectory(dir + "link"));
    EXPECT_FALSE(isDirectory(dir + "a.txt"));
    EXPECT_EQ(getFileSize(dir + "a.txt"), 5);
    // A missing file gives 0, the same answer as an empty one, so the size can't tell the two
    // apart.
    EXPECT_EQ(getFileSize(dir + "missing"), 0);
    EXPECT_GT(getModificationTime(dir + "a.txt"), 1600000000);
    EXPECT_EQ(getModificationTime(dir + "missing"), 0);

    // Zero means success here and for renameFile, while removeFile and the queries return a bool.
    EXPECT_EQ(makeDirectory(dir + "new"), 0);
    EXPECT_NE(makeDirectory(dir + "new"), 0);
    EXPECT_EQ(renameFile(dir + "a.txt", dir + "new/b.txt"), 0);
    EXPECT_EQ(readTextFile(dir + "new/b.txt"), "hello");
    EXPECT_NE(renameFile(dir + "a.txt", dir + "c.txt"), 0);

    engine::FileUtils files(dir);
    EXPECT_TRUE(fileExists(files, dir + "new/b.txt"));
    // The relative name is found through the folder given to the engine object, the absolute one
    // without its help.
    EXPECT_TRUE(fileExists(files, "new/b.txt"));
    EXPECT_TRUE(removeFile(dir + "new/b.txt"));
    EXPECT_FALSE(removeFile(dir + "new/b.txt"));
    files.setPopupNotify(false);
    EXPECT_FALSE(fileExists(files, "new/b.txt"));
}

TEST(Files, WholeFileReads)
{
    testsupport::TempDir tmp;
    // The length is passed because the text holds a NUL; without it the string would end after the
    // "a". The last byte, 0xff, is not valid UTF-8, so a reader that treats content as text would
    // show.
    std::string bytes("a\0b\xff", 4);
    testsupport::writeFile(tmp.path() / "bin", bytes);
    testsupport::writeFile(tmp.path() / "empty", "");

    std::optional<std::vector<char>> data = readBinaryFile(tmp.str() + "/bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->data(), data->size()), bytes);

    data = readBinaryFile(tmp.str() + "/empty");
    // An empty file gives a value that holds no bytes. No value at all means that the read failed,
    // as for the missing file and the folder below.
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(data->empty());

    EXPECT_FALSE(readBinaryFile(tmp.str() + "/missing").has_value());
    EXPECT_FALSE(readBinaryFile(tmp.str()).has_value());

    EXPECT_EQ(readTextFile(tmp.str() + "/bin"), bytes);
    // The text reader has no separate sign of failure: a missing file reads like an empty one.
    EXPECT_EQ(readTextFile(tmp.str() + "/missing"), "");
}

// Opening a FIFO normally waits for a writer and /dev/zero never ends, so a reader that looked at
// the file type too late would hang this test. The cap is inclusive: ten bytes pass a cap of 10
// and fail a cap of 9.
TEST(Files, OnlyRegularFilesWithinTheCapAreRead)
{
    testsupport::TempDir tmp;
    const std::string fifo = tmp.str() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::writeFile(tmp.path() / "ten", "0123456789");
    fs::create_symlink(tmp.path() / "ten", tmp.path() / "link");
    struct Case {
        std::string path;
        size_t cap;
        bool read;
        // Null marks the rows that are read; the others name the text the log must contain.
        const char* message;
    };
    for (const Case& c : {
             // Neither waits for a writer nor reads without end.
             Case { fifo, kMaxDataFileSize, false, "not a regular file" },
             Case { "/dev/zero", kMaxDataFileSize, false, "not a regular file" },
             Case { tmp.str() + "/ten", 9, false, "10 bytes, more than the 9 allowed" },
             Case { tmp.str() + "/ten", 10, true, nullptr },
             Case { tmp.str() + "/link", 10, true, nullptr },
         }) {
        // A fresh capture for each row, so a message from an earlier row can't satisfy this one.
        testsupport::LogCapture log;
        std::optional<std::vector<char>> data = readRegularFile(c.path, c.cap);
        EXPECT_EQ(data.has_value(), c.read) << c.path;
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.path;
        } else if (data) {
            EXPECT_EQ(std::string(data->data(), data->size()), "0123456789");
        }
    }
    EXPECT_FALSE(readBinaryFile(fifo).has_value());
    EXPECT_EQ(readTextFile("/dev/zero"), "");
    // Links are followed here, unlike in isDirectory, which answers false for a link to a folder.
    EXPECT_TRUE(isRegularFile(tmp.str() + "/link"));
    EXPECT_FALSE(isRegularFile(fifo));
    EXPECT_FALSE(isRegularFile(tmp.str()));
}

// The quiet reader tells its caller the reason through FileRead and leaves any message to it. On
// TooLarge the output holds the size in digits, "10" for the ten-byte file, and must not be taken
// for content.
TEST(Files, ReadWholeFileSaysWhyItReadNothingAndLogsNothing)
{
    testsupport::TempDir tmp;
    const std::string fifo = tmp.str() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    testsupport::writeFile(tmp.path() / "ten", "0123456789");
    struct Case {
        std::string path;
        size_t cap;
        FileRead result;
        const char* text;
    };
    for (const Case& c : {
             Case { tmp.str() + "/missing", kMaxDataFileSize, FileRead::Unopened, "" },
             Case { tmp.str(), kMaxDataFileSize, FileRead::Directory, "" },
             Case { fifo, kMaxDataFileSize, FileRead::NotRegular, "" },
             Case { "/dev/zero", kMaxDataFileSize, FileRead::NotRegular, "" },
             // The size fstat gave, for the caller's message.
             Case { tmp.str() + "/ten", 9, FileRead::TooLarge, "10" },
             Case { tmp.str() + "/ten", 10, FileRead::Read, "0123456789" },
         }) {
        testsupport::LogCapture log;
        // Starts non-empty to prove that each outcome replaces the old text, failures included.
        std::string out = "left from before";
        EXPECT_EQ(readWholeFile(c.path, c.cap, out), c.result) << c.path;
        EXPECT_EQ(out, c.text) << c.path;
        EXPECT_TRUE(log.lines().empty()) << c.path;
    }
}

// Sizes about the reader's first and grown buffers: every byte read, none added.
TEST(Files, WholeFilesOfEverySizeReadTheSameThroughEachReader)
{
    testsupport::TempDir tmp;
    for (size_t size : { 0u, 1u, 4095u, 4096u, 4097u, 8193u, 100000u }) {
        std::string bytes(size, '\0');
        // The pattern repeats every 251 bytes, which doesn't divide 4096, so a block read twice or
        // put in the wrong place changes the content. For size 4097, byte 0 is 81 and byte 4096 is
        // 19.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + size) % 251);
        const std::string path = tmp.str() + "/f" + std::to_string(size);
        testsupport::writeFile(path, bytes);
        std::string whole;
        EXPECT_EQ(readWholeFile(path, kMaxDataFileSize, whole), FileRead::Read) << size;
        EXPECT_EQ(whole, bytes) << size;
        EXPECT_EQ(readTextFile(path), bytes) << size;
        std::optional<std::vector<char>> data = readBinaryFile(path);
        ASSERT_TRUE(data.has_value()) << size;
        EXPECT_EQ(std::string(data->data(), data->size()), bytes) << size;
        // A cap at the exact size still reads it all.
        EXPECT_EQ(readWholeFile(path, size, whole), FileRead::Read) << size;
        // The string still held the earlier read, so a reader that appended would double its size
        // here.
        EXPECT_EQ(whole.size(), size);
    }
}

TEST(Files, WriteFileAtomicallyReplacesTheWholeFile)
{
    testsupport::TempDir tmp;
    std::string path = tmp.str() + "/config.json";
    // Longer than the new content: overwriting in place without truncating would leave its tail
    // behind.
    testsupport::writeFile(path, "old content that is longer");
    ASSERT_TRUE(writeFileAtomically(path, std::string("new")));
    EXPECT_EQ(testsupport::readFile(path), "new");
    // Mode 0644. Temporaries made by mkstemp start as 0600, so the writer has to widen the
    // permissions or others could no longer read the file after the rename.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // The temporary must have been renamed, not copied, or a second name would remain.
    EXPECT_EQ(allNames(tmp.path()), std::vector<std::string> { "config.json" });
}

TEST(Files, WriteFileAtomicallyReportsFailuresAndKeepsTheOldFile)
{
    testsupport::TempDir tmp;
    std::string path = tmp.str() + "/save.json";
    testsupport::writeFile(path, "old");
    {
        // A full disk: the write fails part way.
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 10);
        ASSERT_TRUE(limit.ok());
        testsupport::LogCapture log;
        EXPECT_FALSE(writeFileAtomically(path, std::string(100, 'x')));
        // The limit holds for the whole process and for each file it writes, possibly its own
        // output, so it is lifted before the checks can print anything.
        limit.restore();
        EXPECT_TRUE(log.contains("Files: can't write '" + path + "'")) << log.lines().back();
    }
    EXPECT_EQ(testsupport::readFile(path), "old");
    // A failed write has to remove its own temporary as well as spare the old file.
    EXPECT_EQ(allNames(tmp.path()), std::vector<std::string> { "save.json" });

    testsupport::LogCapture log;
    // Fails earlier than the case above: with no folder there is no place even for the temporary.
    EXPECT_FALSE(writeFileAtomically(tmp.str() + "/missing-dir/save.json", std::string("x")));
    EXPECT_TRUE(log.contains("missing-dir/save.json"));
}

// A name counts as stale when ".tmp-" is followed by exactly six letters or digits, and then only
// if it is a regular file. Anything else in the folder belongs to someone else and must survive.
TEST(Files, StaleTemporariesOfTheWritersPatternAreRemoved)
{
    testsupport::TempDir tmp;
    testsupport::TempDir outside;
    // What a write killed before its rename leaves: the writer's own pattern.
    std::string left = tmp.str() + "/.tmp-XXXXXX";
    // mkstemp replaces the six X characters in the buffer, so it needs writable storage, and it
    // creates the file at once.
    const int fd = ::mkstemp(left.data());
    ASSERT_GE(fd, 0);
    ::close(fd);
    testsupport::writeFile(tmp.path() / ".tmp-a1B2c3", "also left");
    // Near misses: five characters, seven, a dash among the six, no leading dot, and an ordinary
    // name.
    for (const char* kept : { ".tmp-abc12", ".tmp-abc1234", ".tmp-ab-123", "tmp-abc123", "config.json" })
        testsupport::writeFile(tmp.path() / kept, "kept");
    // The name matches but the type doesn't, as with the link below.
    fs::create_directory(tmp.path() / ".tmp-dir123");
    testsupport::writeFile(outside.path() / "target", "target");
    fs::create_symlink(outside.path() / "target", tmp.path() / ".tmp-lnk123");

    // Two: the file from mkstemp and ".tmp-a1B2c3".
    EXPECT_EQ(removeStaleTemporaries(tmp.str()), 2u);
    EXPECT_EQ(allNames(tmp.path()),
        (std::vector<std::string> { ".tmp-ab-123", ".tmp-abc12", ".tmp-abc1234", ".tmp-dir123", ".tmp-lnk123",
            "config.json", "tmp-abc123" }));
    // Removing through the link would have destroyed a file in another folder.
    EXPECT_EQ(testsupport::readFile(outside.path() / "target"), "target");
    EXPECT_EQ(removeStaleTemporaries(tmp.str() + "/missing"), 0u);
}

TEST(Files, WriteFileAtomicallyPastAFileSizeLimitReportsInsteadOfDying)
{
    // The threadsafe style runs the test program afresh for the child instead of only forking,
    // which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir tmp;
    const std::string path = tmp.str() + "/save.json";
    // The default action of SIGXFSZ ends the process; the writer must fail and say so.
    const auto writeUnderALimit = [&path]() {
        // Set explicitly, so the result doesn't depend on how the test program handles the signal.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        // A lowered hard limit can't be raised again by an ordinary process. That is acceptable
        // here because the lambda runs in the child, which ends right after.
        limit.rlim_cur = limit.rlim_max = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        // Told by the exit code: standard error is a file under the same limit.
        std::_Exit(writeFileAtomically(path, std::string(100, 'x')) ? 1 : 3);
    };
    // Code 3 means that the writer returned false and 1 that it claimed success. Death by the
    // signal is no normal exit, so it matches neither.
    EXPECT_EXIT(writeUnderALimit(), testing::ExitedWithCode(3), "");
    EXPECT_FALSE(fs::exists(path));
}

// Each row names a broken file and the part of the message that gives the place and the reason.
// The place must be where a person would make the correction, which can be earlier than where the
// parser gave up.
TEST(Files, ParseJsonFileReportsWhereTheErrorIs)
{
    struct Case {
        std::string path;
        const char* message;
    };
    std::string missing = testsupport::fixturePath("no-such-file.json").string();
    for (const Case& c : { // The comma is missing at the end of line 3, where the value before it ends.
             Case { testsupport::fixturePath("json-syntax-error-line-4.json").string(),
                 "at line 3, col 9: a ',' or '}' was expected after this value" },
             // An error at the very end names the last line.
             Case { testsupport::fixturePath("json-unclosed-object.json").string(), "at line 2, col 9: " },
             // A trailing comma is named where it stands, not at the "]" on the next line.
             Case { testsupport::fixturePath("json-trailing-comma.json").string(),
                 "at line 2, col 21: a trailing comma: a value was expected after this ','" },
             Case { missing, "at line 1, col 1: The document is empty." } }) {
        testsupport::LogCapture log;
        rapidjson::Document doc;
        EXPECT_FALSE(parseJsonFile(doc, c.path, "Owner"));
        // Must hold before back() is called, which is undefined on an empty list.
        ASSERT_FALSE(log.empty());
        std::string line = log.lines().back();
        // No error number between the name and the place: the text says it all.
        EXPECT_NE(line.find("warning: Owner: Error parsing '" + c.path + "' at line "), std::string::npos)
            << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }

    testsupport::LogCapture log;
    rapidjson::Document doc;
    EXPECT_FALSE(parseJsonFile(doc, "", "Owner"));
    EXPECT_TRUE(log.contains("Owner: cannot find ''"));
}

// A hostile or broken file nested a million levels deep is read without
// recursion: valid or not, it must not exhaust the stack.
TEST(Files, ParseJsonFileSurvivesDeepNesting)
{
    testsupport::TempDir tmp;
    // With a common stack of 8 MB, a million levels would leave a recursive parser about eight
    // bytes for each, far less than one call needs.
    const size_t depth = 1000000;
    const std::string path = tmp.str() + "/deep.json";
    testsupport::writeFile(path, std::string(depth, '[') + std::string(depth, ']'));
    rapidjson::Document doc;
    ASSERT_TRUE(parseJsonFile(doc, path, "Owner"));
    EXPECT_TRUE(doc.IsArray());

    // Now the input ends with a million arrays still open, so the error path has to cope with the
    // depth too.
    testsupport::writeFile(path, std::string(depth, '['));
    testsupport::LogCapture log;
    EXPECT_FALSE(parseJsonFile(doc, path, "Owner"));
    EXPECT_TRUE(log.contains("Owner: Error parsing"));
}

TEST(Files, LoadJsonFileFindsTheFileThroughTheSearchPaths)
{
    testsupport::TempDir tmp;
    testsupport::writeFile(tmp.path() / "data" / "start.json", R"({"modname": "Tessel2D"})");
    engine::FileUtils files(tmp.str());
    rapidjson::Document doc;
    // The relative name is resolved against the folder given to FileUtils. The assertion guards
    // the member access below, which is invalid on a document that failed to load.
    ASSERT_TRUE(loadJsonFile(files, doc, "data/start.json", "AppDelegate"));
    EXPECT_STREQ(doc["modname"].GetString(), "Tessel2D");

    testsupport::LogCapture log;
    EXPECT_FALSE(loadJsonFile(files, doc, "data/missing.json", "AppDelegate"));
    EXPECT_TRUE(log.contains("AppDelegate: cannot find 'data/missing.json' (no full path)"));
}

// Part n of "units" is "units/unitsn", and n starts at the size of the list. The fixture has parts
// 0, 1 and 3: an empty list collects 0 and 1 and stops at the gap, two entries start at the gap
// and add nothing, three entries start past it and find part 3.
TEST(Files, FindNumberedPlistsStopsAtTheFirstMissingPart)
{
    engine::FileUtils files(testsupport::fixturePath("numbered-sheets").string());
    testsupport::LogCapture log;
    std::vector<std::string> out;
    findNumberedPlists(files, "units", out);
    EXPECT_EQ(out, (std::vector<std::string> { "units/units0", "units/units1" }));

    // The search starts at the number of entries already there.
    std::vector<std::string> two = { "x", "y" };
    findNumberedPlists(files, "units", two);
    EXPECT_EQ(two, (std::vector<std::string> { "x", "y" }));
    std::vector<std::string> three = { "x", "y", "z" };
    findNumberedPlists(files, "units", three);
    EXPECT_EQ(three, (std::vector<std::string> { "x", "y", "z", "units/units3" }));

    // Missing parts are not worth a warning, and the setting comes back.
    EXPECT_TRUE(log.empty()) << log.lines().front();
    EXPECT_TRUE(files.isPopupNotify());
    // Starting from false shows that the earlier setting is restored, rather than simply switched
    // on.
    files.setPopupNotify(false);
    findNumberedPlists(files, "none", out);
    EXPECT_FALSE(files.isPopupNotify());
}

// Dots within a name are fine, but ".." is refused wherever it stands, even in "a..b". Both kinds
// of slash are refused, as are the empty name, "." and a name with a NUL inside.
TEST(Files, PlainFileNames)
{
    for (const char* name : { "rifle", "tank-gun", "a.b", "x y", "v1.2" })
        EXPECT_TRUE(isPlainFileName(name)) << name;
    // These are std::string because of the last name: as a C string, "a\0b" would end at the NUL
    // and pass as the plain name "a".
    for (const std::string& name :
        { std::string(""), std::string("."), std::string(".."), std::string("../x"), std::string("a/b"),
            std::string("/etc/passwd"), std::string("a\\b"), std::string("a..b"), std::string("a\0b", 3) })
        EXPECT_FALSE(isPlainFileName(name)) << name;
    testsupport::LogCapture log;
    // The checking variant gives the same answer and logs a refusal under the owner's name.
    EXPECT_FALSE(checkPlainFileName("Owner", "../x"));
    EXPECT_TRUE(log.contains("Owner: refused the name '../x': not a plain file name"));
    EXPECT_TRUE(checkPlainFileName("Owner", "x"));
}

TEST(Files, AFullDiskIsLoggedOncePerFileUntilAWriteSucceeds)
{
    testsupport::TempDir tmp;
    const std::string path = tmp.str() + "/autosave.json";
    const std::string other = tmp.str() + "/other.json";
    // Writes each path under a ten-byte limit and returns what was logged. The lines are returned
    // by value, so they outlive the capture.
    auto failedWrites = [](const std::vector<std::string>& paths) {
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 10);
        EXPECT_TRUE(limit.ok());
        testsupport::LogCapture log;
        for (const std::string& p : paths)
            EXPECT_FALSE(writeFileAtomically(p, std::string(100, 'x'))) << p;
        limit.restore();
        return log.lines();
    };
    auto count = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
            [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Every action's autosave fails alike: one warning for the file, one for another file.
    std::vector<std::string> lines = failedWrites({ path, path, path, other, path, other });
    // The order of the writes matters: path, path, path, other, path, other. A writer that
    // remembered only the last file that failed would warn twice for each; the memory has to be
    // kept per file.
    EXPECT_EQ(count(lines, "can't write '" + path + "'"), 1);
    EXPECT_EQ(count(lines, "can't write '" + other + "'"), 1);
    // Still refused, still quiet.
    EXPECT_EQ(count(failedWrites({ path }), path), 0);
    // Once a write of it succeeds, the next failure is news again.
    ASSERT_TRUE(writeFileAtomically(path, std::string("ok")));
    EXPECT_EQ(count(failedWrites({ path, path }), "can't write '" + path + "'"), 1);
    // The failed writes after the success left the good content in place.
    EXPECT_EQ(testsupport::readFile(path), "ok");
    // Other failures are never held back.
    testsupport::LogCapture log;
    EXPECT_FALSE(writeFileAtomically(tmp.str() + "/missing-dir/x.json", std::string("x")));
    EXPECT_FALSE(writeFileAtomically(tmp.str() + "/missing-dir/x.json", std::string("x")));
    EXPECT_EQ(count(log.lines(), "missing-dir/x.json"), 2);
}

// Two folders are registered as data roots and a third stays outside. Links may lead to any place
// within a root, including the other root, but each of the three readers must refuse a path that
// ends up outside, whether through a file link, a link to a link, a linked folder or "..".
TEST(Files, DataFilesThatLeadOutOfTheirFolderAreRefused)
{
    testsupport::TempDir mod;
    testsupport::TempDir other;
    testsupport::TempDir outside;
    fs::create_directories(mod.path() / "data" / "models");
    fs::create_directories(other.path() / "data");
    testsupport::writeFile(mod.path() / "data" / "models" / "tank.json", "{}");
    testsupport::writeFile(other.path() / "data" / "shared.json", "shared");
    testsupport::writeFile(outside.path() / "passwd", "root:x:0:0");
    // One root is given without a final slash and the next with one; both spellings must work.
    addDataRoot(mod.str() + "/data");
    addDataRoot(other.str() + "/data/");
    const fs::path data = mod.path() / "data";
    fs::create_symlink(outside.path() / "passwd", data / "models" / "leak.json");
    fs::create_directory_symlink(outside.path(), data / "elsewhere");
    // A relative link is resolved from the folder that holds it, so this one stays within the
    // root.
    fs::create_symlink("models/tank.json", data / "inside.json");
    fs::create_symlink(other.path() / "data" / "shared.json", data / "linked.json");
    // Points at another link beside it that leads out, so checking just the first target would not
    // be enough.
    fs::create_symlink("leak.json", data / "models" / "chain.json");
    struct Case {
        std::string path;
        const char* read; // empty when refused
    };
    // Ends in a slash because the logged message quotes the root that way.
    const std::string root = mod.str() + "/data/";
    const Case cases[] = {
        { root + "models/tank.json", "{}" },
        { root + "inside.json", "{}" },
        // Into another mod's data folder: a mod made of links to the sample mod's files.
        { root + "linked.json", "shared" },
        { root + "models/leak.json", "" },
        { root + "models/chain.json", "" },
        { root + "elsewhere/passwd", "" },
        { root + "models/../../" + fs::relative(outside.path() / "passwd", mod.path()).string(), "" },
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        const std::optional<std::vector<char>> bytes = readBinaryFile(c.path);
        const std::string text = readTextFile(c.path);
        std::string whole;
        const FileRead result = readWholeFile(c.path, kMaxDataFileSize, whole);
        // Tests the first character: the empty text of a refused row starts with its terminating
        // NUL.
        if (*c.read) {
            ASSERT_TRUE(bytes) << c.path;
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.read) << c.path;
            EXPECT_EQ(text, c.read) << c.path;
            EXPECT_EQ(result, FileRead::Read) << c.path;
        } else {
            EXPECT_FALSE(bytes) << c.path;
            EXPECT_EQ(text, "") << c.path;
            EXPECT_EQ(result, FileRead::OutsideRoot) << c.path;
            EXPECT_TRUE(log.contains("it leads out of the data folder '" + root + "'")) << c.path;
        }
    }
    // A path spelled outside every data folder is not this check's business.
    EXPECT_EQ(readTextFile(outside.str() + "/passwd"), "root:x:0:0");
}

// A file found inside its folder once is not looked at through /proc again while
// the same path opens the same file. A path whose file was swapped after a read
// for one that leads out must still be refused, and a new file in its place read.
TEST(Files, AFileSwappedAfterItWasReadIsLookedAtAgain)
{
    testsupport::TempDir mod;
    testsupport::TempDir outside;
    const fs::path data = mod.path() / "data";
    fs::create_directories(data / "units");
    // Has the same name as the file read inside the root, so once the folder is replaced by a link
    // the unchanged path leads here.
    testsupport::writeFile(outside.path() / "secret.json", "secret");
    addDataRoot(data.string());
    struct Case {
        const char* name;
        // Replaces the file, or its folder, between the two reads. The path that is read stays the
        // same text.
        std::function<void(const fs::path& file)> swap;
        const char* read; // empty when refused
    };
    const Case cases[] = {
        { "a link out",
            [&](const fs::path& file) {
                // The old name must go first, as create_symlink fails when it exists.
                fs::remove(file);
                fs::create_symlink(outside.path() / "secret.json", file);
            },
            "" },
        { "its folder a link out",
            [&](const fs::path& file) {
                fs::remove_all(file.parent_path());
                fs::create_directory_symlink(outside.path(), file.parent_path());
            },
            "" },
        { "a new file",
            [](const fs::path& file) {
                fs::remove(file);
                testsupport::writeFile(file, "new");
            },
            "new" },
        { "rewritten", [](const fs::path& file) { testsupport::writeFile(file, "rewritten"); }, "rewritten" },
    };
    for (const Case& c : cases) {
        // Rebuilds the folder for each row. After the row that turned it into a link, remove_all
        // deletes the link and doesn't follow it, so the secret file outside survives.
        fs::remove_all(data / "units");
        fs::create_directories(data / "units");
        const fs::path file = data / "units" / "secret.json";
        testsupport::writeFile(file, "old");
        std::string whole;
        // Both reads must succeed before the swap: the test is about a path that has already been
        // found inside its folder.
        ASSERT_EQ(readWholeFile(file.string(), kMaxDataFileSize, whole), FileRead::Read) << c.name;
        ASSERT_EQ(readTextFile(file.string()), "old") << c.name;
        c.swap(file);
        testsupport::LogCapture log;
        // Must judge the file that the path opens now. An answer remembered by path alone would
        // let the outside file through in the first two rows.
        const FileRead result = readWholeFile(file.string(), kMaxDataFileSize, whole);
        const std::optional<std::vector<char>> bytes = readBinaryFile(file.string());
        if (*c.read) {
            EXPECT_EQ(result, FileRead::Read) << c.name;
            EXPECT_EQ(whole, c.read) << c.name;
            ASSERT_TRUE(bytes) << c.name;
            EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.read) << c.name;
        } else {
            EXPECT_EQ(result, FileRead::OutsideRoot) << c.name;
            EXPECT_FALSE(bytes) << c.name;
            EXPECT_TRUE(log.contains("it leads out of the data folder")) << c.name;
        }
        fs::remove_all(data / "units");
    }
}
