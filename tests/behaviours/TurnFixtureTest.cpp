// The turn counter's tree over a loaded game: the start rolls the first side's
// action points, and the morale rule's order block outlives a save and load.
#include "app/HeadlessSimulation.h"
#include "components/ActionPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/EndTurnOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// The path is relative and rootTurnFixture() supplies the folder in front of it, so the tests find
// their data under the binary directory.
const std::string kCrossroadsTurnFixture = "data/scenarios/crossroads/state.json";

std::string rootTurnFixture()
{
    return testsupport::binaryDir().string() + "/";
}

bool load(app::HeadlessSimulation& sim, const std::string& text)
{
    // A failed parse returns before scenarioLoaded runs, so the systems are never told of a
    // half-read game.
    if (!sim.loadText(text, "action-points.json", kCrossroadsTurnFixture, rootTurnFixture() + "data/scenarios/crossroads/", false))
        return false;
    sim.objects().systemManager.scenarioLoaded(*sim.objects().getWorld(), nullptr);
    return true;
}

uint32_t counterEntityTurnFixture(app::HeadlessSimulation& sim)
{
    // The first entry is taken without a check for an empty map, so a game with a turn counter
    // must be loaded before this is called.
    return sim.entities().getComponents(components::ComponentType::TurnCounter).begin()->first;
}

} // namespace

TEST(TurnFixtureTest, TheStartRollsTheFirstSidesPointsAndTheMoraleBlockIsSaved)
{
    app::HeadlessSimulation sim(rootTurnFixture());
    ASSERT_TRUE(load(sim, testsupport::readFile(testsupport::fixturePath("turns/action-points.json"))));
    // The simulation's die and the shadow die start from the same state, so the shadow's D3
    // foretells the simulation's. This holds only while the action point roll is the first draw
    // the update makes from that die.
    sim.die().setStateText("777");
    gamerules::Die shadow;
    shadow.setStateText("777");
    const int32_t roll = shadow.rollD3();

    sim.objects().systemManager.update(false, 1.0f / 6.0f);
    const uint32_t counter = counterEntityTurnFixture(sim);
    ASSERT_EQ(sim.entities().get<components::TurnCounterComponent>(counter)->stage,
        components::TurnCounterStage::Playing);
    EXPECT_EQ(sim.entities().get<components::ActionPointsComponent>(5)->points, roll)
        << "4 less 6 leaves only the D3";
    EXPECT_EQ(sim.entities().get<components::ActionPointsComponent>(6)->points, 9) << "not the second side";

    // The order is dispatched between two updates: the first brings the counter to Playing, and
    // the second is the one after which side 1 is phasing.
    ASSERT_TRUE(
        sim.objects().orderDispatcher.dispatchNow(std::make_shared<orders::EndTurnOrder>(counter), 0, 0));
    sim.objects().systemManager.update(false, 1.0f / 6.0f);
    ASSERT_EQ(sim.entities().get<components::TurnCounterComponent>(counter)->phasingSide, 1u);
    const auto* blocked = sim.entities().get<components::MoralePointsComponent>(10);
    EXPECT_EQ(blocked->current, 1u);
    EXPECT_TRUE(blocked->rallied);
    EXPECT_FALSE(sim.entities().get<components::MoralePointsComponent>(20)->rallied)
        << "only the ending side";

    app::HeadlessSimulation reloaded(rootTurnFixture());
    ASSERT_TRUE(load(reloaded, sim.writeText()));
    EXPECT_TRUE(reloaded.entities().get<components::MoralePointsComponent>(10)->rallied)
        << "the block survives the save and load";
    // The die's state is copied over before the hashes are compared, so a mismatch points to the
    // saved game and not to the dice.
    reloaded.die().setStateText(sim.die().getStateText());
    EXPECT_EQ(reloaded.stateHash(), sim.stateHash());
}
