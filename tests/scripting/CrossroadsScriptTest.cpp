// The crossroads scenario's own script, loaded headless with the game: turns are started and ended by
// raising their events as the turn rules do, and the script ends the game at its turn limit, once.
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "drawing/ScriptUISystem.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "scripting/Script.h"
#include "scripting/ScriptState.h"
#include "scripting/ScriptedTurns.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace components;
using scripting::EventId;

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";

class CrossroadsScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sample.headless.loadFile(
            testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
        ASSERT_NE(sample.events.getScriptHandler(), nullptr);
        sample.events.subscribe(EventId::GameOver, this, [this] { ++gameOvers; });
    }
    void TearDown() override { sample.events.unsubscribe(EventId::GameOver, this); }

    TurnCounterComponent& counter() { return *scripting::findTurnCounter(sample.entities); }

    // Turns of both sides until the game ends or the last turn has run; the last game turn reached.
    int playTurns(int lastTurn) { return scripttest::playScriptedTurns(sample.events, sample.entities, lastTurn); }

    std::vector<std::string> endingTriggers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : sample.gameLog.getEntries())
            if (entry.eventType == "TriggerEndedGame")
                names.push_back(entry.triggerName);
        return names;
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // The window commands of the game, which the headless graph leaves to the presentation.
    testsupport::WindowRig rig { sample.graph, sample.config };
    drawing::ScriptUISystem scriptUI { sample.entities, rig.windows, sample.commands };
    int gameOvers = 0;
    // The texts the scripts' "log" command wrote at info level.
    testsupport::LogCapture logCapture;
    std::vector<std::string> loggedByScripts() const
    {
        std::vector<std::string> texts;
        for (const std::string& line : logCapture.lines())
            if (line.rfind("info: Game over", 0) == 0)
                texts.push_back(line.substr(6));
        return texts;
    }
};

TEST_F(CrossroadsScriptTest, TheTurnLimitEndsTheGameOnce)
{
    EXPECT_EQ(playTurns(15), 10);
    EXPECT_EQ(counter().stage, TurnCounterStage::Over);
    // Nobody took a point or lost a unit; red's rear point 32, which cannot be taken, scores its
    // victory points for red alone, and red wins on score.
    const auto points
        = [this](uint32_t point) { return sample.entities.get<VictoryPointsComponent>(point)->value; };
    EXPECT_EQ(sample.entities.get<SideComponent>(0)->score, 0.0f);
    EXPECT_EQ(sample.entities.get<SideComponent>(1)->score, points(32));
    EXPECT_EQ(counter().winner, 1u);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(endingTriggers(), std::vector<std::string> { "Turn limit" });
    // The shared script's trigger on the game's end logs the result, once: red holds point 32 alone.
    EXPECT_EQ(loggedByScripts(), std::vector<std::string> { "Game over: side 1 holds more control points" });
    // Red's reinforcements arrived once, at turn 4.
    EXPECT_EQ(
        scripting::findScriptComponent(sample.entities)->variables["Reinforcements"]["arrived"].substr(0, 1),
        "1");
}

TEST_F(CrossroadsScriptTest, HoldingBothControlPointsWins)
{
    for (uint32_t point : { 30u, 31u })
        sample.entities.get<AllegianceComponent>(point)->side = 1;
    EXPECT_EQ(playTurns(15), 2);
    EXPECT_EQ(counter().winner, 1u);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(endingTriggers(), std::vector<std::string> { "Both control points" });
    EXPECT_EQ(sample.entities.get<ObjectiveComponent>(41)->state, ObjectiveState::Attained);
}

TEST_F(CrossroadsScriptTest, CapturesFollowTheSecondControlPoint)
{
    counter().stage = TurnCounterStage::Playing;
    struct Case {
        uint32_t holder;
        ObjectiveState state;
        const char* text;
    };
    for (const Case& c : { Case { 0, ObjectiveState::Failed, "Blue holds control point 31." },
             Case { 1, ObjectiveState::Blank, "Blue holds control point 31." },
             Case { 0xFFFFFFFFu, ObjectiveState::Blank, "Nobody holds control point 31." } }) {
        sample.entities.get<AllegianceComponent>(31)->side = c.holder;
        sample.events.raise(scripting::EventArgsUU(EventId::ControlPointCapture, 31, 20));
        EXPECT_EQ(sample.entities.get<ObjectiveComponent>(41)->state, c.state) << c.holder;
        EXPECT_EQ(scripting::findScriptComponent(sample.entities)
                      ->controls["objectives"]["c"][ScriptUIProperty::Text],
            c.text)
            << c.holder;
    }
    EXPECT_EQ(std::stod(scripting::findScriptComponent(sample.entities)->variables["Captures"]["count"]), 3);
}

TEST_F(CrossroadsScriptTest, RedsReinforcementsArriveOnTheMapAtTurnFour)
{
    std::vector<uint32_t> spawned;
    sample.events.subscribe(
        EventId::EntitySpawned, this, [&spawned](unsigned entity, unsigned) { spawned.push_back(entity); });
    playTurns(3);
    EXPECT_TRUE(spawned.empty());
    const int32_t countBefore = sample.entities.get<SideComponent>(1)->spawnedUnitCount;
    playTurns(4);
    sample.events.unsubscribe(EventId::EntitySpawned, this);

    // One squad at the bridge, one tank at the south-east road's entry point.
    ASSERT_EQ(spawned.size(), 2u);
    EXPECT_EQ(sample.entities.get<SideComponent>(1)->spawnedUnitCount, countBefore + 2);
    const staticmodel::World& world = *sample.graph.getWorld();
    logic::PositionInfo& positions = sample.graph.positionInfo;
    for (uint32_t unit : spawned) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(sample.entities.get<AllegianceComponent>(unit)->side, 1u);
        const int32_t hex = positions.getHexIndex(unit);
        ASSERT_GE(hex, 0);
        std::vector<uint32_t> here;
        positions.getEntitiesInHexIndex(hex, componentMask(ComponentType::BehaviourTree), here);
        EXPECT_NE(std::find(here.begin(), here.end(), unit), here.end());
    }
    const staticmodel::Area* bridge = world.getArea("objective-bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->hexIndexes.count(positions.getHexIndex(spawned[0])), 1u);
    const staticmodel::Hex* road = world.getHexAt({ 21.362f, 13.0f });
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(positions.getHexIndex(spawned[1]), road->getIndex());
}

} // namespace
