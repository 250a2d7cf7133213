/*
 * Exercises core::Config through real files: a test writes config.json below a private data home,
 * builds a Config from parsed launch options, changes settings and reads the file's text back. The
 * fixture supplies the directory, the environment variable and the options, so a test must write
 * its file before the Config is constructed, because loading happens there. Messages are checked
 * through a LogCapture that has to exist before the step that logs. Listener calls are mostly
 * collected in a Recorder, and script commands reach the Config through a CommandManager. Two
 * tests cover the two orders in which these objects can end.
 */
#include "core/Config.h"

#include "core/LaunchOptionsParser.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using core::Config;
namespace fs = std::filesystem;

namespace
{

// Each test gets its own Library directory, so "config.json" starts absent.
class ConfigTest : public testing::Test
{
protected:
    // home_ is declared before env_ and so is constructed first, which this initializer needs
    // because it reads the path. Swapping the two members would pass a path from an object that
    // does not exist yet.
    ConfigTest()
        : env_("XDG_DATA_HOME", home_.str().c_str())
    {
    }

    // The "tessel" folder below XDG_DATA_HOME is where Config itself looks. The first test
    // compares configFile() with getPath(), so a mismatch shows up there.
    fs::path libraryDir() const { return home_.path() / "tessel"; }
    fs::path configFile() const { return libraryDir() / "config.json"; }
    void writeConfig(const std::string& text)
    {
        // The folder is absent until someone creates it. The call does nothing when the folder
        // exists, so a test may write the file several times.
        fs::create_directories(libraryDir());
        testsupport::writeFile(configFile(), text);
    }
    std::string readConfig() const { return testsupport::readFile(configFile()); }

    // Builds a command line as main() would receive it. The vector is taken by value, so adding
    // the program name leaves the caller's list alone. One parser_ serves repeated calls, and a
    // plain options() after one with arguments must carry no overrides over.
    core::LaunchOptions options(std::vector<const char*> args = {})
    {
        // The parser gets the program name in the first place, so the real arguments start at
        // index 1.
        args.insert(args.begin(), "tessel");
        EXPECT_EQ(parser_.parse(static_cast<int>(args.size()), args.data()),
            core::LaunchOptionsParser::Outcome::Run);
        return parser_.options();
    }

    testsupport::TempDir home_;
    testsupport::ScopedEnv env_;
    core::LaunchOptionsParser parser_;
};

// Records each listener call as "<name>:<key>".
struct Recorder {
    std::vector<std::string> calls;
    // The callback captures this, so the Recorder must stay at its address and be alive whenever
    // the Config calls it. The owner is only an identity for removeListener; without one given,
    // the Recorder's own address is used.
    Config::Listener listener(const std::string& name, const void* owner = nullptr)
    {
        return { owner ? owner : this,
            [this, name](std::string_view key) { calls.push_back(name + ":" + std::string(key)); } };
    }
};

// The exact bytes of a file with only defaults: sorted keys, four spaces of indent, each value a
// quoted string and no newline at the end. It is compared whole, so a new or changed default has
// to be entered here at its sorted place. Keys without a default, such as "username", do not
// appear.
const char* const kDefaultFile = R"({
    "auto-load-test": "0",
    "auto-start-next-scenario": "0",
    "combat-analysis-enabled": "1",
    "combat-analysis-show-text": "1",
    "confirm-end-turn-enabled": "0",
    "detailed-view-threshold": "1",
    "disable-loss-smoothing": "0",
    "full-screen": "1",
    "game-speed": "2",
    "invert-scroll-x": "0",
    "invert-scroll-y": "0",
    "last-loaded-scenario": "",
    "last-run-version": "-1",
    "mouse-wheel-zoom": "1",
    "music-enabled": "1",
    "no-fog": "0",
    "screen-res": "1280x800",
    "scroll-sensitivity-x": "40",
    "scroll-sensitivity-y": "40",
    "show-event-log": "1",
    "show-terrain-view": "1",
    "sound-enabled": "1",
    "symbol-view": "1",
    "texture-res": "high",
    "unlock-all-scenarios": "0"
})";

} // namespace

