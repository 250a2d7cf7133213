#include "scripting/Script.h"

#include "TestQueries.h"
#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "scripting/EvaluationContext.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace scripting;
using components::TurnCounterStage;
using testsupport::fixturePath;

namespace
{

// A sample graph with a turn counter and a script component, commands that record their calls, one
// that ends the game and one that raises an event again, and the script under test installed.
class TriggerRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The session's own autosave would write a saved game; here it is only recorded.
        sample.commands.removeCommand("autosave");
        sample.commands.removeCommand("setTriggerVar");
        for (const char* name : { "x", "y", "z", "w", "v", "autosave" })
            sample.commands.addCommand(name, [this, name] { calls.push_back(name); });
        sample.commands.addCommand("record", [this](const std::string& text) { calls.push_back(text); });
        sample.commands.addCommand("endGame", [this] {
            calls.push_back("endGame");
            if (auto* counter = sample.entities.get<components::TurnCounterComponent>(kCounter))
                counter->stage = TurnCounterStage::Over;
        });
        sample.commands.addCommand("raiseAgain",
            [this](unsigned entity) { sample.events.raise(EventArgsU(EventId::IterateEntity, entity + 1)); });
        // Records its depth and raises the event twice one level deeper: the runs double at each level.
        sample.commands.addCommand("fanOut", [this](unsigned depth) {
            calls.push_back(std::to_string(depth));
            sample.events.raise(EventArgsU(EventId::IterateEntity, depth + 1));
            sample.events.raise(EventArgsU(EventId::IterateEntity, depth + 1));
        });
        sample.commands.addCommand("removeCounter", [this] { sample.entities.destroyEntity(kCounter, {}); });
        sample.commands.addCommand("setTriggerVar",
            [this](const std::string& trigger, const std::string& name, const std::string& value) {
                if (auto* script = sample.entities.get<components::ScriptComponent>(kScriptUI))
                    script->variables[trigger][name] = value;
            });
        addCounter();
        ASSERT_TRUE(sample.entities.createEntity(kScriptUI, state::SpawnType::ScenarioStart));
        sample.entities.addComponent(std::make_unique<components::ScriptComponent>(), kScriptUI);
    }

    void TearDown() override { sample.events.setScriptHandler(nullptr); }

    void addCounter()
    {
        ASSERT_TRUE(sample.entities.createEntity(kCounter, state::SpawnType::ScenarioStart));
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->stage = TurnCounterStage::Playing;
        sample.entities.addComponent(std::move(counter), kCounter);
    }

    // Installs the script made of the two texts (the global one may be empty).
    void install(const std::string& scenario, const std::string& global = "")
    {
        testsupport::writeFile(folder.path() / "main.script", scenario);
        testsupport::writeFile(folder.path() / "global.script", global);
        script = std::make_unique<Script>((folder.path() / "main.script").string(),
            (folder.path() / "global.script").string(), sample.commands, queries, sample.entities,
            "main.script", &sample.gameLog);
        ASSERT_EQ(script->getParseError(), nullptr) << *script->getParseError();
        sample.events.setScriptHandler(script.get());
    }

    void setVariable(const std::string& trigger, const std::string& name, const std::string& value)
    {
        sample.entities.get<components::ScriptComponent>(kScriptUI)->variables[trigger][name] = value;
    }

    size_t endedGameEntries() const
    {
        size_t count = 0;
        for (const auto& entry : sample.gameLog.getEntries())
            count += entry.eventType == "TriggerEndedGame";
        return count;
    }

    static constexpr uint32_t kCounter = 7;
    static constexpr uint32_t kScriptUI = 8;
    testsupport::SampleModFactories sample { testsupport::sampleRoot() };
    testsupport::TestQueries queries { sample };
    testsupport::TempDir folder;
    std::unique_ptr<Script> script;
    std::vector<std::string> calls;
};

