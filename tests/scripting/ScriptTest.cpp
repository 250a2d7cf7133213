/*
 * Loads scripts from a scenario file followed by a global file, and checks the triggers, parse
 * errors and warnings that result. The fixture supplies the commands, queries, entities and game
 * log that a Script is built with, and its read() lets a test choose both paths. Most expectations
 * go through getTriggersFor, which gives the triggers of one event in reading order. The last test
 * hands the parse of one Script to the next and compares pointers to see whether it was taken
 * over.
 */
#include "scripting/Script.h"

#include "TestQueries.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/utils/Files.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace scripting;
using testsupport::fixturePath;

namespace
{

// Keeps order and duplicates, so that a trigger listed twice for an event appears twice in the
// comparison.
std::vector<std::string> names(const std::vector<Trigger*>& triggers)
{
    std::vector<std::string> out;
    for (const Trigger* t : triggers)
        out.push_back(t->getName());
    return out;
}

class ScriptTest : public testing::Test
{
protected:
    // Names the global file explicitly, which keeps a test independent of the one beside the
    // executable, and hands over no earlier parse.
    std::unique_ptr<Script> read(const std::string& scenario, const std::string& global)
    {
        return std::make_unique<Script>(
            scenario, global, sample.commands, queries, sample.entities, "main.script", &sample.gameLog);
    }

    // Must stay declared before queries, which is constructed from it: members are initialised in
    // declaration order.
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries { sample };
};

} // namespace

TEST_F(ScriptTest, ScenarioThenGlobalFile)
{
    auto script = read(fixturePath("scripts/scenario-ends-inside-trigger.script").string(),
        fixturePath("scripts/global-continues-trigger.script").string());
    // The dereference after << is evaluated only when the assertion fails, that is when the
    // pointer is not null.
    ASSERT_EQ(script->getParseError(), nullptr) << *script->getParseError();
    EXPECT_EQ(script->getName(), "main.script");
    // The trigger begun in the scenario file and finished in the global one counts once; the
    // second is the global file's own.
    ASSERT_EQ(script->getTriggers().size(), 2u);
    EXPECT_EQ(names(script->getTriggersFor(EventId::StartGame)),
        std::vector<std::string> { "Begun in the scenario" });
    EXPECT_EQ(names(script->getTriggersFor(EventId::GameOver)), std::vector<std::string> { "Global" });
    EXPECT_TRUE(script->getTriggersFor(EventId::Fire).empty());

    // A trigger is listed once for every time its header names the event, in reading order.
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "twice.script",
        "trigger(\"A\", Fire, Miss, Fire) { actions = { } }\ntrigger(\"B\", Fire) { actions = { } }");
    script = read(
        (folder.path() / "twice.script").string(), fixturePath("scripts/if-else-chain.script").string());
    ASSERT_EQ(script->getParseError(), nullptr) << *script->getParseError();
    EXPECT_EQ(names(script->getTriggersFor(EventId::Fire)), (std::vector<std::string> { "A", "A", "B" }));
    EXPECT_EQ(names(script->getTriggersFor(EventId::Miss)), std::vector<std::string> { "A" });
    // Chain and Plain if come from the fixture passed as the global file, so both files feed the
    // same event lists.
    EXPECT_EQ(names(script->getTriggersFor(EventId::StartTurn)), std::vector<std::string> { "Chain" });
    EXPECT_EQ(names(script->getTriggersFor(EventId::EndTurn)), std::vector<std::string> { "Plain if" });
}