TEST_F(ConfigTest, FirstStartHasDefaultsAndWritesNothingUntilAChange)
{
    Config config(options());
    EXPECT_EQ(config.getString("screen-res"), "1280x800");
    EXPECT_EQ(config.getInt("game-speed"), 2);
    EXPECT_FLOAT_EQ(config.getFloat("scroll-sensitivity-x"), 40.0f);
    EXPECT_TRUE(config.getBool("music-enabled"));
    // A key with neither a default nor a stored value reads as an empty string instead of failing.
    EXPECT_EQ(config.getString("username"), "");
    EXPECT_FALSE(fs::exists(configFile()));

    // The first change writes every key, sorted, even when it changes nothing.
    config.setInt("game-speed", 2);
    EXPECT_EQ(readConfig(), kDefaultFile);
    EXPECT_EQ(config.getPath(), configFile().string());

    config.setString("username", "anna");
    std::string text = readConfig();
    // "username" sorts after "unlock-all-scenarios" because 's' follows 'n', so it becomes the
    // last member. The pattern includes the closing brace to prove that the comma moved and none
    // trails.
    EXPECT_NE(
        text.find("    \"unlock-all-scenarios\": \"0\",\n    \"username\": \"anna\"\n}"), std::string::npos)
        << text;
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(libraryDir()), fs::directory_iterator()), 1);
}

TEST_F(ConfigTest, LoadsTheFile)
{
    struct Case {
        const char* file;
        const char* key;
        const char* expected;
    };
    // An old "force-hd" decides "texture-res" only when the file has no "texture-res" of its own:
    // "1" gives high, while "0" and the unparsable "x" give auto. Of two equal keys the last one
    // wins.
    for (const Case& c : {
             Case { R"({"force-hd": "1"})", "texture-res", "high" },
             Case { R"({"force-hd": "0"})", "texture-res", "auto" },
             Case { R"({"force-hd": "x"})", "texture-res", "auto" },
             Case { R"({"texture-res": "standard", "force-hd": "1"})", "texture-res", "standard" },
             Case { R"({"game-speed": 3})", "game-speed", "2" }, // not a string: ignored
             Case { R"({"game-speed": "1", "game-speed": "3"})", "game-speed", "3" },
             Case { R"({"username": "bob"})", "username", "bob" },
         }) {
        writeConfig(c.file);
        Config config(options());
        EXPECT_EQ(config.getString(c.key), c.expected) << c.file;
        // Saving by hand makes Config replace the test's input, so the search below looks at its
        // output and shows that the old key is not carried along.
        config.save();
        EXPECT_EQ(readConfig().find("force-hd"), std::string::npos) << c.file;
    }
}

TEST_F(ConfigTest, BrokenFilesGiveTheDefaultsAndAreKeptBeside)
{
    struct Case {
        // A std::string, not a pointer as in the test above, because one case is built at run
        // time.
        std::string file;
        const char* message;
    };
    for (const Case& c : {
             Case { "{\n    \"game-speed\": \"1\"\n    \"music-enabled\": \"0\"\n}",
                 "Config: Error parsing 'config.json' at line 3, column 5: Missing a comma or '}' after an "
                 "object member." },
             Case { "[\"game-speed\", \"1\"]", "Config: 'config.json' holds no JSON object" },
             Case { "", "Config: Error parsing 'config.json' at line 1, column 1: The document is empty." },
             // Nesting a million levels deep must not exhaust the stack.
             Case { std::string(1000000, '['), "Config: Error parsing 'config.json' at line 1, column " },
         }) {
        // An older unreadable file is replaced.
        fs::create_directories(libraryDir());
        testsupport::writeFile(libraryDir() / "config.json.bad", "older");
        writeConfig(c.file);
        // The capture starts before the Config because these messages come from its constructor.
        testsupport::LogCapture log;
        Config config(options());
        // Only the first 40 characters go into a failure message, since one case is a million
        // characters long.
        EXPECT_EQ(config.getString("game-speed"), "2") << c.file.substr(0, 40);
        EXPECT_TRUE(log.contains(c.message)) << c.file.substr(0, 40);
        EXPECT_TRUE(log.contains("Config: the unreadable settings are kept as 'config.json.bad'"));
        // The first save writes the defaults; the player's text survives beside them.
        config.setInt("game-speed", 3);
        // The copy must hold this round's text byte for byte, not "older" and not the text of the
        // round before.
        EXPECT_EQ(testsupport::readFile(libraryDir() / "config.json.bad"), c.file);
        EXPECT_NE(readConfig().find("\"game-speed\": \"3\""), std::string::npos);
    }
}

