// The position index over the line-of-sight scenario's map: list order, the
// edge hexes of obstructions, units leaving the grid, heights and levels, the
// map-edge exit point, the neighbour queries and the Napoleonic stack.
#include "logic/PositionInfo.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "engine/Math.h"
#include "gamerules/LosScenarioFixture.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

using components::ComponentType;
using testsupport::LosScenario;

namespace
{

class PositionInfoTest : public ::testing::Test
{
protected:
    uint32_t place(uint32_t id, int32_t hexIndex, float z = 0.0f)
    {
        const engine::Vec2 centre = scenario.world().getHex(hexIndex)->getPosition();
        if (!entities().exists(id)) {
            EXPECT_TRUE(entities().createEntity(id, state::SpawnType::ScenarioStart));
        }
        entities().addComponent(std::make_unique<components::PositionComponent>(centre.x, centre.y, z), id);
        positions().invalidate();
        return id;
    }
    void addObstruction(uint32_t id, int facing, uint8_t edges)
    {
        auto obstruction = std::make_unique<components::ObstructionComponent>();
        obstruction->occupiedNeighbours = edges;
        entities().addComponent(std::move(obstruction), id);
        auto direction = std::make_unique<components::FacingComponent>();
        const engine::Vec2 v = staticmodel::vectorFromFacing(facing);
        direction->x = v.x;
        direction->y = v.y;
        entities().addComponent(std::move(direction), id);
        positions().invalidate();
    }
    std::vector<uint32_t> listed(int32_t hexIndex, uint64_t mask = 0)
    {
        std::vector<uint32_t> out;
        positions().getEntitiesInHexIndex(hexIndex, mask, out);
        return out;
    }
    state::EntityManager& entities() { return scenario.entities(); }
    logic::PositionInfo& positions() { return scenario.positions(); }

    LosScenario scenario;
};

// Open ground with no fixture entity on it or beside it.
const int32_t kOpen = LosScenario::hex(8, 3);

} // namespace

TEST_F(PositionInfoTest, ListsAreInAscendingIdOrderAndAppendToWhatTheyAreGiven)
{
    place(9, kOpen);
    place(4, kOpen);
    EXPECT_EQ(listed(kOpen), (std::vector<uint32_t> { 4, 9 }));
    std::vector<uint32_t> out { 77 };
    positions().getEntitiesInHex(scenario.world().getHex(kOpen), 0, out);
    EXPECT_EQ(out, (std::vector<uint32_t> { 77, 4, 9 }));
    // The mask picks the entities that have every type of it.
    entities().addComponent(std::make_unique<components::AllegianceComponent>(), 9);
    EXPECT_EQ(
        listed(kOpen, components::componentMask(ComponentType::Allegiance)), (std::vector<uint32_t> { 9 }));
    EXPECT_TRUE(positions().hexContainsEntity(kOpen, 4));
    EXPECT_FALSE(positions().hexContainsEntity(kOpen + 1, 4));
    EXPECT_TRUE(positions().hexHasEntityWith(kOpen, components::componentMask(ComponentType::Allegiance)));
    EXPECT_FALSE(positions().hexHasEntityWith(kOpen, components::componentMask(ComponentType::Vision)));
    // Indexes outside the map answer nothing.
    EXPECT_TRUE(listed(-1).empty());
    EXPECT_TRUE(listed(scenario.world().getHexCount()).empty());
    positions().getEntitiesInHex(nullptr, 0, out);
    EXPECT_EQ(out.size(), 3u);
}

