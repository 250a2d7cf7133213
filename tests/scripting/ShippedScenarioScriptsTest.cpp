// The scripts of every shipped scenario but crossroads (which has its own test), loaded headless with
// the game: turns are started and ended by raising their events as the turn rules do. Each scenario ends
// by its own rules: the attacker holding its control point, a side with no unit left on the map, or the
// turn limit on score; the game ends once and the shared script logs its result once.
#include "components/AllegianceComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventManager.h"
#include "scripting/Script.h"
#include "scripting/ScriptState.h"
#include "scripting/ScriptedTurns.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace components;
using scripting::EventId;

namespace
{

constexpr uint32_t kControlPoint = 30;
constexpr uint32_t kNone = 0xFFFFFFFFu;

struct Scenario {
    const char* state;
    // The side that must take the control point, and the game turn at which the game ends on score.
    uint32_t attacker;
    int turnLimit;
    // The objective of each side, when the scenario shows one.
    std::vector<std::pair<uint32_t, uint32_t>> objectives;
};

const std::vector<Scenario> kScenarios = {
    { "data/scenarios/hill-112/state.json", 0, 8, { { 0, 40 }, { 1, 41 } } },
    { "data/campaigns/breakout/day1/state.json", 0, 8, { { 0, 40 }, { 1, 41 } } },
    { "data/campaigns/breakout/day2/state.json", 0, 10, { { 0, 40 }, { 1, 41 } } },
    { "data/campaigns/training/basics/state.json", 1, 8, { { 1, 41 } } },
};

class ShippedScenarioScriptsTest : public testing::Test
{
public:
    void SetUp() override
    {
        sample.events.subscribe(EventId::GameOver, this, [this] { ++gameOvers; });
    }
    void TearDown() override { sample.events.unsubscribe(EventId::GameOver, this); }

    void load(const Scenario& scenario)
    {
        ASSERT_TRUE(sample.headless.loadFile(
            testsupport::binaryDir().string() + "/" + scenario.state, scenario.state, true));
        ASSERT_NE(sample.events.getScriptHandler(), nullptr);
        ASSERT_TRUE(sample.entities.exists(kControlPoint));
        for (const auto& [side, objective] : scenario.objectives) {
            ASSERT_NE(sample.entities.peek<ObjectiveComponent>(objective), nullptr) << objective;
            EXPECT_EQ(sample.entities.peek<AllegianceComponent>(objective)->side, side);
        }
        gameOvers = 0;
        logCapture = std::make_unique<testsupport::LogCapture>();
        // The log's rings start empty with each game, so the games loaded before take no room in them.
        sample.gameLog.setKeptRecords(replay::GameLog::kKeptRecords);
        logStart = sample.gameLog.getEntries().size();
    }

    TurnCounterComponent& counter() { return *scripting::findTurnCounter(sample.entities); }

    // Turns of both sides until the game ends or the last turn has run; the last game turn reached.
    int playTurns(int lastTurn) { return scripttest::playScriptedTurns(sample.events, sample.entities, lastTurn); }

    // Takes every unit of the side off the map.
    void wipeOut(uint32_t side)
    {
        for (const auto& [id, component] : sample.entities.getComponents(ComponentType::HitPoints))
            if (const auto* allegiance = sample.entities.peek<AllegianceComponent>(id))
                if (allegiance->side == side)
                    if (auto* position = sample.entities.get<PositionComponent>(id))
                        position->x = -100.0f;
    }

    std::vector<std::string> endingTriggers() const
    {
        // The log may still hold the games loaded before.
        std::vector<std::string> names;
        const auto& entries = sample.gameLog.getEntries();
        for (size_t i = std::min(logStart, entries.size()); i < entries.size(); ++i)
            if (entries[i].eventType == "TriggerEndedGame")
                names.push_back(entries[i].triggerName);
        return names;
    }

