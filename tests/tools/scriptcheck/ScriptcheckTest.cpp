/*
 * Runs the scriptcheck program as a separate process and judges it by its exit status and printed
 * text. Scripts are gathered from the game's data, the era test mods and the fixtures, then passed
 * one at a time. The fixtures are also compared with an expected status and a piece of the listing
 * or error. The last test writes its own scripts to pin down the exact listing, the places named
 * in messages and the three statuses: 0 for success, 1 for a fault in a script, 2 for bad use.
 */
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace
{

// The arguments go into a command line as they stand, so callers put quotes round paths
// themselves. Standard error is joined to standard output, which lets one search of the output
// find listings and error messages alike.
int runScriptcheck(const std::string& arguments, std::string& output)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / "scriptcheck").string() + " " + arguments + " 2>&1", &output);
}

// Searches subfolders too. A folder that does not exist makes the iterator throw, so callers that
// are unsure check for it first.
std::vector<std::filesystem::path> scriptsBelow(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".script")
            scripts.push_back(entry.path());
    // Directory iteration has no set order; sorting makes the failures come in the same order on
    // every machine.
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

} // namespace

TEST(Scriptcheck, EveryScriptOfTheGameParses)
{
    const auto scripts = scriptsBelow(testsupport::sourceDir() / "data");
    // Without this, an empty or moved data folder would let the loop below pass without checking a
    // single script.
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        std::string output;
        // The single quotes keep a path with spaces in it one argument.
        EXPECT_EQ(runScriptcheck("'" + script.string() + "'", output), 0) << script << "\n" << output;
        // The global script follows every scenario's own.
        EXPECT_NE(output.find("trigger \"Autosave after every action\" on ActionCompleted\n  no steps\n"),
            std::string::npos)
            << output;
    }
}

// The scripts of the era test mods' scenarios, which the game test plays to their end.
TEST(Scriptcheck, EveryScriptOfTheEraTestModsParses)
{
    std::vector<std::filesystem::path> scripts;
    // A mod without data/scenarios is passed over, since scriptsBelow would throw on the missing
    // folder.
    for (const auto& mod : std::filesystem::directory_iterator(testsupport::fixturePath("mods")))
        if (std::filesystem::is_directory(mod.path() / "data" / "scenarios"))
            for (const auto& script : scriptsBelow(mod.path() / "data" / "scenarios"))
                scripts.push_back(script);
    // The Napoleonic and Ancient scenarios at least: a loop that finds none checks nothing.
    EXPECT_GE(scripts.size(), 2u);
    for (const auto& script : scripts) {
        std::string output;
        EXPECT_EQ(runScriptcheck("'" + script.string() + "'", output), 0) << script << "\n" << output;
        // Stricter than the test of the game's own scripts: the status must be 0 and the word must
        // appear on neither stream.
        EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    }
}

// In the expected listings, a step whose condition fails jumps to its target, and an (exit) step
// always jumps. In "Chain", a false a leads from step 0 to step 2; a true one runs x(), and step 1
// then jumps to 6, past the other branches, to v().
TEST(Scriptcheck, EveryFixtureAsTheGameReadsIt)
{
    // What each fixture gives when read as a scenario's script with the game's global script after it.
    const std::map<std::string, std::pair<int, std::string>> expected {
        { "if-else-chain.script",
            { 1,
                "trigger \"Chain\" on StartTurn\n"
                "  step condition target command\n"
                "     0 a              2 x()\n"
                "     1                6 (exit)\n"
                "     2 b              5 y()\n"
                "     3                  z()\n"
                "     4                6 (exit)\n"
                "     5                  w()\n"
                "     6                  v()\n" } },
        // x is read but never set: named first, and the status says so.
        { "hold-the-bridge.script",
            { 1,
                "trigger \"Hold the bridge\" on StartTurn, ControlPointCapture\n"
                "  condition (gameTurn() >= 3)\n"
                "  condition (control(5) == 1)\n"
                "  step condition target command\n"
                "     0 (x > 1)        2 victory(1)\n" } },
        // Only a global script that closes the trigger finishes it; the game's does not.
        { "scenario-ends-inside-trigger.script", { 1, "Line 7, col 1: Expected ; before }" } },
        { "global-continues-trigger.script",
            { 1, "Line 1, col 11: State TopLevel, did not expect token IDENTIFIER" } },
        // Read as written: which commands exist and what they are given is told when they run.
        { "faulty-steps.script",
            { 0,
                "trigger \"Reinforce\" on StartTurn\n"
                "  step condition target command\n"
                "     0                  x()\n"
                "     1                  spawnn(40, 1)\n"
                "     2                  record()\n"
                "     3                  boom()\n"
                "     4                  share((1 / 0))\n"
                "     5                  y()\n" } },
        { "faulty-global.script",
            { 0,
                "trigger \"Global\" on StartTurn\n"
                "  step condition target command\n"
                "     0                  z()\n"
                "     1                  missing()\n" } },
    };
    const auto scripts = scriptsBelow(testsupport::fixturePath("scripts"));
    // A fixture added without an entry, or an entry whose fixture is gone, fails here. A renamed
    // fixture leaves the counts equal and is caught by the lookup in the loop.
    ASSERT_EQ(scripts.size(), expected.size());
    for (const auto& script : scripts) {
        auto found = expected.find(script.filename().string());
        // Has to be an assertion that stops the test, because the lines below read through the
        // iterator.
        ASSERT_NE(found, expected.end()) << script << " has no expectation here";
        std::string output;
        EXPECT_EQ(runScriptcheck("'" + script.string() + "'", output), found->second.first) << script << "\n"
                                                                                            << output;
        // The expected text may stand anywhere in the output, so messages before it and the global
        // script's triggers after it do not matter.
        EXPECT_NE(output.find(found->second.second), std::string::npos) << output;
    }
}