TEST_F(TriggerRunTest, NoTurnCounterRunsNothing)
{
    install("trigger(\"T\", ActionCompleted) { actions = { x(); } }");
    sample.entities.destroyEntity(kCounter, {});
    sample.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_TRUE(calls.empty());
    // With a counter whose game is over, only the autosave runs.
    addCounter();
    sample.entities.get<components::TurnCounterComponent>(kCounter)->stage = TurnCounterStage::Over;
    sample.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_EQ(calls, std::vector<std::string> { "autosave" });
}

TEST_F(TriggerRunTest, EndingTheGameStopsLaterStepsAndTriggers)
{
    install("trigger(\"Ends\", StartTurn) { actions = { x(); endGame(); y(); } }\n"
            "trigger(\"Later\", StartTurn) { actions = { z(); } }",
        "trigger(\"Global\", StartTurn) { actions = { w(); } }");
    sample.events.raise(EventData(EventId::StartTurn));
    EXPECT_EQ(calls, (std::vector<std::string> { "x", "endGame" }));
    ASSERT_EQ(endedGameEntries(), 1u);
    EXPECT_EQ(sample.gameLog.getEntries().back().triggerName, "Ends");
    EXPECT_FALSE(sample.gameLog.getEntries().back().dateTime.empty());
    // Over: nothing runs any more, and nothing more is logged.
    calls.clear();
    sample.events.raise(EventData(EventId::StartTurn));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(endedGameEntries(), 1u);
}