TEST_F(ConfigTest, AFifoInPlaceOfTheFileIsRefusedAtOnce)
{
    fs::create_directories(libraryDir());
    // Opening a FIFO to read normally blocks until a writer appears, and none comes here. A Config
    // that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(configFile().c_str(), 0600), 0);
    testsupport::LogCapture log;
    Config config(options());
    EXPECT_EQ(config.getString("game-speed"), "2");
    EXPECT_TRUE(log.contains("not a regular file"));
    EXPECT_TRUE(log.contains("Config: can't read 'config.json'; the defaults apply"));
}

TEST_F(ConfigTest, ValuesOfTheWrongTypeAndUnknownKeysAreReportedWithTheirKey)
{
    // Two values lack their quotes and one key is misspelt, which makes the three reports. The
    // other four entries have no default either, or are the old "force-hd", and must pass in
    // silence.
    writeConfig(R"({"music-enabled": 0, "no-fog": false, "screen-rez": "800x600", "username": "bob",
        "bind-ingame end-turn": "E", "show-fps": "1", "force-hd": "1"})");
    testsupport::LogCapture log;
    Config config(options());
    EXPECT_TRUE(log.contains("Config: 'config.json': 'music-enabled' holds a number, not a text in quotes"));
    EXPECT_TRUE(log.contains("Config: 'config.json': 'no-fog' holds true or false, not a text in quotes"));
    EXPECT_TRUE(log.contains("Config: 'config.json': unknown setting 'screen-rez'"));
    // Keys the game writes without a default are no typos.
    EXPECT_EQ(log.lines().size(), 3u);
    // The unquoted 0 is dropped, not converted, so the default "1" still applies.
    EXPECT_EQ(config.getString("music-enabled"), "1");
    // Nothing is lost: the unknown key is kept and saved again.
    EXPECT_EQ(config.getString("screen-rez"), "800x600");
    config.save();
    EXPECT_NE(readConfig().find("\"screen-rez\": \"800x600\""), std::string::npos);
}

TEST_F(ConfigTest, LaunchOptionsOverrideTheFileForTheRunOnly)
{
    writeConfig(R"({"screen-res": "800x600", "full-screen": "1"})");
    {
        // The options replace what the getters return, while the values from the file are kept
        // apart from them for saving.
        Config config(options({ "--screen-res", "1920x1080", "--windowed" }));
        EXPECT_EQ(config.getString("screen-res"), "1920x1080");
        EXPECT_FALSE(config.getBool("full-screen"));
        // Another change saves the file: it keeps the player's choice.
        config.setInt("game-speed", 3);
        EXPECT_NE(readConfig().find("\"screen-res\": \"800x600\""), std::string::npos) << readConfig();
        EXPECT_NE(readConfig().find("\"full-screen\": \"1\""), std::string::npos) << readConfig();
        EXPECT_EQ(readConfig().find("1920x1080"), std::string::npos) << readConfig();
    }
    {
        // The next plain start opens the player's size.
        Config config(options());
        EXPECT_EQ(config.getString("screen-res"), "800x600");
        EXPECT_TRUE(config.getBool("full-screen"));
    }
    {
        // A change the player makes during an overridden run is theirs, and is saved.
        Config config(options({ "--screen-res", "1920x1080", "--windowed" }));
        // Setting an overridden key ends its override: the getter returns the new value at once
        // and the file receives it.
        config.setString("screen-res", "1024x768");
        // The file already holds "1" here and only --windowed made the getter say false. A setter
        // that compared the new value with the stored one alone would see no change and leave the
        // override in force.
        config.setBool("full-screen", true);
        EXPECT_EQ(config.getString("screen-res"), "1024x768");
        EXPECT_TRUE(config.getBool("full-screen"));
        EXPECT_NE(readConfig().find("\"screen-res\": \"1024x768\""), std::string::npos);
    }
    // The opposite direction: the option turns on what the file has off. Writing the file anew
    // also drops the 1024x768 saved above, so "screen-res" is back at its default.
    writeConfig(R"({"full-screen": "0"})");
    Config config(options({ "--fullscreen" }));
    EXPECT_TRUE(config.getBool("full-screen"));
    EXPECT_EQ(config.getString("screen-res"), "1280x800");
    config.save();
    EXPECT_NE(readConfig().find("\"full-screen\": \"0\""), std::string::npos);
}