TEST_F(ScriptTest, MissingFiles)
{
    testsupport::TempDir folder;
    const std::string missing = (folder.path() / "none.script").string();
    const std::string bridge = fixturePath("scripts/hold-the-bridge.script").string();

    // No scenario file: nothing more is read.
    auto script = read(missing, bridge);
    ASSERT_NE(script->getParseError(), nullptr);
    EXPECT_EQ(*script->getParseError(), "Can't open file: " + missing);
    // The bridge script, readable and holding a trigger, was passed as the global file, so an
    // empty list shows that it was not read.
    EXPECT_TRUE(script->getTriggers().empty());

    // No global file, or one that cannot be read: a warning, and the scenario's triggers stand.
    for (const std::string& global : { missing, folder.str() }) {
        // Created anew in each round, so the warning found below belongs to this path and not to
        // the previous one.
        testsupport::ConsoleCapture capture;
        script = read(bridge, global);
        EXPECT_EQ(script->getParseError(), nullptr) << global;
        EXPECT_EQ(script->getTriggers().size(), 1u) << global;
        // The two paths fail differently: the first does not exist, while the second is a folder,
        // which exists but cannot be read as a file.
        EXPECT_TRUE(capture.contains((global == missing ? "Missing file: " : "Can't open: ") + global))
            << capture.text();
    }

    // A scenario file that ends inside a trigger needs the global file to finish it.
    script = read(fixturePath("scripts/scenario-ends-inside-trigger.script").string(), missing);
    ASSERT_NE(script->getParseError(), nullptr);
    EXPECT_EQ(*script->getParseError(), "Error: Premature end of file.");
}

TEST_F(ScriptTest, TheGameReadsTheGlobalScriptBesideTheExecutable)
{
    EXPECT_EQ(
        Script::getGlobalScriptPath(), t2d::utils::getExecutableDirectory() + "data/scripts/global.script");
    // This constructor takes no global path and reads the one checked above, so the test needs
    // that file in place beside its executable.
    Script script(fixturePath("scripts/hold-the-bridge.script").string(), sample.commands, queries,
        sample.entities, "main.script", sample.gameLog);
    ASSERT_EQ(script.getParseError(), nullptr) << *script.getParseError();
    // One trigger from the scenario and two from the global script. Adding a trigger to the global
    // script changes this count.
    ASSERT_EQ(script.getTriggers().size(), 3u);
    EXPECT_EQ(script.getTriggers()[0]->getName(), "Hold the bridge");
    EXPECT_EQ(names(script.getTriggersFor(EventId::ActionCompleted)),
        std::vector<std::string> { "Autosave after every action" });
    EXPECT_EQ(names(script.getTriggersFor(EventId::GameOver)), std::vector<std::string> { "Log the result" });
}

TEST_F(ScriptTest, ParseErrorKeepsTheTriggersReadBefore)
{
    testsupport::TempDir folder;
    testsupport::writeFile(
        folder.path() / "broken.script", "trigger(\"A\", Fire) { actions = { } }\ntrigger(\"B\", Nope) { }");
    auto script = read(
        (folder.path() / "broken.script").string(), fixturePath("scripts/if-else-chain.script").string());
    ASSERT_NE(script->getParseError(), nullptr);
    EXPECT_EQ(*script->getParseError(), "Line 2, col 17: Unrecognised event 'Nope'");
    // The global file was readable and has triggers of its own, but none are added once the
    // scenario file has a fault.
    ASSERT_EQ(script->getTriggers().size(), 1u);
    EXPECT_EQ(names(script->getTriggersFor(EventId::Fire)), std::vector<std::string> { "A" });
}

TEST_F(ScriptTest, CallsOfThePlayersCommandsAreWarnedAboutWithTheirFileAndLine)
{
    // Has to come before read(), because the warnings checked below are given while the script is
    // loaded.
    sample.commands.setPlayerOnly("set");
    testsupport::TempDir folder;
    const std::string scenario = (folder.path() / "main.script").string();
    const std::string global = (folder.path() / "global.script").string();
    testsupport::writeFile(
        scenario, "trigger(\"A\", StartTurn) {\n    actions = { set(\"username\", \"mallory\"); }\n}\n");
    testsupport::writeFile(
        global, "\n\ntrigger(\"B\", EndTurn) { actions = { f(); set(\"zz\", \"x\"); } }\n");
    testsupport::ConsoleCapture capture;
    auto script = read(scenario, global);
    ASSERT_EQ(script->getParseError(), nullptr) << *script->getParseError();
    // The position is that of the semicolon ending the call: set starts at column 17 and the
    // semicolon stands at 43.
    EXPECT_TRUE(
        capture.contains("Script '" + scenario + "': Line 2, col 43: set changes the player's settings"))
        << capture.text();
    EXPECT_TRUE(
        capture.contains("Script '" + global + "': Line 3, col 56: set changes the player's settings"))
        << capture.text();
}