TEST_F(TriggerRunTest, GameOverTriggersRunOnceWhenTheGameEnds)
{
    // Ends the game as the state commands do: the stage first, then the event, and only once.
    sample.commands.addCommand("finish", [this] {
        calls.push_back("finish");
        auto* counter = sample.entities.get<components::TurnCounterComponent>(kCounter);
        if (!counter || counter->stage == TurnCounterStage::Over)
            return;
        counter->stage = TurnCounterStage::Over;
        sample.events.raise(EventData(EventId::GameOver));
    });
    // Raises GameOver again from inside a GameOver trigger, whatever the stage.
    sample.commands.addCommand(
        "raiseGameOver", [this] { sample.events.raise(EventData(EventId::GameOver)); });
    struct Case {
        const char* name;
        const char* scenario;
        const char* global;
        std::vector<std::string> calls;
    };
    for (const Case& c : {
             // Every step of each GameOver trigger runs, scenario's first; the trigger that ended the game
             // stops at once and the later triggers of its own event do not run.
             Case { "ended by a trigger",
                 "trigger(\"Ends\", StartTurn) { actions = { x(); finish(); y(); } }\n"
                 "trigger(\"Later\", StartTurn) { actions = { z(); } }\n"
                 "trigger(\"Over\", GameOver) { actions = { record(\"over 1\"); record(\"over 2\"); } }",
                 "trigger(\"Log the result\", GameOver) { actions = { record(\"log\"); } }",
                 { "x", "finish", "over 1", "over 2", "log" } },
             // Ending it a second time raises nothing; a GameOver raised while its triggers run repeats
             // nothing either.
             Case { "ended twice",
                 "trigger(\"Ends\", StartTurn) { actions = { finish(); } }\n"
                 "trigger(\"Over\", GameOver) { actions = { record(\"over\"); finish(); raiseGameOver(); "
                 "record(\"after\"); } }",
                 "", { "finish", "over", "finish", "after" } },
             // The events its commands raise run no trigger: the game is over.
             Case { "nested events stay stopped",
                 "trigger(\"Ends\", StartTurn) { actions = { finish(); } }\n"
                 "trigger(\"Over\", GameOver) { actions = { raiseAgain(1); record(\"over\"); } }\n"
                 "trigger(\"Each\", IterateEntity) { actions = { w(); } }",
                 "", { "finish", "over" } },
         }) {
        SCOPED_TRACE(c.name);
        sample.entities.get<components::TurnCounterComponent>(kCounter)->stage = TurnCounterStage::Playing;
        install(c.scenario, c.global);
        calls.clear();
        sample.events.raise(EventData(EventId::StartTurn));
        EXPECT_EQ(calls, c.calls);
        // Once over, neither the turn's triggers nor GameOver's run again.
        calls.clear();
        sample.events.raise(EventData(EventId::StartTurn));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(TriggerRunTest, AutosaveAfterGameOverOnlyWhenActionsAreListenedTo)
{
    struct Case {
        const char* script;
        std::vector<std::string> calls;
    };
    for (const Case& c : {
             Case { "trigger(\"A\", ActionCompleted) { actions = { x(); } }", { "autosave" } },
             Case { "trigger(\"A\", StartTurn) { actions = { x(); } }", {} },
         }) {
        install(c.script);
        sample.entities.get<components::TurnCounterComponent>(kCounter)->stage = TurnCounterStage::Over;
        calls.clear();
        sample.events.raise(EventData(EventId::ActionCompleted));
        EXPECT_EQ(calls, c.calls) << c.script;
        sample.entities.get<components::TurnCounterComponent>(kCounter)->stage = TurnCounterStage::Playing;
    }
    // A trigger that ends the game on a completed action is followed by the autosave.
    install("trigger(\"A\", ActionCompleted) { actions = { endGame(); x(); } }");
    calls.clear();
    sample.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_EQ(calls, (std::vector<std::string> { "endGame", "autosave" }));
    // While the game is on, no autosave.
    sample.entities.get<components::TurnCounterComponent>(kCounter)->stage = TurnCounterStage::Playing;
    install("trigger(\"A\", ActionCompleted) { actions = { x(); } }");
    calls.clear();
    sample.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_EQ(calls, std::vector<std::string> { "x" });
}

TEST_F(TriggerRunTest, ConditionsStopAtTheFirstFalseOne)
{
    struct Case {
        const char* conditions;
        int ticks;
        bool ran;
    };
    for (const Case& c : {
             Case { "return one() == 0 && tick() > 0;", 0, false },
             Case { "return one() == 1 && tick() > 5;", 1, false },
             Case { "return tick() > 0 && one() == 1;", 1, true },
         }) {
        install(std::string("trigger(\"T\", StartTurn) { conditions = { ") + c.conditions
            + " } actions = { x(); } }");
        queries.ticks = 0;
        calls.clear();
        sample.events.raise(EventData(EventId::StartTurn));
        EXPECT_EQ(queries.ticks, c.ticks) << c.conditions;
        EXPECT_EQ(calls.size(), c.ran ? 1u : 0u) << c.conditions;
    }
}

TEST_F(TriggerRunTest, ScenarioTriggersRunBeforeGlobalOnes)
{
    install("trigger(\"S1\", EndTurn) { actions = { record(\"s1\"); } }\n"
            "trigger(\"S2\", EndTurn, StartTurn) { actions = { record(\"s2\"); } }",
        "trigger(\"G\", EndTurn) { actions = { record(\"g\"); } }");
    sample.events.raise(EventData(EventId::EndTurn));
    EXPECT_EQ(calls, (std::vector<std::string> { "s1", "s2", "g" }));
}

TEST_F(TriggerRunTest, ChainRunsTheBranchThatHolds)
{
    struct Case {
        const char* a;
        const char* b;
        std::vector<std::string> calls;
    };
    testsupport::writeFile(folder.path() / "none.script", "");
    for (const Case& c : {
             Case { "1", "0", { "x", "v" } },
             Case { "1", "1", { "x", "v" } },
             Case { "0", "1", { "y", "z", "v" } },
             Case { "0", "0", { "w", "v" } },
         }) {
        script = std::make_unique<Script>(fixturePath("scripts/if-else-chain.script").string(),
            (folder.path() / "none.script").string(), sample.commands, queries, sample.entities,
            "main.script", &sample.gameLog);
        ASSERT_EQ(script->getParseError(), nullptr);
        sample.events.setScriptHandler(script.get());
        setVariable("Chain", "a", c.a);
        setVariable("Chain", "b", c.b);
        calls.clear();
        sample.events.raise(EventData(EventId::StartTurn));
        EXPECT_EQ(calls, c.calls) << c.a << c.b;
    }
}

TEST_F(TriggerRunTest, SetVarIsReadByLaterStepsByItsBareName)
{
    install("trigger(\"Count\", StartTurn) {\n"
            "  actions = { if (n == 42) { y(); } setVar(n, 40 + 2); if (n == 42) { x(); } else { y(); } }\n"
            "}\n"
            "trigger(\"Other\", StartTurn) { actions = { if (n == 42) { z(); } else { w(); } } }");
    sample.events.raise(EventData(EventId::StartTurn));
    // Variables belong to their trigger: the other one does not see n.
    EXPECT_EQ(calls, (std::vector<std::string> { "x", "w" }));
    EXPECT_EQ(
        std::stod(sample.entities.get<components::ScriptComponent>(kScriptUI)->variables["Count"]["n"]), 42);
}

TEST_F(TriggerRunTest, TheContextIsEmptiedAfterEachTrigger)
{
    install("trigger(\"T\", EntityRemoved) { actions = { if (entityID == 5) { x(); } } }");
    setVariable("T", "unused", "1");
    sample.events.raise(EventArgsU(EventId::EntityRemoved, 5));
    EXPECT_EQ(calls, std::vector<std::string> { "x" });

    EvaluationContext context;
    script->getTriggersFor(EventId::EntityRemoved).front()->run(context, nullptr);
    EXPECT_EQ(context.triggerVariables, nullptr);
    EXPECT_EQ(context.triggerName, "");
}

TEST_F(TriggerRunTest, NestingIsBounded)
{
    // Each run raises the event again with the next id: without a bound this never ends.
    install("trigger(\"Again\", IterateEntity) { actions = { record(\"run\"); raiseAgain(entityID); } }");
    testsupport::LogCapture log;
    sample.events.raise(EventArgsU(EventId::IterateEntity, 0));
    EXPECT_EQ(calls.size(), static_cast<size_t>(Script::kMaxNesting));
    EXPECT_TRUE(log.contains("nested more than 32 deep"));
    // The bound is per nesting, not per game: the next event runs again.
    calls.clear();
    sample.events.raise(EventArgsU(EventId::IterateEntity, 0));
    EXPECT_EQ(calls.size(), static_cast<size_t>(Script::kMaxNesting));
}

TEST_F(TriggerRunTest, OneEventThatFansOutRunsABoundedNumberOfTriggers)
{
    // Within the depth bound a trigger that raises its own event twice would run 2^32 times.
    install("trigger(\"Fan\", IterateEntity) { actions = { fanOut(entityID); } }\n"
            "trigger(\"After\", StartTurn) { actions = { x(); } }");
    const auto count = [](const testsupport::LogCapture& log, const std::string& text) {
        size_t n = 0;
        for (const std::string& line : log.lines())
            n += line.find(text) != std::string::npos;
        return n;
    };
    std::vector<std::string> first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        calls.clear();
        testsupport::LogCapture log;
        sample.events.raise(EventArgsU(EventId::IterateEntity, 0));
        ASSERT_EQ(calls.size(), static_cast<size_t>(Script::kMaxRunsPerEvent));
        // Depth first down to the depth bound, then the deepest level's second raises.
        EXPECT_EQ(calls[0], "0");
        EXPECT_EQ(calls[31], "31");
        EXPECT_EQ(calls[32], "31");
        EXPECT_EQ(calls[33], "30");
        // Each bound is logged once for the outer event, however often it was reached.
        EXPECT_EQ(count(log, "trigger runs for one event"), 1u);
        EXPECT_EQ(count(log, "nested more than 32 deep"), 1u);
        // The budget belongs to one outer event: the next one runs the same runs in the same order.
        if (round == 0)
            first = calls;
        else
            EXPECT_EQ(calls, first);
    }
    calls.clear();
    sample.events.raise(EventData(EventId::StartTurn));
    EXPECT_EQ(calls, std::vector<std::string> { "x" });
}

TEST_F(TriggerRunTest, ACommandThatRemovesTheCounterEndsNothingAndReadsNothingFreed)
{
    install("trigger(\"T\", StartTurn) { actions = { removeCounter(); setVar(a, 1); x(); } }");
    sample.events.raise(EventData(EventId::StartTurn));
    EXPECT_EQ(calls, std::vector<std::string> { "x" });
    EXPECT_EQ(endedGameEntries(), 0u);
    EXPECT_EQ(std::stod(sample.entities.get<components::ScriptComponent>(kScriptUI)->variables["T"]["a"]), 1);
}

} // namespace

