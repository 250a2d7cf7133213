// Region partitions over the "movement" scenario: land and sea regions around the
// island, reachability from a hex in no region, an avoided area that splits the
// land, and the shared cache's keys.
#include "ai/HexRegionPartition.h"
#include "ai/SharedAICache.h"

#include "ai/ScriptedMovementAbility.h"
#include "gamerules/MovementScenario.h"
#include "logic/RulesFixture.h"
#include "staticmodel/Area.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace
{

using testsupport::MovementScenario;

// The regions by a plain breadth-first fill: seeds in hex order, each region
// taking the hexes that no earlier region holds and that the mover reaches
// through such hexes, never stepping into the avoided area.
std::vector<int32_t> plainRegions(const gamerules::MovementAbility& ability,
    const staticmodel::InterpenetrationType* type, const staticmodel::Area* avoid,
    const staticmodel::World& world)
{
    using gamerules::MovePermission;
    // A value of -1 means no region; a hex that is neither accepted as a seed nor reached by a
    // fill keeps it to the end.
    std::vector<int32_t> regions(static_cast<size_t>(world.getHexCount()), -1);
    int32_t count = 0;
    for (int32_t seed = 0; seed < world.getHexCount(); ++seed) {
        // With -1 in place of a starting hex the seed is judged on its own, not as a step from a
        // neighbour. A pass-through hex may not start a region, yet the fill below can still enter
        // it, because there the only permission that refuses a step is Blocked.
        const MovePermission standing = ability.evaluateTerrainStep(type, -1, seed, world, false, nullptr);
        if (regions[static_cast<size_t>(seed)] >= 0 || standing == MovePermission::Blocked
            || standing == MovePermission::PassThroughOnly)
            continue;
        regions[static_cast<size_t>(seed)] = count;
        // A hex is numbered when it is queued, not when it is taken out, so it enters the queue at
        // most once and the loop ends.
        std::deque<int32_t> queue { seed };
        while (!queue.empty()) {
            const int32_t from = queue.front();
            queue.pop_front();
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* next = world.getHex(from)->getNeighbour(direction);
                // Avoidance is tested on the hex stepped into, not on the seed. An avoided hex can
                // therefore start a region and spread into free hexes outside the area, but two
                // avoided hexes never share one. The step is judged in its own direction, so a
                // region holds what its seed reaches, not what reaches the seed.
                if (!next || regions[static_cast<size_t>(next->getIndex())] >= 0
                    || (avoid && avoid->hexIndexes.count(next->getIndex()))
                    || ability.evaluateTerrainStep(type, from, next->getIndex(), world, false, nullptr)
                        == MovePermission::Blocked)
                    continue;
                regions[static_cast<size_t>(next->getIndex())] = count;
                queue.push_back(next->getIndex());
            }
        }
        // Refused seeds leave the loop body before this point, so the numbers run from 0 without
        // gaps, in the order of the seeds.
        ++count;
    }
    return regions;
}

// Puts a partition into the form plainRegions returns, indexed by hex with -1 for none, so that
// one vector comparison checks the numbering as well as the grouping.
std::vector<int32_t> regionsOf(const ai::HexRegionPartition& partition, int32_t hexCount)
{
    std::vector<int32_t> regions;
    for (int32_t hex = 0; hex < hexCount; ++hex)
        regions.push_back(partition.getRegion(hex));
    return regions;
}

int32_t hex(int32_t column, int32_t row)
{
    return MovementScenario::hex(column, row);
}

// GoogleTest constructs a new fixture for each test, so a test that unloads the world leaves the
// scenario of the others untouched.
class HexRegionPartitionTest : public ::testing::Test
{
protected:
    // An empty type name stands for a mover without a type and becomes null. Partitions built here
    // share the fixture's one pool, so each build also depends on the one before it having
    // released the pool.
    ai::HexRegionPartition build(const gamerules::MovementAbility& ability, const std::string& type,
        const staticmodel::Area* avoid = nullptr)
    {
        return ai::HexRegionPartition(
            ability, type.empty() ? nullptr : scenario.type(type), avoid, scenario.world(), pool);
    }

    MovementScenario scenario;
    ai::LongDistanceHexPathPool pool;
};

