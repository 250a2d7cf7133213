// Which enemy aircraft a side sees on the "los" scenario: the sight range of
// the turn against the viewers' own, ground units, sides without viewers,
// recomputation after a move, and both line-of-sight rules.
#include "gamerules/VisionInfo.h"

#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/LosScenarioFixture.h"

#include <gtest/gtest.h>

using components::ComponentType;
using scripting::EventId;
using testsupport::LosScenario;

namespace
{

// Viewer 10 (r 8, at the west end of the bottom row) of side 0, with unit 11
// on the hill that has no Vision; red aircraft 20 (six hexes east of 10) and
// 21 (twelve), red ground unit 22.
constexpr uint32_t kBlueSide = 0;
constexpr uint32_t kRedSide = 1;

components::TurnCounterComponent& turnCounter(LosScenario& scenario)
{
    const auto& counters = scenario.entities().getComponents(ComponentType::TurnCounter);
    return static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
}

class VisionInfoTest : public ::testing::Test
{
protected:
    void TearDown() override { gamerules::emptyLineOfSightRulePool(); }
};

} // namespace

TEST_F(VisionInfoTest, TheTurnsSightRangeLimitsTheViewersOwn)
{
    for (const char* variant : { "", "mod-3d.json" }) {
        LosScenario scenario(variant);
        logic::VisionInfo vision(
            scenario.entities(), scenario.positions(), scenario.sampleMod(), scenario.events());
        // Vision takes the rule kind from the mod it is given; the variant decides here.
        logic::VisionInfo variantVision(
            scenario.entities(), scenario.positions(), scenario.mod(), scenario.events());
        for (logic::VisionInfo* v : { &vision, &variantVision }) {
            v->setWorld(scenario.world());
            EXPECT_EQ(turnCounter(scenario).fogOfWarSightRange, 5);
            EXPECT_FALSE(v->canSeeEntity(kBlueSide, 20)) << variant;
            turnCounter(scenario).fogOfWarSightRange = 6;
            // The answer is kept until something changes; a reload forgets it.
            EXPECT_FALSE(v->canSeeEntity(kBlueSide, 20)) << variant;
            v->reset();
            EXPECT_TRUE(v->canSeeEntity(kBlueSide, 20)) << variant;
            EXPECT_FALSE(v->canSeeEntity(kBlueSide, 21)) << variant;
            // Ground units are judged by the fog of war, never here.
            EXPECT_FALSE(v->canSeeEntity(kBlueSide, 22)) << variant;
            // Only side entities view.
            EXPECT_FALSE(v->canSeeEntity(10, 20)) << variant;
            turnCounter(scenario).fogOfWarSightRange = 5;
            v->reset();
        }
    }
}

TEST_F(VisionInfoTest, AMoveIsSeenAtTheNextQuestion)
{
    LosScenario scenario;
    turnCounter(scenario).fogOfWarSightRange = 8;
    logic::VisionInfo vision(
        scenario.entities(), scenario.positions(), scenario.sampleMod(), scenario.events());
    vision.setWorld(scenario.world());
    EXPECT_FALSE(vision.canSeeEntity(kBlueSide, 21));
    // Aircraft 21 flies to eight hexes east of viewer 10.
    const engine::Vec2 centre = scenario.world().getHex(LosScenario::hex(8, 9))->getPosition();
    auto* position = scenario.entities().get<components::PositionComponent>(21);
    position->x = centre.x;
    scenario.positions().invalidate();
    scenario.events().raise(
        scripting::EventArgsUII(EventId::ChangeHexes, 21, LosScenario::hex(12, 9), LosScenario::hex(8, 9)));
    EXPECT_TRUE(vision.canSeeEntity(kBlueSide, 21));
    // Red has no viewers at all: it sees nothing, though blue has no aircraft anyway.
    EXPECT_FALSE(vision.canSeeEntity(kRedSide, 10));
}

TEST_F(VisionInfoTest, ViewersWithoutVisionSeeNothing)
{
    LosScenario scenario;
    turnCounter(scenario).fogOfWarSightRange = 8;
    scenario.entities().removeComponent(10, ComponentType::Vision);
    logic::VisionInfo vision(
        scenario.entities(), scenario.positions(), scenario.sampleMod(), scenario.events());
    vision.setWorld(scenario.world());
    EXPECT_FALSE(vision.canSeeEntity(kBlueSide, 20));
    vision.clearWorld();
    EXPECT_FALSE(vision.canSeeEntity(kBlueSide, 20));
}

TEST_F(VisionInfoTest, AVisionInfoThatIsGoneNoLongerListens)
{
    LosScenario scenario;
    {
        logic::VisionInfo first(
            scenario.entities(), scenario.positions(), scenario.sampleMod(), scenario.events());
        first.setWorld(scenario.world());
        EXPECT_FALSE(first.canSeeEntity(kBlueSide, 20));
    }
    logic::VisionInfo second(
        scenario.entities(), scenario.positions(), scenario.sampleMod(), scenario.events());
    second.setWorld(scenario.world());
    // Would reach the destroyed one if it had stayed subscribed.
    scenario.events().raise(scripting::EventArgsUU(EventId::EntitySpawned, 20, 0));
    scenario.events().raise(scripting::EventArgsU(EventId::ChangeSides, 20));
    scenario.events().raise(scripting::EventArgsUII(EventId::ChangeHexes, 20, 0, 1));
    EXPECT_FALSE(second.canSeeEntity(kBlueSide, 20));
}

TEST_F(VisionInfoTest, AnswersDoNotDependOnTheOrderOfQuestions)
{
    // Two scenarios, the same questions in opposite orders, rules shared through the pool.
    LosScenario a;
    LosScenario b;
    for (LosScenario* s : { &a, &b })
        turnCounter(*s).fogOfWarSightRange = 8;
    logic::VisionInfo visionA(a.entities(), a.positions(), a.sampleMod(), a.events());
    logic::VisionInfo visionB(b.entities(), b.positions(), b.sampleMod(), b.events());
    visionA.setWorld(a.world());
    visionB.setWorld(b.world());
    const std::vector<std::pair<uint32_t, uint32_t>> questions
        = { { kBlueSide, 20 }, { kBlueSide, 21 }, { kRedSide, 10 }, { kBlueSide, 22 }, { kRedSide, 11 } };
    std::vector<bool> forward;
    for (const auto& [side, entity] : questions)
        forward.push_back(visionA.canSeeEntity(side, entity));
    std::vector<bool> backward(questions.size());
    for (size_t i = questions.size(); i-- > 0;)
        backward[i] = visionB.canSeeEntity(questions[i].first, questions[i].second);
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(forward[0]);
}
