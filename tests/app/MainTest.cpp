// The executable: the headless start of the sample mod, the help, bad command lines,
// and broken data files in a copied tree (the real data/ stays untouched).
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the executable with a Library directory of its own below `home`, after `prefix`
// (such as "env -u NAME ").
Result run(
    const fs::path& executable, const std::string& args, const fs::path& home, const std::string& prefix = "")
{
    testsupport::TempDir tmp;
    const std::string errPath = tmp.str() + "/stderr";
    Result result;
    result.status = testsupport::runCommand(prefix + "XDG_DATA_HOME='" + home.string() + "' '"
            + executable.string() + "' " + args + " 2>" + errPath,
        &result.out);
    result.err = testsupport::readFile(errPath);
    return result;
}

Result tessel(const std::string& args, const fs::path& home)
{
    return run(testsupport::binaryDir() / "tessel", args, home);
}

// A copy of the executable beside the build's art and fonts and a copy of the sample
// data, so a data file can be replaced for one run. The executable finds its resources beside
// itself, so it is copied, not linked.
class CopiedTree
{
public:
    CopiedTree()
    {
        const fs::path build = testsupport::binaryDir();
        fs::copy_file(build / "tessel", executable());
        for (const char* folder : { "art", "fonts" })
            fs::create_directory_symlink(build / folder, dir_.path() / folder);
        // Copied, not linked: a data file that a link leads out of data/ is refused.
        fs::copy(testsupport::sourceDir() / "data", dir_.path() / "data", fs::copy_options::recursive);
    }

    fs::path executable() const { return dir_.path() / "tessel"; }
    fs::path root() const { return dir_.path(); }
    // Puts a fixture in the place of a data file.
    void replaceData(const std::string& name, const std::string& fixture)
    {
        const fs::path target = dir_.path() / "data" / name;
        fs::remove(target);
        fs::copy_file(testsupport::fixturePath(fixture), target);
    }
    void restoreData(const std::string& name)
    {
        const fs::path target = dir_.path() / "data" / name;
        fs::remove(target);
        fs::copy_file(testsupport::sourceDir() / "data" / name, target);
    }

private:
    testsupport::TempDir dir_;
};

} // namespace

TEST(Main, HeadlessStartOfTheSampleModLogsWritesSettingsAndExits)
{
    testsupport::TempDir home;
    Result result = tessel("--headless --frames 5", home.path());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find(" info : Welcome to Tessel\nMultiplayer content: v1.2."), std::string::npos)
        << result.out;
    // The build recorded the commit.
    const size_t commit = result.out.find("\nCommit: ");
    ASSERT_NE(commit, std::string::npos) << result.out;
    const std::string commitText
        = result.out.substr(commit + 9, result.out.find('\n', commit + 1) - commit - 9);
    EXPECT_EQ(commitText.size(), 12u) << commitText;
    EXPECT_EQ(commitText.find_first_not_of("0123456789abcdef"), std::string::npos) << commitText;
    EXPECT_NE(result.out.find("\nResources: " + testsupport::binaryDir().string() + "/\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("\nLibrary: " + (home.path() / "tessel").string() + "/\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find(" warning : "), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find(" warning : "), std::string::npos) << result.err;
    EXPECT_NE(
        testsupport::readFile(home.path() / "tessel" / "config.json").find("\"screen-res\": \"1280x800\""),
        std::string::npos);
}