TEST_F(ConfigTest, TypedGettersReportAndResetWhatDoesNotParse)
{
    writeConfig(R"({"game-speed": "fast", "music-enabled": "1abc", "sound-enabled": "true",
        "scroll-sensitivity-x": "quick", "symbol-view": " +1", "detailed-view-threshold": "99999999999"})");
    Config config(options());
    testsupport::LogCapture log;
    // A getter that cannot parse the text returns zero and also replaces the stored value, as the
    // getString below shows. Reading a setting with the wrong getter can therefore destroy it.
    EXPECT_EQ(config.getInt("game-speed"), 0);
    EXPECT_TRUE(log.contains("Can't parse value 'game-speed' ==> 'fast': stoi"));
    EXPECT_EQ(config.getString("game-speed"), "0");

    EXPECT_TRUE(config.getBool("music-enabled")); // parsing stops at the first non-digit
    // The leading space and the plus sign are accepted, as std::stoi does, so " +1" counts as 1.
    EXPECT_TRUE(config.getBool("symbol-view"));
    // Booleans are parsed as numbers, so the word "true" fails and becomes "0".
    EXPECT_FALSE(config.getBool("sound-enabled"));
    EXPECT_EQ(config.getString("sound-enabled"), "0");
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647. It is treated like
    // text that does not parse, not cut down to the limit.
    EXPECT_EQ(config.getInt("detailed-view-threshold"), 0); // out of range
    EXPECT_EQ(config.getFloat("scroll-sensitivity-x"), 0.0f);
    // A failed float is stored as "0.0", unlike the "0" that the whole-number and on/off getters
    // leave.
    EXPECT_EQ(config.getString("scroll-sensitivity-x"), "0.0");

    // Resets are not saved at once; the next change writes them.
    EXPECT_EQ(readConfig().find("\"0\""), std::string::npos);
    config.setBool("invert-scroll-x", true);
    std::string text = readConfig();
    EXPECT_NE(text.find("\"game-speed\": \"0\""), std::string::npos);
    EXPECT_NE(text.find("\"scroll-sensitivity-x\": \"0.0\""), std::string::npos);
}

TEST_F(ConfigTest, AlwaysOffKeys)
{
    writeConfig(R"({"no-fog": "1", "auto-start-next-scenario": "1"})");
    Config config(options());
    // For these two keys getBool answers false whatever is stored, while getString still shows the
    // file's "1".
    EXPECT_FALSE(config.getBool("no-fog"));
    EXPECT_FALSE(config.getBool("auto-start-next-scenario"));
    EXPECT_EQ(config.getString("no-fog"), "1");
    Recorder r;
    config.addListener("no-fog", r.listener("a"));
    // A toggle stores the opposite of what getBool reports. That is false both times, so both
    // calls store "1" and the value never flips to "0".
    config.toggle("no-fog");
    config.toggle("no-fog");
    EXPECT_EQ(config.getString("no-fog"), "1");
    EXPECT_TRUE(r.calls.empty()); // "1" stored again changes nothing
}

TEST_F(ConfigTest, SettersNotifyAsTheyShould)
{
    Config config(options());
    Recorder r;
    config.addListener("music-enabled", r.listener("music"));
    config.addListener("game-speed", r.listener("speed"));
    config.addListener("game-speed", r.listener("speed2"));
    config.addListener("username", r.listener("user"));

    // setBool stops early when the value is the same: no file is written and no listener is
    // called. setInt below behaves differently.
    config.setBool("music-enabled", true); // already "1"
    EXPECT_FALSE(fs::exists(configFile()));
    EXPECT_TRUE(r.calls.empty());
    config.setBool("music-enabled", false);
    config.setInt("game-speed", 2); // same value, still notifies
    config.setFloat("scroll-sensitivity-y", 2.5f);
    // Floats are stored with six decimals, so 2.5 becomes "2.500000".
    EXPECT_EQ(config.getString("scroll-sensitivity-y"), "2.500000");
    config.resetToDefault("username"); // absent: nothing
    config.setString("username", "anna");
    config.resetToDefault("username"); // erased
    EXPECT_EQ(config.getString("username"), "");
    // The key has no default to return to, so the reset removes it from the file instead of
    // storing an empty text.
    EXPECT_EQ(readConfig().find("username"), std::string::npos);
    config.resetToDefault("game-speed"); // already the default
    config.setString("game-speed", "3");
    config.resetToDefault("game-speed");
    EXPECT_EQ(config.getString("game-speed"), "2");

    // Nine calls in order: one for music, two for setInt, one each for setting and erasing the
    // username, two for setString and two for the last reset. The resets of an absent username and
    // of a speed already at its default add nothing. Listeners of one key run in the order they
    // were added.
    EXPECT_EQ(r.calls,
        (std::vector<std::string> { "music:music-enabled", "speed:game-speed", "speed2:game-speed",
            "user:username", "user:username", "speed:game-speed", "speed2:game-speed", "speed:game-speed",
            "speed2:game-speed" }));
}

