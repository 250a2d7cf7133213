// The crossroads river is crossed only at its bridge (hex 150, a water hex with road sides east and
// west): every land unit of the scenario steps onto it and off it along the road, never from or to the
// banks beside it, and the computer players' regions join both halves of the map through it.
#include "ai/HexRegionPartition.h"
#include "ai/LongDistanceHexPathPool.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "gamerules/MovementAbility.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using gamerules::MovePermission;

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
constexpr int32_t kBridge = 150;
// The road's hexes on either bank, west and east of the bridge.
constexpr int32_t kWestRoad = 149;
constexpr int32_t kEastRoad = 151;
// A land unit of each kind: blue's rifle squad, tank and truck, red's rifle squad and tank.
constexpr uint32_t kUnits[] = { 10, 14, 16, 20, 23 };

class CrossroadsBridgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sample.headless.loadFile(
            testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
        world = sample.graph.getWorld();
        ASSERT_NE(world, nullptr);
        const staticmodel::Hex* bridge = world->getHex(kBridge);
        ASSERT_NE(bridge, nullptr);
        ASSERT_EQ(bridge->getTerrainIndex(), 2) << "the bridge's hex is water";
        ASSERT_EQ(bridge->getNeighbour(4)->getIndex(), kWestRoad);
        ASSERT_EQ(bridge->getNeighbour(1)->getIndex(), kEastRoad);
    }

    gamerules::MoverRecord mover(uint32_t unit) const
    {
        gamerules::MoverRecord record;
        record.side = sample.entities.peek<components::AllegianceComponent>(unit)->side;
        record.sideRecord = sample.entities.peek<components::SideComponent>(record.side);
        record.interpenetrationType
            = sample.entities.peek<components::ObstructionComponent>(unit)->interpenetrationType;
        return record;
    }

    const gamerules::MovementAbility& ability(uint32_t unit) const
    {
        return *sample.entities.peek<components::MobilityComponent>(unit)->movementAbility;
    }

    MovePermission step(uint32_t unit, int32_t from, int32_t to) const
    {
        gamerules::MoveKind kind = gamerules::MoveKind::Normal;
        const int facing = world->getHex(from)->getFacingTowards(world->getHex(to));
        return ability(unit).evaluateMove(mover(unit), from, to, *world, facing, kind);
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    const staticmodel::World* world = nullptr;
};

TEST_F(CrossroadsBridgeTest, LandUnitsCrossOnlyAlongTheRoad)
{
    const staticmodel::Hex* bridge = world->getHex(kBridge);
    for (uint32_t unit : kUnits) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        ASSERT_EQ(ability(unit).getKind(), components::MovementAbilityType::Land);
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* bank = bridge->getNeighbour(direction);
            ASSERT_NE(bank, nullptr);
            const bool road = bank->getIndex() == kWestRoad || bank->getIndex() == kEastRoad;
            SCOPED_TRACE("bank hex " + std::to_string(bank->getIndex()));
            // Onto the bridge and off it again: along the road only.
            EXPECT_EQ(step(unit, bank->getIndex(), kBridge) != MovePermission::Blocked, road);
            EXPECT_EQ(step(unit, kBridge, bank->getIndex()) != MovePermission::Blocked, road);
        }
    }
}

TEST_F(CrossroadsBridgeTest, TheRegionsOfEveryLandUnitJoinBothBanks)
{
    ai::LongDistanceHexPathPool pool;
    // The ends of the road at the map's west and east edges.
    const int32_t westEdge = 140;
    const int32_t eastEdge = 159;
    for (uint32_t unit : kUnits) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        const ai::HexRegionPartition regions(
            ability(unit), mover(unit).interpenetrationType, nullptr, *world, pool);
        EXPECT_GE(regions.getRegion(westEdge), 0);
        EXPECT_EQ(regions.getRegion(eastEdge), regions.getRegion(westEdge));
        EXPECT_EQ(regions.getRegion(kBridge), regions.getRegion(westEdge));
        EXPECT_TRUE(regions.isSameRegion(westEdge, eastEdge));
    }
}

} // namespace