TEST_F(PositionInfoTest, ObstructionsAreListedInTheEdgeHexesTheirMaskNames)
{
    const staticmodel::Hex& own = *scenario.world().getHex(kOpen);
    place(50, kOpen);
    // Facing 2, bit 0: the neighbour in direction 2 as well.
    addObstruction(50, 2, 0b000001);
    const int32_t across = own.getNeighbour(2)->getIndex();
    EXPECT_EQ(listed(across), (std::vector<uint32_t> { 50 }));
    for (int d : { 0, 1, 3, 4, 5 })
        EXPECT_TRUE(listed(own.getNeighbour(d)->getIndex()).empty()) << d;
    EXPECT_EQ(positions().findObstructionOwnerHex(own.getNeighbour(2)), kOpen);
    std::set<int32_t> occupied;
    EXPECT_TRUE(positions().collectOccupiedHexes(50, occupied));
    EXPECT_EQ(occupied, (std::set<int32_t> { kOpen, across }));

    // All six edges at a corner of the map: only the neighbours that exist.
    const int32_t corner = LosScenario::hex(0, 0);
    place(51, corner);
    addObstruction(51, 0, components::ObstructionComponent::kAllNeighbours);
    const staticmodel::Hex& cornerHex = *scenario.world().getHex(corner);
    std::set<int32_t> expected { corner };
    for (int d = 0; d < 6; ++d)
        if (const staticmodel::Hex* n = cornerHex.getNeighbour(d)) {
            expected.insert(n->getIndex());
            EXPECT_EQ(listed(n->getIndex()), (std::vector<uint32_t> { 51 })) << d;
        }
    EXPECT_EQ(expected.size(), 4u);
    occupied.clear();
    EXPECT_TRUE(positions().collectOccupiedHexes(51, occupied));
    EXPECT_EQ(occupied, expected);
    // An entity without edges owns no neighbour.
    EXPECT_EQ(positions().findObstructionOwnerHex(scenario.world().getHex(LosScenario::hex(4, 4))), -1);
    EXPECT_EQ(positions().findObstructionOwnerHex(nullptr), -1);
}

TEST_F(PositionInfoTest, AUnitMovedOffTheGridLeavesEveryList)
{
    place(60, kOpen);
    EXPECT_EQ(positions().getHexIndex(60), kOpen);
    entities().get<components::PositionComponent>(60)->x = -50.0f;
    positions().invalidate();
    EXPECT_EQ(positions().getHexIndex(60), -1);
    EXPECT_EQ(positions().getHex(60), nullptr);
    for (int32_t index = 0; index < scenario.world().getHexCount(); ++index)
        EXPECT_FALSE(positions().hexContainsEntity(index, 60)) << index;
    std::set<int32_t> occupied;
    EXPECT_FALSE(positions().collectOccupiedHexes(60, occupied));
    EXPECT_TRUE(occupied.empty());
    // Neither does an entity without a Position, nor one that does not exist.
    EXPECT_EQ(positions().getHexIndex(12345), -1);
    EXPECT_EQ(positions().getPosition2D(12345), engine::Vec2(0.0f, 0.0f));
}

TEST_F(PositionInfoTest, AirborneFromTwoTenthsAboveTheGround)
{
    // On the hill top the ground lies three levels up.
    const int32_t top = LosScenario::hex(2, 6);
    const engine::Vec2 centre = scenario.world().getHex(top)->getPosition();
    const float ground
        = staticmodel::getTerrainHeight(scenario.world().getHeightHelper(), true, centre.x, centre.y);
    EXPECT_EQ(ground, 3.0f * scenario.sampleMod().getHillHeight());
    place(70, top, ground + 0.2f);
    EXPECT_TRUE(positions().isAirborne(70));
    entities().get<components::PositionComponent>(70)->z = std::nextafter(ground + 0.2f, 0.0f);
    EXPECT_FALSE(positions().isAirborne(70));
    EXPECT_FALSE(positions().isAirborne(12345));
}

TEST_F(PositionInfoTest, LevelsRoundHalfToEven)
{
    const float hill = scenario.sampleMod().getHillHeight();
    struct Case {
        float levels;
        uint32_t level;
    };
    for (const Case& c : { Case { 2.5f, 2 }, Case { 3.5f, 4 }, Case { 0.49f, 0 }, Case { 1.51f, 2 } }) {
        place(80, kOpen, c.levels * hill);
        uint32_t level = 99;
        EXPECT_EQ(positions().getHexAndLevel(80, level), scenario.world().getHex(kOpen)) << c.levels;
        EXPECT_EQ(level, c.level) << c.levels;
        entities().removeComponent(80, ComponentType::Position);
    }
    uint32_t level = 99;
    EXPECT_EQ(positions().getHexAndLevel(80, level), nullptr);
    EXPECT_EQ(level, 0u);
}