TEST_F(ConfigTest, ListenersCanChangeListenersWhileCalled)
{
    Config config(options());
    std::vector<std::string> calls;
    // Only the addresses matter, as two distinct owners; the values are not used.
    int ownerA = 0, ownerB = 0;
    // The callback goes on using its captured references after it has removed itself, so Config
    // must keep the running callable alive until it returns.
    config.addListener("game-speed", { &ownerA, [&](std::string_view) {
                                          calls.push_back("a");
                                          // Removes itself and the next one, and adds another.
                                          config.removeListener("game-speed", &ownerA);
                                          config.removeListener("game-speed", &ownerB);
                                          config.addListener("game-speed", { &ownerA, [&](std::string_view) {
                                                                                calls.push_back("late");
                                                                            } });
                                      } });
    config.addListener("game-speed", { &ownerB, [&](std::string_view) { calls.push_back("b"); } });
    config.setInt("game-speed", 1);
    // "b" was removed before its turn and must not run, and "late" was added during the call and
    // must wait for the next one.
    EXPECT_EQ(calls, (std::vector<std::string> { "a" }));
    // The value is the same as before, but setInt notifies anyway. Only "late" is left to hear it,
    // as "a" was removed in the first round.
    config.setInt("game-speed", 1);
    EXPECT_EQ(calls, (std::vector<std::string> { "a", "late" }));

    // removeListener takes only the first of an owner's listeners.
    Recorder r;
    config.addListener("symbol-view", r.listener("one", &ownerB));
    config.addListener("symbol-view", r.listener("two", &ownerB));
    // Both listeners share ownerB. "one" was added first and goes, so "two" must still be called.
    config.removeListener("symbol-view", &ownerB);
    config.setBool("symbol-view", false);
    EXPECT_EQ(r.calls, (std::vector<std::string> { "two:symbol-view" }));
}

TEST_F(ConfigTest, KeysWithPrefix)
{
    Config config(options());
    config.setString("bind-ingame-alternate End Turn", "e");
    config.setString("bind-ingame End Turn", "Enter");
    config.setString("bind-ingame Menu", "Escape");
    std::vector<std::string> keys { "kept" };
    // The space at the end of the prefix keeps "bind-ingame-alternate End Turn" out. Matches are
    // appended in sorted order, and what the vector already held stays.
    config.getKeysWithPrefix("bind-ingame ", keys);
    EXPECT_EQ(keys, (std::vector<std::string> { "kept", "bind-ingame End Turn", "bind-ingame Menu" }));
}