// A command the game lacks, or one given too few arguments, is skipped with a warning that
// names the script's file, the trigger and the line, once however often the trigger runs; a command
// that fails when it runs is told with the same place each time. The other steps still run. A
// second script of the same files shares the first one's parse and tells its faults once again.
TEST_F(TriggerRunTest, AStepsFaultIsToldWithItsFileTriggerAndLine)
{
    sample.commands.addCommand("boom", []() -> void { throw std::runtime_error("no such unit"); });
    sample.commands.addCommand("share", [this](float value) { calls.push_back(std::to_string(value)); });
    const std::string scenario = fixturePath("scripts/faulty-steps.script").string();
    const std::string global = fixturePath("scripts/faulty-global.script").string();
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        std::shared_ptr<const ParsedScript> before = script ? script->getParsed() : nullptr;
        sample.events.setScriptHandler(nullptr);
        script = std::make_unique<Script>(scenario, global, sample.commands, queries, sample.entities,
            "faulty-steps.script", &sample.gameLog, before);
        ASSERT_EQ(script->getParseError(), nullptr) << *script->getParseError();
        EXPECT_EQ(script->getParsed() == before, game == 1);
        sample.events.setScriptHandler(script.get());
        calls.clear();
        testsupport::LogCapture log;
        for (int turn = 0; turn < 3; ++turn)
            sample.events.raise(EventData(EventId::StartTurn));
        EXPECT_EQ(calls, (std::vector<std::string> { "x", "y", "z", "x", "y", "z", "x", "y", "z" }));
        struct Case {
            std::string warning;
            long times;
        };
        const std::string inScenario = "Script '" + scenario + "', trigger \"Reinforce\", line ";
        for (const Case& c : {
                 Case { "warning: " + inScenario + "5: no command 'spawnn'; the step is skipped", 1 },
                 Case {
                     "warning: " + inScenario + "6: 'record' needs 1 argument(s), has 0; the step is skipped",
                     1 },
                 Case { "error: " + inScenario + "7: Command 'boom' failed: no such unit", 3 },
                 Case { "warning: " + inScenario
                         + "8: Command 'share': argument 1 is not a finite number (inf); the command is "
                           "refused",
                     3 },
                 Case { "warning: Script '" + global
                         + "', trigger \"Global\", line 5: no command 'missing'; the step "
                           "is skipped",
                     1 },
             }) {
            const std::vector<std::string> lines = log.lines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), c.warning), c.times) << c.warning;
        }
        EXPECT_FALSE(log.contains("Unhandled command"));
    }
}

// Outside a trigger (the console, a key, a window) a command's fault names no script.
TEST(EvaluationContextPlace, NamesTheScriptOnlyInsideATrigger)
{
    ScriptStep fromFile;
    fromFile.file = "scenarios/ford/ford.script";
    fromFile.line = 12;
    ScriptStep fromText;
    struct Case {
        const char* trigger;
        const ScriptStep* step;
        const char* place;
    };
    for (const Case& c : {
             Case { "", nullptr, "" },
             Case { "", &fromFile, "" },
             Case { "Ford", nullptr, "Script trigger \"Ford\": " },
             Case { "Ford", &fromText, "Script trigger \"Ford\": " },
             Case { "Ford", &fromFile, "Script 'scenarios/ford/ford.script', trigger \"Ford\", line 12: " },
         }) {
        EvaluationContext context;
        context.triggerName = c.trigger;
        context.step = c.step;
        EXPECT_EQ(context.describePlace(), c.place);
    }
}
