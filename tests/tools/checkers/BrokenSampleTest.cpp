// Copies of the sample with one typical modder's mistake each, run through every checker that reads
// the file at fault: modcheck on the whole copy, statecheck on the scenario's state and scriptcheck on
// its script. Each must fail, and the first fault it names must be the mistake itself at its own file
// and line, not something that follows from it.
#include "support/TestSupport.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char* const kScenario = "data/scenarios/crossroads/";

struct Edit {
    // Below the copy's root.
    std::string file;
    // Replaced once; an empty text replaces the whole file.
    std::string from;
    std::string to;
};

struct Case {
    const char* mistake;
    Edit edit;
    // What the first fault line of each checker must hold; none when the checker does not read the file.
    std::optional<std::string> modcheck;
    std::optional<std::string> statecheck;
    std::optional<std::string> scriptcheck;
    // The edit is no mistake: modcheck passes the copy without a fault.
    bool sound = false;
};

struct Outcome {
    int status = 0;
    std::string first;
    std::string output;
};

// The first line of the output for which accept holds, or "" when none does.
std::string firstLine(const std::string& output, bool (*accept)(const std::string&))
{
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (accept(line))
            return line;
    return "";
}

Outcome run(const std::string& command, bool (*accept)(const std::string&))
{
    Outcome outcome;
    outcome.status = testsupport::runCommand(command, &outcome.output);
    outcome.first = firstLine(outcome.output, accept);
    return outcome;
}

// modcheck prints what it read before its faults, each "data/...:LINE:COLUMN: what".
bool isModcheckFault(const std::string& line)
{
    return line.starts_with("data/") && line.find(": ") != std::string::npos;
}

bool anyLine(const std::string& line)
{
    return !line.empty();
}

class BrokenCopy
{
public:
    explicit BrokenCopy(const Edit& edit)
    {
        // Hard links where the file system allows: only the edited file is written anew.
        fs::copy(testsupport::sourceDir() / "data", dir_.path() / "data",
            fs::copy_options::recursive | fs::copy_options::create_hard_links);
        fs::create_directory_symlink(testsupport::binaryDir() / "art", dir_.path() / "art");
        const fs::path file = dir_.path() / edit.file;
        std::string text = edit.from.empty() ? edit.to : testsupport::readFile(file);
        if (!edit.from.empty()) {
            const size_t at = text.find(edit.from);
            applied_ = at != std::string::npos;
            if (applied_)
                text.replace(at, edit.from.size(), edit.to);
        }
        fs::remove(file);
        testsupport::writeFile(file, text);
    }
    bool applied() const { return applied_; }
    std::string root() const { return dir_.str(); }

private:
    testsupport::TempDir dir_;
    bool applied_ = true;
};