TEST_F(PositionInfoTest, UnitsLeaveOnTheSideOfTheMapWhereTheirSideStands)
{
    const staticmodel::HexGrid& grid = scenario.world().getGrid();
    const engine::Vec2 low = grid.getMinCorner();
    const engine::Vec2 high = grid.getMaxCorner();
    const engine::Vec2 middle = (low + high) / 2.0f;
    // A side of its own whose only unit stands where the grid's centre lies.
    auto sideOf = [this](uint32_t id, uint32_t side) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities().addComponent(std::move(allegiance), id);
    };
    // A side of its own whose two units stand either side of the grid's centre,
    // so that their centroid is the centre: they leave northwards.
    place(90, LosScenario::hex(6, 4));
    sideOf(90, 7);
    place(93, LosScenario::hex(6, 5));
    sideOf(93, 7);
    const engine::Vec2 own = scenario.world().getHex(LosScenario::hex(6, 4))->getPosition();
    EXPECT_NEAR(
        (own.x + scenario.world().getHex(LosScenario::hex(6, 5))->getPosition().x) / 2.0f, middle.x, 1e-6f);
    const engine::Vec2 north = positions().getMapEdgeExitPoint(90);
    EXPECT_EQ(north.x, own.x);
    EXPECT_EQ(north.y, low.y - 0.5f);
    // Without a hex there is no exit.
    EXPECT_EQ(positions().getMapEdgeExitPoint(12345), engine::Vec2(-1.0f, -1.0f));
    // A side standing in the east leaves eastwards, clamped half a hex beyond the edge.
    place(91, LosScenario::hex(11, 4));
    sideOf(91, 8);
    place(92, LosScenario::hex(12, 5));
    sideOf(92, 8);
    const engine::Vec2 exit = positions().getMapEdgeExitPoint(91);
    EXPECT_EQ(exit.x, high.x + 0.5f);
    EXPECT_GT(exit.y, low.y - 0.5f);
    EXPECT_LT(exit.y, high.y + 0.5f);
}

TEST_F(PositionInfoTest, NeighbourQueries)
{
    // A corner hex has two neighbours; each holds one entity.
    const staticmodel::Hex& corner = *scenario.world().getHex(LosScenario::hex(12, 0));
    uint32_t id = 100;
    std::vector<uint32_t> expected;
    place(id, corner.getIndex());
    expected.push_back(id++);
    for (int d = 0; d < 6; ++d)
        if (const staticmodel::Hex* n = corner.getNeighbour(d)) {
            place(id, n->getIndex());
            expected.push_back(id++);
        }
    ASSERT_EQ(expected.size(), 3u);
    std::vector<uint32_t> out;
    positions().getEntitiesInHexAndNeighbours(&corner, 0, out);
    EXPECT_EQ(out, expected);
    out.clear();
    positions().getEntitiesInNeighbours(&corner, 0, out);
    EXPECT_EQ(out, std::vector<uint32_t>(expected.begin() + 1, expected.end()));
    std::set<uint32_t> set;
    positions().collectEntitiesInNeighbours(&corner, 0, set);
    EXPECT_EQ(set, std::set<uint32_t>(expected.begin() + 1, expected.end()));

    // The ring at distance two: twelve hexes around an inland hex.
    const staticmodel::Hex& inland = *scenario.world().getHex(LosScenario::hex(8, 4));
    uint32_t next = 200;
    std::set<uint32_t> ring;
    for (int32_t index = 0; index < scenario.world().getHexCount(); ++index) {
        const int32_t distance = inland.distanceTo(scenario.world().getHex(index));
        if (distance == 2)
            ring.insert(place(next++, index));
        else if (distance == 1 || distance == 3)
            place(next++, index);
    }
    EXPECT_EQ(ring.size(), 12u);
    set.clear();
    positions().collectEntitiesAtDistanceTwo(&inland, 0, set);
    EXPECT_EQ(set, ring);
}

TEST_F(PositionInfoTest, NapoleonicStackReportsTheLastUnitOfEachSlot)
{
    auto unit = [this](uint32_t id, staticmodel::NapoleonicTroopType troop, bool leader) {
        place(id, kOpen);
        entities().addComponent(std::make_unique<components::AllegianceComponent>(), id);
        entities().addComponent(std::make_unique<components::BehaviourTreeComponent>(), id);
        auto defence = std::make_unique<components::NapoleonicDefenceComponent>();
        defence->troopType = troop;
        entities().addComponent(std::move(defence), id);
        if (leader) {
            auto quality = std::make_unique<components::QualityComponent>();
            quality->leader = true;
            entities().addComponent(std::move(quality), id);
        }
    };
    using Troop = staticmodel::NapoleonicTroopType;
    EXPECT_TRUE(positions().getNapoleonicStackInfo(kOpen).isEmpty());
    EXPECT_EQ(positions().getNapoleonicStackInfo(kOpen).lastClass, logic::NapoleonicStackInfo::NoClass);
    unit(300, Troop::Infantry, false);
    unit(301, Troop::Infantry, true);
    // Not a unit of the stack: no behaviour tree.
    place(302, kOpen);
    logic::NapoleonicStackInfo info = positions().getNapoleonicStackInfo(kOpen);
    EXPECT_EQ(info.infantryOrCavalry, 300u);
    EXPECT_EQ(info.leader, 301u);
    EXPECT_EQ(info.lastClass, logic::NapoleonicStackInfo::Leader);
    EXPECT_EQ(info.units, (std::vector<uint32_t> { 300, 301 }));
    // A later unit of a slot replaces the earlier one and sets the class.
    unit(303, Troop::Lancers, false);
    unit(304, Troop::Wagons, false);
    unit(305, Troop::Artillery, false);
    info = positions().getNapoleonicStackInfo(kOpen);
    EXPECT_EQ(info.infantryOrCavalry, 303u);
    EXPECT_EQ(info.artillery, 305u);
    EXPECT_EQ(info.lastClass, logic::NapoleonicStackInfo::Artillery);
    EXPECT_EQ(info.units.size(), 5u);
}