TEST_F(ConfigTest, CommandsKeepKnownSettingsToValuesOfTheirFormAndStoreOtherKeysAsText)
{
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands(factory);
    // Declared after the command manager, so it is destroyed first and can still take its commands
    // back from a living object.
    Config config(options());
    config.setCommandManager(commands);
    config.setCommandManager(commands); // later calls do nothing
    Recorder r;
    config.addListener("game-speed", r.listener("speed"));

    ASSERT_TRUE(commands.run("set(\"game-speed\",\"3\");"));
    EXPECT_EQ(config.getInt("game-speed"), 3);
    EXPECT_EQ(r.calls, (std::vector<std::string> { "speed:game-speed" }));
    EXPECT_NE(readConfig().find("    \"game-speed\": \"3\",\n"), std::string::npos);

    ASSERT_TRUE(commands.run("toggleSetting(\"combat-analysis-enabled\");"));
    EXPECT_FALSE(config.getBool("combat-analysis-enabled"));
    ASSERT_TRUE(commands.run("set(\"screen-res\", \"1024x768\"); set(\"texture-res\", \"auto\");"));
    ASSERT_TRUE(
        commands.run("set(\"scroll-sensitivity-x\", \"12.5\"); set(\"last-loaded-scenario\", \"a b\");"));
    EXPECT_EQ(config.getString("screen-res"), "1024x768");
    EXPECT_EQ(config.getString("texture-res"), "auto");
    EXPECT_FLOAT_EQ(config.getFloat("scroll-sensitivity-x"), 12.5f);
    EXPECT_EQ(config.getString("last-loaded-scenario"), "a b");

    // Each refused command below must leave the file exactly like this, so a refusal may neither
    // store a value nor trigger a save.
    std::string before = readConfig();
    struct Case {
        const char* script;
        const char* message;
    };
    // Commands check the form of a value by its key: a range, an on/off digit, a size, a choice of
    // words or a number. The setters called from C++ are not held to this; the reset test stores a
    // username through them freely.
    for (const Case& c : {
             Case { "set(\"game-speed\");", "warning: Command 'set': needed 2 parameters, had 1" },
             Case { "set(\"game-speed\", \"fast\");",
                 "Config: set: 'game-speed' takes a whole number from 0 to 3, not 'fast'" },
             Case { "set(\"game-speed\", \"4\");",
                 "Config: set: 'game-speed' takes a whole number from 0 to 3, not '4'" },
             Case {
                 "set(\"music-enabled\", \"yes\");", "Config: set: 'music-enabled' takes 0 or 1, not 'yes'" },
             Case { "set(\"screen-res\", \"big\");",
                 "takes a size of at least 480x320 such as 1280x800, not 'big'" },
             Case { "set(\"texture-res\", \"ultra\");", "takes high, standard or auto, not 'ultra'" },
             Case { "set(\"scroll-sensitivity-y\", \"nan\");", "takes a number, not 'nan'" },
             Case { "set(\"detailed-view-threshold\", \"1.5\");", "takes a whole number, not '1.5'" },
             Case { "toggleSetting(\"game-speed\");",
                 "Config: toggleSetting: 'game-speed' is not an on/off setting" },
         }) {
        testsupport::LogCapture log;
        ASSERT_TRUE(commands.run(c.script)) << c.script;
        EXPECT_TRUE(log.contains(c.message)) << c.script;
        EXPECT_EQ(readConfig(), before) << c.script;
    }
    // Still the one call from the valid set at the top: "fast", "4" and the refused toggle reached
    // no listener.
    EXPECT_EQ(r.calls.size(), 1u);

    // Keys without a default are stored as text, and toggle as on/off values.
    ASSERT_TRUE(commands.run("set(\"auto-map-capture\", \"1\"); set(\"username\", \"anna\");"));
    EXPECT_TRUE(config.getBool("auto-map-capture"));
    EXPECT_EQ(config.getString("username"), "anna");
    // "auto-map-capture" goes from "1" to off. "show-fps" was never set and reads as off, so its
    // toggle turns it on.
    ASSERT_TRUE(commands.run("toggleSetting(\"auto-map-capture\"); toggleSetting(\"show-fps\");"));
    EXPECT_FALSE(config.getBool("auto-map-capture"));
    EXPECT_TRUE(config.getBool("show-fps"));
    EXPECT_NE(readConfig().find("    \"show-fps\": \"1\",\n"), std::string::npos);
    EXPECT_NE(readConfig().find("    \"username\": \"anna\"\n"), std::string::npos);

    // Too few arguments also show the help text, which lists the keys with defaults.
    testsupport::LogCapture log;
    commands.run("set(\"game-speed\");");
    std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4),
        (std::vector<std::string> { "info: set(key, value)", " available keys:", "  music-enabled" }));
    // The line breaks on both sides match the key as a whole line, not as part of a longer one.
    EXPECT_NE(config.getSetHelpText().find("\n  detailed-view-threshold\n"), std::string::npos);
    EXPECT_EQ(config.getSetHelpText().find("server"), std::string::npos);
}

