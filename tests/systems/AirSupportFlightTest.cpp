// The crossroads' air support, once it has come onto the map, flies where it is
// ordered: its data make it the sample bomber, which flies its moves and bombs.
#include "app/HeadlessSimulation.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
constexpr uint32_t kAircraft = 90;
constexpr uint32_t kBlue = 0;

} // namespace

TEST(AirSupportFlight, TheCrossroadsAircraftFliesToTheHexItIsOrderedTo)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
    app::SimulationObjects& graph = sim.objects();
    graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
    const staticmodel::World& world = *graph.getWorld();

    const auto* tree = sim.entities().get<components::BehaviourTreeComponent>(kAircraft);
    ASSERT_TRUE(tree && tree->tree);
    EXPECT_EQ(tree->tree->getName(), "bomber");
    const auto* mobility = sim.entities().get<components::MobilityComponent>(kAircraft);
    ASSERT_NE(mobility, nullptr);
    EXPECT_EQ(mobility->getMovementAbilityType(), components::MovementAbilityType::Air);

    // It waits off the map; its arrival puts it on the centre of an edge hex.
    ASSERT_EQ(graph.positionInfo.getHex(kAircraft), nullptr);
    const staticmodel::Hex* entry = world.getHex(world.getColumns() * 3);
    ASSERT_NE(entry, nullptr);
    auto* position = sim.entities().get<components::PositionComponent>(kAircraft);
    position->x = entry->getPosition().x;
    position->y = entry->getPosition().y;
    graph.positionInfo.invalidate();
    ASSERT_EQ(graph.positionInfo.getHexIndex(kAircraft), entry->getIndex());

    // Four hexes east along the row.
    const staticmodel::Hex* to = entry;
    for (int i = 0; i < 4 && to; ++i)
        to = world.getHex(to->getIndex() + 1);
    ASSERT_NE(to, nullptr);

    testsupport::LogCapture log;
    ASSERT_TRUE(graph.orderDispatcher.dispatchNow(
        std::make_shared<orders::MoveOrder>(kAircraft, static_cast<uint32_t>(to->getIndex())), kBlue, 0));
    for (int step = 0; step < 600 && graph.positionInfo.getHexIndex(kAircraft) != to->getIndex(); ++step)
        graph.systemManager.update(false, 1.0f / 6.0f);
    // Let it settle once there.
    for (int step = 0; step < 120; ++step)
        graph.systemManager.update(false, 1.0f / 6.0f);

    EXPECT_EQ(graph.positionInfo.getHexIndex(kAircraft), to->getIndex());
    EXPECT_FALSE(log.contains("Not all necessary components")) << log.lines().front();
    EXPECT_FALSE(log.contains("Action duration limit")) << "the flight ended by itself";
    EXPECT_NE(sim.entities().get<components::MobilityComponent>(kAircraft)->movedThisTurn,
        components::MovedThisTurn::No);
}