TEST_F(PositionInfoTest, WithoutAWorldNothingIsListedUntilTheNextOne)
{
    place(400, kOpen);
    EXPECT_EQ(listed(kOpen).size(), 1u);
    positions().clearWorld();
    EXPECT_TRUE(listed(kOpen).empty());
    EXPECT_EQ(positions().getHexIndex(400), -1);
    EXPECT_FALSE(positions().hexHasEntityWith(kOpen, 0));
    positions().setWorld(scenario.world());
    EXPECT_EQ(listed(kOpen), (std::vector<uint32_t> { 400 }));
    // A reload of the state on the same world: rebuilt from the entities as they are now.
    entities().destroyEntity(400, state::RemovalReason::Destroyed);
    positions().reset();
    EXPECT_TRUE(listed(kOpen).empty());
}

// A step that moves a few units asks for a refresh instead of a rebuild: the lists
// then hold what a rebuild would give, for units moved to other hexes, within
// their hex, off the grid and back, and for an obstruction that only turns.
// Until the refresh, the lists answer as they were built.
TEST_F(PositionInfoTest, ARefreshAfterMovesListsWhatARebuildWould)
{
    const int32_t hexCount = scenario.world().getHexCount();
    std::vector<uint32_t> units;
    for (uint32_t id = 100; id < 112; ++id)
        units.push_back(place(id, (static_cast<int32_t>(id) * 7) % hexCount));
    place(90, kOpen);
    auto everyList = [&] {
        std::vector<std::vector<uint32_t>> lists;
        for (int32_t index = 0; index < hexCount; ++index)
            lists.push_back(listed(index));
        return lists;
    };
    everyList();
    uint32_t seed = 12345u;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 40; ++round) {
        const auto before = everyList();
        for (int moved = 0; moved < 3; ++moved) {
            const uint32_t id = units[next() % units.size()];
            auto* at = entities().get<components::PositionComponent>(id);
            if (next() % 8 == 0) {
                at->x = -50.0f;
            } else {
                const auto hex = static_cast<int32_t>(next() % static_cast<uint32_t>(hexCount));
                const engine::Vec2 centre = scenario.world().getHex(hex)->getPosition();
                // Now and then only a nudge within the hex it stands in.
                at->x = next() % 4 == 0 ? at->x + 0.01f : centre.x;
                at->y = next() % 4 == 0 ? at->y : centre.y;
            }
        }
        ASSERT_EQ(everyList(), before) << "round " << round << ": answered before the refresh";
        positions().refreshMoved();
        const auto refreshed = everyList();
        positions().invalidate();
        ASSERT_EQ(refreshed, everyList()) << "round " << round;
    }

    // An obstruction covering an edge hex follows its facing, moved or not.
    const staticmodel::Hex& own = *scenario.world().getHex(kOpen);
    addObstruction(90, 2, 0b000001);
    EXPECT_EQ(listed(own.getNeighbour(2)->getIndex()), (std::vector<uint32_t> { 90 }));
    auto* facing = entities().get<components::FacingComponent>(90);
    const engine::Vec2 turned = staticmodel::vectorFromFacing(4);
    facing->x = turned.x;
    facing->y = turned.y;
    positions().refreshMoved();
    EXPECT_TRUE(listed(own.getNeighbour(2)->getIndex()).empty());
    EXPECT_EQ(listed(own.getNeighbour(4)->getIndex()), (std::vector<uint32_t> { 90 }));
}