TEST_F(ConfigTest, CommandsAreThePlayersAndTheirValuesAreCapped)
{
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands(factory);
    Config config(options());
    config.setCommandManager(commands);
    EXPECT_TRUE(commands.isPlayerOnly("set"));
    EXPECT_TRUE(commands.isPlayerOnly("toggleSetting"));

    const std::string largest(Config::kMaxCommandValueBytes, 'v');
    // A value of exactly the limit is accepted. One more byte, tried below, is refused, so the
    // limit is inclusive.
    ASSERT_TRUE(commands.run("set(\"zz\", \"" + largest + "\");"));
    EXPECT_EQ(config.getString("zz"), largest);
    const std::string before = readConfig();
    struct Case {
        std::string script;
        const char* message;
    };
    for (const Case& c : {
             // What made a 68 MB settings file that every later start refused.
             Case { "set(\"zz\", \"" + largest + "v\");",
                 "Config: set: refused a key of 2 bytes or a value of 4097 bytes" },
             Case { "set(\"" + std::string(Config::kMaxCommandKeyBytes + 1, 'k') + "\", \"1\");",
                 "Config: set: refused a key of 257 bytes" },
             Case { "set(\"\", \"1\");", "Config: set: refused a key of 0 bytes" },
             Case { "toggleSetting(\"" + std::string(Config::kMaxCommandKeyBytes + 1, 'k') + "\");",
                 "Config: toggleSetting: refused a key of 257 bytes" },
         }) {
        testsupport::LogCapture log;
        ASSERT_TRUE(commands.run(c.script));
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(readConfig(), before) << c.message;
    }
    // The oversized value was refused whole, not cut to the limit and stored.
    EXPECT_EQ(config.getString("zz"), largest);

    // A scenario trigger's call changes nothing, whatever it asks.
    scripting::EvaluationContext trigger;
    // A context that names a trigger marks the call as a scenario's. The steps are parsed and run
    // through executeAll because run() takes no context here.
    trigger.triggerName = "Take over";
    std::string error;
    const scripting::ScriptStepList steps
        = factory.parse("set(\"username\", \"mallory\"); toggleSetting(\"no-fog\");", error);
    ASSERT_EQ(error, "");
    testsupport::LogCapture log;
    commands.executeAll(steps, trigger);
    EXPECT_TRUE(log.contains("Command 'toggleSetting' changes the player's settings: refused"));
    EXPECT_EQ(config.getString("username"), "");
    EXPECT_EQ(config.getString("no-fog"), "0");
    EXPECT_EQ(readConfig(), before);
}

TEST_F(ConfigTest, CommandsLeaveWithTheConfig)
{
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands(factory);
    {
        Config config(options());
        config.setCommandManager(commands);
        // Shows that the command is registered while the Config lives, so that its absence after
        // the block means something.
        EXPECT_EQ(
            commands.getCommandNamesStartingWith("toggle"), (std::vector<std::string> { "toggleSetting" }));
    }
    testsupport::LogCapture log;
    // The Config is gone by now. A command still registered would call into a destroyed object, so
    // its destructor must have removed it.
    commands.run("set(\"game-speed\", \"1\");");
    EXPECT_TRUE(log.contains("Unhandled command: set"));
}

TEST_F(ConfigTest, ACommandManagerThatGoesFirstIsReleased)
{
    Config config(options());
    {
        scripting::ScriptMethodFactory factory;
        scripting::CommandManager commands(factory);
        config.setCommandManager(commands);
        // Must come while the command manager still exists. It takes the commands away at once, so
        // the toggle below is unhandled and the setting keeps its default.
        config.releaseCommandManager();
        testsupport::LogCapture log;
        commands.run("toggleSetting(\"music-enabled\");");
        EXPECT_TRUE(log.contains("Unhandled command: toggleSetting"));
        EXPECT_TRUE(config.getBool("music-enabled"));
    }
    // The config's end no longer reaches the command manager that went (the sanitizer would tell).
}

TEST_F(ConfigTest, ASaveOfTheBytesTheFileHoldsLeavesItAlone)
{
    // A rewrite replaces the file by renaming a new one over it: a new inode.
    const auto inode = [this] {
        struct stat info {
        };
        EXPECT_EQ(::stat(configFile().c_str(), &info), 0);
        return info.st_ino;
    };
    // These are the very bytes Config would write for the defaults, which lets the first set below
    // find nothing to do.
    writeConfig(kDefaultFile);
    const auto readInode = inode();
    {
        Config config(options());
        Recorder r;
        config.addListener("game-speed", r.listener("speed"));
        config.setInt("game-speed", 2);
        EXPECT_EQ(inode(), readInode) << "the file read at the start holds the same bytes";
        EXPECT_EQ(r.calls.size(), 1u) << "listeners still hear of the set";
        config.setString("game-speed", "3");
        const auto changedInode = inode();
        // The old file still exists while the new one is written beside it, so the two cannot
        // share an inode number and a rewrite is sure to show.
        EXPECT_NE(changedInode, readInode);
        EXPECT_NE(readConfig().find("\"game-speed\": \"3\""), std::string::npos);
        config.setString("game-speed", "3");
        EXPECT_EQ(inode(), changedInode) << "the bytes last written are known too";
    }
    // A file that lacks keys is written out whole even by a set that changes no value.
    writeConfig(R"({"username": "bob"})");
    Config config(options());
    // The value is unchanged, yet the file is written: what counts is whether the whole output
    // equals the file's bytes, not whether this key changed.
    config.setString("username", "bob");
    EXPECT_NE(readConfig().find("\"game-speed\": \"2\""), std::string::npos)
        << "the defaults the file lacked are written";
}