TEST(Scriptcheck, PrintsConditionsAndStepsAndRefusesBadUse)
{
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "a.script",
        "trigger(\"Spawn \\\"B\\\"\", StartTurn, EndTurn) {\n"
        "  conditions = { return x + -2 * 3 >= 1.5 && \"t\" != y; }\n"
        "  actions = { if (a % 2 == 0) { spawn(1, \"b\"); } setVar(n, n + 1); }\n"
        "}\n");
    std::string output;
    const std::string file = (folder.path() / "a.script").string();
    // x, y and a are read but nothing sets them: named first, each at its place; n is set by setVar.
    EXPECT_EQ(runScriptcheck("'" + file + "'", output), 1) << output;
    // Position 0 means that nothing is printed before this finding. The message gives the
    // trigger's name with bare quotes, while the listing further down escapes them.
    EXPECT_EQ(output.find(file
                  + ":2:25: unknown name 'x': not a variable trigger \"Spawn \"B\"\" sets nor a "
                    "parameter of its events (it knows 'n')\n"),
        0u)
        << output;
    EXPECT_NE(output.find(file + ":2:53: unknown name 'y'"), std::string::npos) << output;
    EXPECT_NE(output.find(file + ":3:19: unknown name 'a'"), std::string::npos) << output;
    EXPECT_EQ(output.find("unknown name 'n'"), std::string::npos) << output;
    // The file defines one trigger; the other two come from the global script read after it.
    const size_t listing = output.find(file + ": 3 triggers");
    ASSERT_NE(listing, std::string::npos) << output;
    // Cuts out the part from the heading to the global script's first trigger, so the file's own
    // trigger is compared in full. The && has become two conditions, the brackets show precedence,
    // spawn has gained a third argument 0, and setVar has become setTriggerVar with the trigger's
    // name. With a = 3 the remainder is 1, so step 0 jumps to step 1 without spawning.
    EXPECT_EQ(output.substr(listing, output.find("trigger \"Autosave") - listing),
        file
            + ": 3 triggers\n"
              "trigger \"Spawn \\\"B\\\"\" on StartTurn, EndTurn\n"
              "  condition ((x + (-2 * 3)) >= 1.5)\n"
              "  condition (\"t\" != y)\n"
              "  step condition      target command\n"
              "     0 ((a % 2) == 0)      1 spawn(1, \"b\", 0)\n"
              "     1                       setTriggerVar(\"Spawn \\\"B\\\"\", n, (n + 1))\n");

    // Every file is reported; one fault makes the status 1.
    testsupport::writeFile(folder.path() / "bad.script", "trigger(\"T\", Nope) { }");
    // One run gets a script that can be listed, one that does not parse and a path that does not
    // exist; the checks below look for the report on each.
    EXPECT_EQ(runScriptcheck(
                  "'" + file + "' '" + folder.str() + "/bad.script' '" + folder.str() + "/none'", output),
        1);
    EXPECT_NE(output.find(file + ": 3 triggers\n"), std::string::npos) << output;
    // Nope fills columns 14 to 17, so the column given is that of its last character.
    EXPECT_NE(output.find("/bad.script: Line 1, col 17: Unrecognised event 'Nope'\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find("/none: Can't open file: " + folder.str() + "/none\n"), std::string::npos)
        << output;

    EXPECT_EQ(runScriptcheck("", output), 2);
    // The run with a missing file gave 1 above, so a 2 shows that --bad was refused as an option
    // and not tried as a file name.
    EXPECT_EQ(runScriptcheck("--bad", output), 2);
    EXPECT_EQ(runScriptcheck("--help", output), 0);
    EXPECT_NE(output.find("usage: scriptcheck FILE..."), std::string::npos);
}