TEST_F(HexRegionPartitionTest, TheIslandIsItsOwnLandRegionAndTheSeaAroundItOneSeaRegion)
{
    const ai::HexRegionPartition land = build(scenario.graph().landMovement, "infantry");
    const ai::HexRegionPartition sea = build(scenario.graph().seaMovement, "ship");
    const int32_t mainland[] = { hex(0, 0), hex(10, 0), hex(10, 11), hex(4, 5), hex(8, 3), hex(9, 3) };
    const int32_t island[] = { hex(13, 5), hex(14, 5), hex(13, 6), hex(14, 6) };
    const int32_t water[] = { hex(11, 0), hex(15, 11), hex(12, 5), hex(15, 6), hex(13, 4), hex(14, 7) };

    // Both orders of each pair are asked, and each hex against itself, because isSameRegion is not
    // symmetric once a hex without a region is involved.
    for (int32_t a : mainland)
        for (int32_t b : mainland)
            EXPECT_TRUE(land.isSameRegion(a, b)) << a << " " << b;
    for (int32_t a : island) {
        EXPECT_TRUE(land.isSameRegion(a, hex(13, 5))) << a;
        EXPECT_FALSE(land.isSameRegion(a, hex(0, 0))) << a;
        EXPECT_FALSE(land.isSameRegion(hex(0, 0), a)) << a;
        EXPECT_EQ(sea.getRegion(a), -1) << a;
    }
    EXPECT_NE(land.getRegion(hex(13, 5)), land.getRegion(hex(0, 0)));
    for (int32_t a : water) {
        EXPECT_EQ(land.getRegion(a), -1) << a;
        EXPECT_TRUE(sea.isSameRegion(a, hex(12, 0))) << a;
    }
    // The lone water hex inland is a sea of its own; land has no sea region.
    EXPECT_GE(sea.getRegion(hex(3, 9)), 0);
    EXPECT_FALSE(sea.isSameRegion(hex(3, 9), hex(12, 0)));
    EXPECT_EQ(sea.getRegion(hex(0, 0)), -1);
    // Regions are numbered in the order of their first hex.
    EXPECT_EQ(land.getRegion(hex(0, 0)), 0);
    // The outer sea gets number 0 because (11, 0) comes before the inland water hex (3, 9) in hex
    // order.
    EXPECT_EQ(sea.getRegion(hex(11, 0)), 0);
    // Land counts the mainland and the island; the sea counts the outer water and the lone inland
    // hex.
    EXPECT_EQ(land.getRegionCount(), 2);
    EXPECT_EQ(sea.getRegionCount(), 2);
}

// The question is directed. From a hex in no region the answer is true for a target in some
// region, while from inside a region it is true for that region alone.
TEST_F(HexRegionPartitionTest, FromNoRegionEveryRegionCountsAsReachableButNotTheOtherWayRound)
{
    const ai::HexRegionPartition land = build(scenario.graph().landMovement, "infantry");
    const int32_t water = hex(12, 0);
    const int32_t ground = hex(0, 0);
    ASSERT_EQ(land.getRegion(water), -1);
    ASSERT_EQ(land.getRegion(ground), 0);
    EXPECT_TRUE(land.isSameRegion(water, ground));
    EXPECT_TRUE(land.isSameRegion(water, hex(13, 5)));
    EXPECT_FALSE(land.isSameRegion(ground, water));
    // Both hexes hold -1, so comparing region numbers alone would wrongly answer true here.
    EXPECT_FALSE(land.isSameRegion(water, hex(12, 1))) << "no region to reach";
    // The indexes -1 and count lie just outside the map. They must not pass for hexes in no
    // region, or the pairs starting from them would answer true for the ground hex.
    const int32_t count = scenario.world().getHexCount();
    for (const auto& [a, b] : { std::pair { -1, ground }, std::pair { ground, -1 },
             std::pair { count, ground }, std::pair { ground, count } })
        EXPECT_FALSE(land.isSameRegion(a, b)) << a << " " << b;
}