TEST_F(ConfigTest, AFailedSaveIsReportedAndKeptForTheNextOne)
{
    // Constructed while the path is still free, so loading succeeds and only the later save meets
    // the folder.
    Config config(options());
    // A folder in the file's place cannot be replaced, not even by root.
    fs::create_directories(configFile() / "in-the-way");
    testsupport::LogCapture log;
    Recorder r;
    config.addListener("game-speed", r.listener("speed"));
    config.setString("game-speed", "3");
    EXPECT_TRUE(log.contains("Config: can't save the settings to '"));
    EXPECT_EQ(r.calls.size(), 1u); // listeners still hear of the change
    // A failed save does not roll the change back; the new value stays in memory for the rest of
    // the run.
    EXPECT_EQ(config.getInt("game-speed"), 3);

    fs::remove_all(configFile());
    // A change to another key is enough to bring the lost one to disk, because each save writes
    // the full set of settings.
    config.setBool("music-enabled", false);
    EXPECT_NE(readConfig().find("\"game-speed\": \"3\""), std::string::npos);
    // The failed attempt left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(libraryDir()), fs::directory_iterator()), 1);
}

TEST_F(ConfigTest, AFullDiskIsToldOnceWithItsReasonAndTheFileKeepsItsValues)
{
    Config config(options());
    // Puts a complete file in place first, so the test can show that failed saves leave it
    // untouched.
    ASSERT_TRUE(config.save());
    const std::string saved = readConfig();
    // Counts only the failure notices, so other log lines do not disturb the result.
    const auto saveErrors = [](const testsupport::LogCapture& log) {
        const std::vector<std::string> lines = log.lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("can't save the settings") != std::string::npos;
        });
    };
    {
        // Writes past 10 bytes fail as on a full disk.
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 10);
        ASSERT_TRUE(limit.ok());
        testsupport::LogCapture log;
        config.setString("game-speed", "3");
        config.setBool("music-enabled", false);
        EXPECT_FALSE(config.save());
        // One notice for the three failed saves, naming the file and the reason, and no
        // second line about the same write.
        EXPECT_EQ(saveErrors(log), 1) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains(
            "can't save the settings to '" + configFile().string() + "' (can't write it: File too large)"))
            << testing::PrintToString(log.lines());
        EXPECT_FALSE(log.contains("Files: ")) << testing::PrintToString(log.lines());
        // The new text goes to a separate file first, so running out of room there cannot cut the
        // old settings short.
        EXPECT_EQ(readConfig(), saved);
        EXPECT_EQ(config.getInt("game-speed"), 3);
    }
    testsupport::LogCapture log;
    // The first save that works is announced, and it also brings the "music-enabled" change from
    // the failed attempts to disk.
    config.setString("game-speed", "1");
    EXPECT_TRUE(log.contains("the settings are saved again"));
    EXPECT_NE(readConfig().find("\"game-speed\": \"1\""), std::string::npos);
    EXPECT_NE(readConfig().find("\"music-enabled\": \"0\""), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(libraryDir()), fs::directory_iterator()), 1);

    // After a save that worked, the next failure is told again.
    testsupport::ResourceLimit limit(RLIMIT_FSIZE, 10);
    ASSERT_TRUE(limit.ok());
    config.setString("game-speed", "0");
    // This capture began after the first three failures, and the notice of recovery does not
    // contain the counted words, so the one line found belongs to this new failure.
    EXPECT_EQ(saveErrors(log), 1) << testing::PrintToString(log.lines());
}