// A script of the same files takes the parse made before; a change of either file's bytes (of the
// same length too), of the path or of the commands the parse warns about parses anew, so the
// triggers and the warnings are always those of the files as they are now.
TEST_F(ScriptTest, AParseIsSharedOnlyWhileItsFilesStayTheSame)
{
    testsupport::TempDir folder;
    const std::string scenario = (folder.path() / "main.script").string();
    const std::string global = (folder.path() / "global.script").string();
    const std::string copy = (folder.path() / "copy.script").string();
    testsupport::writeFile(scenario, "trigger(\"A\", Fire) { actions = { } }");
    testsupport::writeFile(global, "trigger(\"G\", Miss) { actions = { tune(1); } }");
    struct Case {
        const char* change;
        std::function<void()> apply;
        std::string path;
        // Whether the new script is expected to hold the very same parse object as the one before
        // it.
        bool shared;
        std::vector<std::string> triggers;
        // What the load logs, shared or not.
        bool warnsOfTune;
        bool missesGlobal;
    };
    // The rows build on one another, as a change stays in force for those after it, so their order
    // matters. Renaming A to B keeps the file's length, which a comparison of sizes would miss.
    // The warning about tune disappears with the global file, the one place that calls it.
    const Case cases[] = {
        { "none", [] {}, scenario, true, { "A", "G" }, false, false },
        { "a byte of the scenario's file",
            [&] { testsupport::writeFile(scenario, "trigger(\"B\", Fire) { actions = { } }"); }, scenario,
            false, { "B", "G" }, false, false },
        { "none again", [] {}, scenario, true, { "B", "G" }, false, false },
        { "the global file",
            [&] { testsupport::writeFile(global, "trigger(\"H\", Miss) { actions = { tune(1); } }"); },
            scenario, false, { "B", "H" }, false, false },
        { "a player's command", [&] { sample.commands.setPlayerOnly("tune"); }, scenario, false, { "B", "H" },
            true, false },
        { "none, the warning stays", [] {}, scenario, true, { "B", "H" }, true, false },
        { "the global file gone", [&] { std::filesystem::remove(global); }, scenario, false, { "B" }, false,
            true },
        { "none, still gone", [] {}, scenario, true, { "B" }, false, true },
        { "the same bytes elsewhere", [&] { std::filesystem::copy_file(scenario, copy); }, copy, false,
            { "B" }, false, true },
    };
    std::unique_ptr<Script> script = read(scenario, global);
    for (const Case& c : cases) {
        c.apply();
        // Starts empty for each row, so a shared parse passes the warning check only if this load
        // logs the warning again.
        testsupport::LogCapture log;
        // Holding the old parse here keeps it alive while script is replaced. A new parse
        // therefore cannot land at the same address and look shared.
        const std::shared_ptr<const ParsedScript> before = script->getParsed();
        script = std::make_unique<Script>(c.path, global, sample.commands, queries, sample.entities,
            "main.script", &sample.gameLog, before);
        ASSERT_EQ(script->getParseError(), nullptr) << c.change;
        // Compares the pointers, not the contents: the last row reads the same bytes from another
        // path and still expects a new parse.
        EXPECT_EQ(script->getParsed() == before, c.shared) << c.change;
        std::vector<std::string> triggers;
        for (const auto& trigger : script->getTriggers())
            triggers.push_back(trigger->getName());
        EXPECT_EQ(triggers, c.triggers) << c.change;
        EXPECT_EQ(log.contains("tune changes the player's settings"), c.warnsOfTune) << c.change;
        EXPECT_EQ(log.contains("Missing file: " + global), c.missesGlobal) << c.change;
    }
}