TEST_F(HexRegionPartitionTest, AnAvoidedAreaSplitsTheRegionsItJoins)
{
    const staticmodel::Area* ridge = scenario.world().getArea("ridge");
    ASSERT_NE(ridge, nullptr);
    const ai::HexRegionPartition whole = build(scenario.graph().landMovement, "infantry");
    const ai::HexRegionPartition split = build(scenario.graph().landMovement, "infantry", ridge);
    const int32_t west = hex(0, 0);
    const int32_t east = hex(10, 11);
    EXPECT_TRUE(whole.isSameRegion(west, east));
    // The split is asked in both directions, since a false answer one way does not by itself prove
    // the other.
    EXPECT_FALSE(split.isSameRegion(west, east));
    EXPECT_FALSE(split.isSameRegion(east, west));
    // The samples reach from row 11 on the west side to row 0 on the east, so each half has to
    // hold together along the ridge and not just near its first hex.
    EXPECT_TRUE(split.isSameRegion(west, hex(4, 11)));
    EXPECT_TRUE(split.isSameRegion(east, hex(6, 0)));
    // The area's own hexes stand apart too, neither west nor east.
    EXPECT_GE(split.getRegion(hex(5, 4)), 0);
    // An avoided hex is closed to steps, not to standing, which is why it has a region at all
    // instead of -1.
    EXPECT_FALSE(split.isSameRegion(hex(5, 4), west));
    EXPECT_FALSE(split.isSameRegion(hex(5, 4), east));
}

TEST_F(HexRegionPartitionTest, AWallAVehicleCannotCrossDoesNotSplitAnOpenMap)
{
    // The wall closes one side of (7, 8) to vehicles; the hex is still reached around it.
    const ai::HexRegionPartition vehicles = build(scenario.graph().landMovement, "vehicle");
    EXPECT_TRUE(vehicles.isSameRegion(hex(6, 8), hex(7, 8)));
    // The air knows no terrain.
    const ai::HexRegionPartition air = build(scenario.graph().airMovement, "aircraft");
    // Hex (13, 5) lies on the island, which a land mover cannot reach from (0, 0).
    EXPECT_TRUE(air.isSameRegion(hex(0, 0), hex(13, 5)));
    EXPECT_EQ(air.getRegionCount(), 1);
}

TEST_F(HexRegionPartitionTest, EveryMoverOfTheScenarioGetsThePlainBreadthFirstRegions)
{
    const staticmodel::Area* ridge = scenario.world().getArea("ridge");
    auto& graph = scenario.graph();
    const gamerules::MovementAbility* abilities[]
        = { &graph.landMovement, &graph.seaMovement, &graph.airMovement };
    // Three abilities, six type names and two choices of area give 36 partitions. Odd pairs such
    // as the sea ability with infantry are included, as the partition must follow whatever the
    // ability answers.
    for (const gamerules::MovementAbility* ability : abilities)
        for (const char* type : { "", "infantry", "cavalry", "vehicle", "ship", "aircraft" })
            for (const staticmodel::Area* avoid : { static_cast<const staticmodel::Area*>(nullptr), ridge }) {
                const auto* moverType = *type ? scenario.type(type) : nullptr;
                const ai::HexRegionPartition partition = build(*ability, type, avoid);
                EXPECT_EQ(regionsOf(partition, scenario.world().getHexCount()),
                    plainRegions(*ability, moverType, avoid, scenario.world()))
                    << static_cast<int>(ability->getKind()) << " " << type << " " << (avoid != nullptr);
                // A build that kept hold of the pool would get in the way of the next one, which
                // uses the same pool.
                EXPECT_FALSE(pool.isInUse());
            }
}