TEST(BrokenSample, EachCheckerNamesTheMistakeFirstAtItsFileAndLine)
{
    const std::string script = std::string(kScenario) + "main.script";
    const std::string state = std::string(kScenario) + "state.json";
    const std::string global = "data/scripts/global.script";
    // Where a line put first in the shared script's end-of-game trigger goes (line 12).
    const std::string kEndActions = "trigger(\"Log the result\", GameOver) {\n    actions = {";
    const Case cases[] = {
        { "a bare name nothing sets",
            { script, "gameTurn() == 4 && ", "gameTurn() == 4 && notSetAnywhere == 0 && " },
            script + ":8:46: unknown name 'notSetAnywhere'",
            "main.script:8:46: unknown name 'notSetAnywhere'",
            "main.script:8:46: unknown name 'notSetAnywhere'" },
        { "a misspelt trigger variable", { script, "\"arrived\") == 0", "\"arived\") == 0" },
            script + ":8:46: triggerVar reads \"arived\"", "main.script:8:46: triggerVar reads \"arived\"",
            "main.script:8:46: triggerVar reads \"arived\"" },
        { "a missing ';'", { script, "setVar(\"arrived\", 1);", "setVar(\"arrived\", 1)" },
            script + ":10:29: expected ';'", "Line 10, col 29: expected ';'",
            "Line 10, col 29: expected ';'" },
        { "an aiSides entry naming no side", { state, "\"aiSides\": [1],", "\"aiSides\": [2]," },
            state + ":9:17: \"aiSides\": 2 is no side", "state.json: line 9: \"aiSides\": 2 is no side", {} },
        { "a trailing comma", { state, "\"aiSides\": [1],", "\"aiSides\": [1,]," },
            state + ":9:18: a trailing comma",
            "state.json: line 9, col 18: a trailing comma: a value was expected after this ','", {} },
        { "an entity id given twice", { state, "        21, {\"blueprint\"", "        20, {\"blueprint\"" },
            state + ":28:9: entity id 20 is given twice", "state.json: line 28: entity id 20 is given twice",
            {} },
        { "a unit off the map",
            { state, "20, {\"blueprint\": \"rifle-squad\", \"Position\": [10.3923,",
                "20, {\"blueprint\": \"rifle-squad\", \"Position\": [46.188," },
            state + ":27:13: entities[27]: rifle-squad 20 of side 1 stands off the map",
            "state.json: line 27: ", {} },
        { "a unit of a side the scenario lacks",
            { state, "[10.3923, 4.0, 0.0], \"Allegiance\": {\"s\": 1}",
                "[10.3923, 4.0, 0.0], \"Allegiance\": {\"s\": 5}" },
            state + ":27:13: entities[27]: rifle-squad 20 of side 5 belongs to side 5",
            "state.json: line 27: ", {} },
        { "a blueprint the game refuses", { "data/blueprints/truck.json", "", "{\n" },
            "data/blueprints/truck.json:2:1: ", "truck.json", {} },
        { "a misspelt weapon", { "data/blueprints/rifle-squad.json", "\"w\": \"rifle\"", "\"w\": \"rifel\"" },
            "data/blueprints/rifle-squad.json:4:", "rifel", {} },
        // The shared script is read with every scenario's own: what one of them sets is set.
        { "a trigger variable the shared script reads and a scenario sets",
            { global, kEndActions,
                kEndActions + "\n        if (triggerVar(\"Captures\", \"count\") > 2) { log(\"x\"); }" },
            "", {}, {}, true },
        { "a trigger variable the shared script reads and nothing sets",
            { global, kEndActions,
                kEndActions + "\n        if (triggerVar(\"Captures\", \"counted\") > 2) { log(\"x\"); }" },
            global + ":12:13: triggerVar reads \"counted\" of trigger \"Captures\"", {}, {} },
    };

    const std::string bin = testsupport::binaryDir().string();
    std::vector<std::future<void>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, [&c, &bin, &script, &state] {
            BrokenCopy copy(c.edit);
            ASSERT_TRUE(copy.applied()) << c.mistake;
            const std::string root = copy.root() + "/";
            if (c.sound) {
                const Outcome out = run(bin + "/modcheck '" + root + "' 2>/dev/null", isModcheckFault);
                EXPECT_EQ(out.status, 0) << c.mistake << "\n" << out.output;
                EXPECT_EQ(out.first, "") << c.mistake;
            } else if (c.modcheck) {
                const Outcome out = run(bin + "/modcheck '" + root + "' 2>/dev/null", isModcheckFault);
                EXPECT_EQ(out.status, 1) << c.mistake << "\n" << out.output;
                EXPECT_TRUE(out.first.starts_with(*c.modcheck))
                    << c.mistake << ": modcheck's first fault is\n  " << out.first << "\nnot\n  "
                    << *c.modcheck;
            }
            if (c.statecheck) {
                const Outcome out = run(bin + "/statecheck '" + root + state + "' 2>&1", anyLine);
                EXPECT_NE(out.status, 0) << c.mistake << "\n" << out.output;
                EXPECT_NE(out.first.find(*c.statecheck), std::string::npos)
                    << c.mistake << ": statecheck's first line is\n  " << out.first << "\nwithout\n  "
                    << *c.statecheck << "\n"
                    << out.output;
            }
            if (c.scriptcheck) {
                const Outcome out = run(bin + "/scriptcheck '" + root + script + "' 2>/dev/null", anyLine);
                EXPECT_EQ(out.status, 1) << c.mistake << "\n" << out.output;
                EXPECT_NE(out.first.find(*c.scriptcheck), std::string::npos)
                    << c.mistake << ": scriptcheck's first line is\n  " << out.first << "\nwithout\n  "
                    << *c.scriptcheck;
            }
        }));
    }
    for (std::future<void>& finished : runs)
        finished.get();
}

} // namespace