    ObjectiveState objectiveOf(const Scenario& scenario, uint32_t side)
    {
        for (const auto& [owner, objective] : scenario.objectives)
            if (owner == side)
                return sample.entities.get<ObjectiveComponent>(objective)->state;
        return ObjectiveState::COUNT;
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    int gameOvers = 0;
    // What the scripts' "log" command wrote at info level since the load.
    std::unique_ptr<testsupport::LogCapture> logCapture;
    std::vector<std::string> loggedByScripts() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : logCapture->lines())
            if (line.rfind("info: Game over", 0) == 0)
                texts.push_back(line.substr(6));
        return texts;
    }
    size_t logStart = 0;
};

TEST_F(ShippedScenarioScriptsTest, EveryScenarioEndsByItsOwnRulesOnce)
{
    struct Case {
        const char* name;
        // Changes the scenario before play; the attacker is given.
        std::function<void(ShippedScenarioScriptsTest&, uint32_t)> prepare;
        // The trigger that ends the game ("" when each scenario names its own), the winner and the
        // last turn (0: the turn limit), from the attacker.
        std::function<std::string(uint32_t)> trigger;
        std::function<uint32_t(uint32_t)> winner;
        int turn;
    };
    // The trigger named after the side wiped out, the attacker or the defender (blue is side 0).
    const auto wipedOut = [](bool attackerIsWiped) {
        return [attackerIsWiped](uint32_t attacker) -> std::string {
            const uint32_t side = attackerIsWiped ? attacker : 1 - attacker;
            return side == 0 ? "Blue wiped out" : "Red wiped out";
        };
    };
    const std::vector<Case> cases = {
        { "the attacker holds the control point",
            [](ShippedScenarioScriptsTest& t, uint32_t attacker) {
                t.sample.entities.get<AllegianceComponent>(kControlPoint)->side = attacker;
            },
            [](uint32_t) { return ""; }, [](uint32_t attacker) { return attacker; }, 2 },
        { "the defender is wiped out",
            [](ShippedScenarioScriptsTest& t, uint32_t attacker) { t.wipeOut(1 - attacker); },
            wipedOut(false), [](uint32_t attacker) { return attacker; }, 1 },
        { "the attacker is wiped out",
            [](ShippedScenarioScriptsTest& t, uint32_t attacker) { t.wipeOut(attacker); }, wipedOut(true),
            [](uint32_t attacker) { return 1 - attacker; }, 1 },
        // Nobody moves: the defender, with more victory points on the map, wins on score at the limit.
        { "the turn limit",
            [](ShippedScenarioScriptsTest& t, uint32_t attacker) {
                t.sample.entities.get<AllegianceComponent>(kControlPoint)->side = 1 - attacker;
            },
            [](uint32_t) { return "Turn limit"; }, [](uint32_t attacker) { return 1 - attacker; }, 0 },
    };
    for (const Scenario& scenario : kScenarios)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(scenario.state) + ": " + c.name);
            load(scenario);
            c.prepare(*this, scenario.attacker);
            const int turn = playTurns(scenario.turnLimit + 5);
            EXPECT_EQ(counter().stage, TurnCounterStage::Over);
            EXPECT_EQ(turn, c.turn ? c.turn : scenario.turnLimit);
            const uint32_t winner = c.winner(scenario.attacker);
            EXPECT_EQ(counter().winner, winner);
            EXPECT_EQ(gameOvers, 1);
            const std::string trigger = c.trigger(scenario.attacker);
            const std::vector<std::string> ending = endingTriggers();
            ASSERT_EQ(ending.size(), 1u);
            if (!trigger.empty()) {
                EXPECT_EQ(ending.back(), trigger);
            }
            // The winner's objective is attained and the loser's failed, where the scenario shows them.
            for (uint32_t side : { 0u, 1u }) {
                const ObjectiveState state = objectiveOf(scenario, side);
                if (state != ObjectiveState::COUNT) {
                    EXPECT_EQ(state, side == winner ? ObjectiveState::Attained : ObjectiveState::Failed)
                        << "side " << side;
                }
            }
            // The shared script's result line, once.
            const std::vector<std::string> logged = loggedByScripts();
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_EQ(logged.front().rfind("Game over: ", 0), 0u) << logged.front();
            EXPECT_NE(winner, kNone);
        }
}

} // namespace