TEST(HexRegionPartitionRandomTest, OnRandomBlockedMapsThePartitionIsThePlainBreadthFirstOne)
{
    testsupport::RulesFixture rules(17, 13);
    const staticmodel::World& world = rules.world();
    testai::ScriptedMovementAbility ability(world.getHexCount());
    // One pool serves all sixty partitions, so data left over from an earlier map would show up as
    // a wrong region on a later one.
    ai::LongDistanceHexPathPool pool;
    std::uniform_int_distribution<int32_t> anyHex(0, world.getHexCount() - 1);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // The generator is seeded with the loop number, so the seed printed by a failure is enough
        // to rebuild its map, area and trial hexes.
        std::mt19937 random(seed);
        // The last argument cycles through 22, 29, 36, 43 and 15 as the seed goes from 1 to 5.
        ability.randomise(world, random, static_cast<int>(15 + seed % 5 * 7));
        staticmodel::Area avoid;
        // Draws may repeat, so the area has at most twenty different hexes.
        for (int i = 0; i < 20; ++i)
            avoid.hexIndexes.insert(anyHex(random));
        // Odd seeds use the area and even seeds pass null, so both cases are met at varying
        // settings of the map.
        const staticmodel::Area* avoided = seed % 2 ? &avoid : nullptr;
        const ai::HexRegionPartition partition(ability, nullptr, avoided, world, pool);
        const std::vector<int32_t> expected = plainRegions(ability, nullptr, avoided, world);
        // This is an ASSERT because the trials below take their answers from the expected regions,
        // which say nothing useful once the two differ.
        ASSERT_EQ(regionsOf(partition, world.getHexCount()), expected) << "seed " << seed;
        // A hex in no region reaches every hex in some region and none in no region.
        for (int trial = 0; trial < 40; ++trial) {
            const int32_t a = anyHex(random);
            const int32_t b = anyHex(random);
            const int32_t from = expected[static_cast<size_t>(a)];
            const int32_t to = expected[static_cast<size_t>(b)];
            // With regions 2 and 2 the answer is true, with 2 and -1 false, with -1 and 0 true,
            // and with -1 and -1 false.
            EXPECT_EQ(partition.isSameRegion(a, b), from >= 0 ? from == to : to >= 0)
                << "seed " << seed << " " << a << " " << b;
        }
    }
}

TEST_F(HexRegionPartitionTest, TheSharedCacheKeepsOnePartitionPerKindTypeAndArea)
{
    ai::SharedAICache& cache = scenario.graph().sharedAICache;
    const staticmodel::Area* ridge = scenario.world().getArea("ridge");
    const auto* ship = scenario.type("ship");
    // The references are held while further partitions are added and are read again later, so the
    // cache must not move its entries when it grows. Identity is checked by address, not by
    // content.
    const ai::HexRegionPartition& landShip = cache.getRegions(scenario.graph().landMovement, ship, nullptr);
    const ai::HexRegionPartition& seaShip = cache.getRegions(scenario.graph().seaMovement, ship, nullptr);
    // A land and a sea mover of one type do not share regions.
    EXPECT_NE(&landShip, &seaShip);
    EXPECT_GE(landShip.getRegion(hex(0, 0)), 0);
    EXPECT_EQ(seaShip.getRegion(hex(0, 0)), -1);
    // Asking again with the same key has to return the stored object, not an equal copy.
    EXPECT_EQ(&cache.getRegions(scenario.graph().seaMovement, ship, nullptr), &seaShip);
    // A mover without a type and one with an avoided area have their own.
    const ai::HexRegionPartition& untyped = cache.getRegions(scenario.graph().landMovement, nullptr, nullptr);
    EXPECT_NE(&untyped, &landShip);
    const ai::HexRegionPartition& avoiding = cache.getRegions(scenario.graph().landMovement, ship, ridge);
    EXPECT_NE(&avoiding, &landShip);
    // The area must shape the stored partition and not merely its key: without the ridge these two
    // hexes are joined.
    EXPECT_FALSE(avoiding.isSameRegion(hex(0, 0), hex(10, 0)));
    // The four are land and sea for the ship, land without a type, and land with the ridge; the
    // repeated request added none.
    EXPECT_EQ(cache.getPartitionCount(), 4u);

    // Unloading the world drops them; without a world no hex has a region.
    scenario.graph().unloadWorld();
    // From here on the references taken above must not be read, since the partitions behind them
    // are gone.
    EXPECT_EQ(cache.getPartitionCount(), 0u);
    const ai::HexRegionPartition& none = cache.getRegions(scenario.graph().landMovement, ship, nullptr);
    EXPECT_FALSE(none.isSameRegion(0, 0));
    // The answer given without a world is not stored. Otherwise the same key would still find the
    // empty partition after the reload below.
    EXPECT_EQ(cache.getPartitionCount(), 0u);
    scenario.load(testsupport::readFile(testsupport::fixturePath("movement/world.json")));
    EXPECT_TRUE(
        cache.getRegions(scenario.graph().landMovement, ship, nullptr).isSameRegion(hex(0, 0), hex(10, 0)));
}

} // namespace