TEST(Main, HelpListsTheOptions)
{
    testsupport::TempDir home;
    Result result = tessel("--help", home.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("Usage: tessel [options]"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("--frames N"), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
    // Nothing starts: no Library directory is made.
    EXPECT_FALSE(fs::exists(home.path() / "tessel"));
}

TEST(Main, BadCommandLinesExitWithStatus2)
{
    struct Case {
        const char* args;
        const char* message;
    };
    testsupport::TempDir home;
    for (const Case& c : { Case { "--bogus", "tessel: unknown option '--bogus'" },
             Case { "--frames x", "tessel: --frames expects a positive whole number, got 'x'" },
             Case { "--log-file ../config.json", "tessel: --log-file expects a plain file name" },
             Case { "--challenge ../../x", "tessel: --challenge expects a plain id" },
             Case { "--server-ca /nonexistent/ca.pem",
                 "tessel: --server-ca expects a readable PEM file, got '/nonexistent/ca.pem'" } }) {
        Result result = tessel(c.args, home.path());
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("tessel --help"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "") << c.args;
    }
}

TEST(Main, BrokenStartUpDataStopsWithAMessageAndAFailure)
{
    CopiedTree tree;
    struct Case {
        const char* file;
        const char* fixture;
        std::string message;
    };
    for (const Case& c : {
             Case { "mod.json", "json-unclosed-object.json",
                 " error : Could not build mod.\nResources: " + tree.root().string() + "/\n" },
             // Not valid JSON: the player meant its values, so the start stops.
             Case { "start.json", "json-unclosed-object.json",
                 " error : AppDelegate: 'data/start.json' is not valid JSON at line 2, column 9: Missing a "
                 "comma "
                 "or '}' after an object member." },
             Case { "start.json", "start-without-modname.json",
                 " error : AppDelegate: 'data/start.json' needs the mod's name as the text 'modname'" },
             Case { "start.json", "start-ratio-without-height.json",
                 " error : AppDelegate: 'data/start.json': design ratio 0 needs 'ph' as a positive whole "
                 "number" },
         }) {
        tree.replaceData(c.file, c.fixture);
        testsupport::TempDir home;
        Result result = run(tree.executable(), "--headless --frames 5", home.path());
        EXPECT_EQ(result.status, 1) << c.fixture;
        // Failures go to standard error, where a user or a script looks for them.
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find(" error : "), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("Welcome to"), std::string::npos) << result.out;
        tree.restoreData(c.file);
    }
    // The same tree with its data restored starts.
    testsupport::TempDir home;
    EXPECT_EQ(run(tree.executable(), "--headless --frames 1", home.path()).status, 0);
}

TEST(Main, ALogFileThatCannotBeOpenedIsToldOnStandardError)
{
    // A dangling link planted under the log file's name: the log refuses it, the run goes on, and
    // the player is told why there is no log.
    testsupport::TempDir home;
    fs::create_directories(home.path() / "tessel");
    fs::create_symlink(home.path() / "missing" / "run.txt", home.path() / "tessel" / "run.txt");
    Result result = tessel("--headless --frames 2 --log-file run.txt", home.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("tessel: this run keeps no log file (can't open '"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Too many levels of symbolic links"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(home.path() / "missing"));
}

TEST(Main, LaunchOptionsHoldForTheRunOnly)
{
    testsupport::TempDir home;
    const fs::path config = home.path() / "tessel" / "config.json";
    // An unknown texture resolution makes the start-up save the settings.
    testsupport::writeFile(
        config, R"({"screen-res": "800x600", "full-screen": "1", "texture-res": "ultra"})");
    Result result = tessel("--headless --frames 2 --screen-res 1920x1080 --windowed", home.path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string saved = testsupport::readFile(config);
    EXPECT_NE(saved.find("\"texture-res\": \"auto\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"screen-res\": \"800x600\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"full-screen\": \"1\""), std::string::npos) << saved;
}

TEST(Main, AScreenSizeTooSmallIsRefused)
{
    testsupport::TempDir home;
    Result result = tessel("--screen-res 1x1", home.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find("tessel: --screen-res expects width x height of at least 480x320"), std::string::npos)
        << result.err;
}

TEST(Main, WithoutADisplayTheWindowedGameStopsWithAMessage)
{
    testsupport::TempDir home;
    // No display and no driver chosen: SDL would fall back on a driver that shows nothing.
    Result result = run(testsupport::binaryDir() / "tessel", "--frames 2", home.path(),
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(result.status, 1) << result.out << result.err;
    EXPECT_NE(
        result.err.find(" error : cannot open a display (set SDL_VIDEODRIVER=offscreen to run without one, "
                        "or use --headless)"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("Welcome to"), std::string::npos) << result.out;
}

TEST(Main, AHeadlessRunEndsCleanlyOnSigtermAndSigint)
{
    for (const char* signal : { "TERM", "INT" }) {
        testsupport::TempDir home;
        const std::string log = (home.path() / "tessel" / "run.txt").string();
        // Started without a frame limit, stopped by the signal once the game logged its welcome.
        const std::string script = "XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string()
            + "' --headless --log-file run.txt >/dev/null 2>&1 & pid=$!; "
              "for i in $(seq 600); do grep -q 'Welcome to' '"
            + log + "' 2>/dev/null && break; sleep 0.1; done; kill -" + signal
            + " $pid; "
              // A run that ignores the signal is killed after a minute and fails the test.
              "for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
              "kill -KILL $pid 2>/dev/null; wait $pid";
        EXPECT_EQ(testsupport::runCommand(script), 0) << signal;
        const std::string text = testsupport::readFile(log);
        EXPECT_NE(text.find(" info : Stopping: signal "), std::string::npos) << signal << "\n" << text;
    }
}

// A game stopped before its end, by a signal or by a frame limit, runs no "exit": its
// game log is left unpacked, and must still read as JSON, with the game's records in it.
TEST(Main, AGameStoppedBeforeItsEndLeavesAGameLogThatReadsAsJson)
{
    for (const char* stop : { "TERM", "INT", "frames" }) {
        testsupport::TempDir home;
        const std::string log = (home.path() / "tessel" / "run.txt").string();
        // Side 1 waits for orders no window gives: the game never ends by itself.
        const std::string start = "XDG_DATA_HOME='" + home.str() + "' '"
            + (testsupport::binaryDir() / "tessel").string()
            + "' --headless --startlocal scenarios/crossroads --ai-sides 0 --log-file run.txt";
        const std::string script = std::string(stop) == "frames"
            ? start + " --frames 200 >/dev/null 2>&1; true"
            : start + " >/dev/null 2>&1 & pid=$!; for i in $(seq 600); do grep -q 'Welcome to' '" + log
                + "' 2>/dev/null && break; sleep 0.1; done; sleep 1; kill -" + stop
                + " $pid; for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done; "
                  "kill -KILL $pid 2>/dev/null; wait $pid";
        EXPECT_EQ(testsupport::runCommand(script), 0) << stop;
        std::vector<fs::path> logs;
        for (const fs::directory_entry& entry : fs::directory_iterator(home.path() / "tessel"))
            if (entry.path().filename().string().rfind("gamelog-", 0) == 0)
                logs.push_back(entry.path());
        ASSERT_EQ(logs.size(), 1u) << stop;
        EXPECT_EQ(logs[0].extension(), ".json") << stop;
        const std::string text = testsupport::readFile(logs[0]);
        rapidjson::Document records;
        records.Parse(text.c_str());
        ASSERT_FALSE(records.HasParseError())
            << stop << ": " << text.substr(text.size() > 300 ? text.size() - 300 : 0);
        ASSERT_TRUE(records.IsArray()) << stop;
        bool loaded = false;
        for (const rapidjson::Value& record : records.GetArray())
            loaded = loaded
                || (record.HasMember("eventType")
                    && std::string(record["eventType"].GetString()) == "ScenarioLoaded");
        EXPECT_TRUE(loaded) << stop;
    }
}

// A full Library disk, as a file-size limit of 0 gives it (every write to a file fails;
// standard error stays a pipe): the run goes on, tells each failed write once on
// standard error, leaves the settings file as it was and ends with status 4.
TEST(Main, AFullLibraryDiskIsToldOnceOnStandardErrorAndLosesNoSettings)
{
    struct Case {
        const char* name;
        const char* config; // the settings file before the run; null: none yet
    };
    // An unknown texture resolution makes the start-up save the settings.
    for (const Case& c : { Case { "first start", nullptr },
             Case { "settings to rewrite", R"({"screen-res": "800x600", "texture-res": "ultra"})" } }) {
        testsupport::TempDir home;
        const fs::path library = home.path() / "tessel";
        fs::create_directories(library);
        if (c.config)
            testsupport::writeFile(library / "config.json", c.config);
        std::string err;
        const int status = testsupport::runCommand("XDG_DATA_HOME='" + home.str()
                + "' sh -c 'ulimit -f 0 && exec \"$0\" "
                  "--headless --frames 5 2>&1 >/dev/null' '"
                + (testsupport::binaryDir() / "tessel").string() + "'",
            &err);
        // The run goes on to its end, but the settings it could not save make it fail.
        EXPECT_EQ(status, 4) << c.name << "\n" << err;
        const auto count = [&err](const std::string& text) {
            size_t n = 0;
            for (size_t at = err.find(text); at != std::string::npos; at = err.find(text, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("can't write the log file"), 1u) << c.name << "\n" << err;
        EXPECT_EQ(count("tessel: 1 saves (of the game or the settings) failed; see the log"), 1u)
            << c.name << "\n"
            << err;
        EXPECT_EQ(count("config.json"), 1u) << c.name << "\n" << err;
        EXPECT_EQ(count(" warning : Config: can't save the settings to '" + (library / "config.json").string()
                      + "' (can't write it: File too large)"),
            1u)
            << c.name << "\n"
            << err;
        if (c.config) {
            EXPECT_EQ(testsupport::readFile(library / "config.json"), c.config) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(library / "config.json")) << c.name;
        }
        // Neither a temporary file nor anything else but the empty log is left.
        // (The start menu asks for the autosave, which makes the empty saved-games folder.)
        for (const fs::directory_entry& entry : fs::directory_iterator(library)) {
            if (entry.is_directory()) {
                EXPECT_TRUE(fs::is_empty(entry.path())) << c.name << ": " << entry.path();
            } else if (entry.path().filename() != "config.json") {
                EXPECT_EQ(fs::file_size(entry.path()), 0u) << c.name << ": " << entry.path();
            }
        }
    }
}
