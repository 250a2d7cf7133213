// The order in which a computer side looks at its units: off the map first,
// then by distance to the enemy and id, transports after; once per game turn.
#include "ai/UnitQueue.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/RulesFixture.h"
#include "staticmodel/TransporterSpec.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <vector>

namespace
{

// Side numbers, followed by the entity id of the turn counter. The tests' units start at id 10, so
// they never collide with the counter.
constexpr uint32_t kPlayerUnitQueue = 1;
constexpr uint32_t kEnemyUnitQueue = 2;
constexpr uint32_t kCounterUnitQueue = 5;

class UnitQueueTest : public ::testing::Test
{
protected:
    // An empty JSON object is enough, since the tests depend on a transporter specification being
    // present and not on its values.
    UnitQueueTest()
    {
        rapidjson::Document empty;
        empty.Parse("{}");
        truck = std::make_unique<staticmodel::TransporterSpec>(empty, "truck");
    }

    // The first call creates the counter and later ones just move its turn on. A test that never
    // calls this therefore runs without a counter.
    void turn(int32_t gameTurn)
    {
        if (!rules.entities.exists(kCounterUnitQueue))
            rules.add<components::TurnCounterComponent>(rules.unit(kCounterUnitQueue));
        rules.entities.get<components::TurnCounterComponent>(kCounterUnitQueue)->gameTurn = gameTurn;
    }
    // hexIndex -1: off the map.
    uint32_t unit(uint32_t id, uint32_t side, int32_t hexIndex, bool behaviour = true)
    {
        // A unit off the map still has a position component, with coordinates outside the map
        // instead of a hex.
        rules.unit(id);
        if (hexIndex >= 0)
            rules.place(id, hexIndex);
        else
            rules.entities.addComponent(
                std::make_unique<components::PositionComponent>(-500.0f, -500.0f, 0.0f), id);
        rules.add<components::AllegianceComponent>(id).side = side;
        if (behaviour)
            rules.add<components::BehaviourTreeComponent>(id);
        return id;
    }
    void transport(uint32_t id, bool withSpec = true)
    {
        auto& links = rules.add<components::ChildLinksComponent>(id);
        links.transporter = true;
        // Leaving the specification null while the flag stays set gives the half-equipped case,
        // which the queue must treat as an ordinary unit.
        links.transporterSpec = withSpec ? truck.get() : nullptr;
    }
    // Expects refresh() to rebuild, so it can be used once per game turn on a given queue; a
    // second call in the same turn would fail.
    std::vector<uint32_t> built(ai::UnitQueue& queue)
    {
        EXPECT_TRUE(queue.refresh());
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < queue.size(); ++i)
            ids.push_back(queue.at(i));
        return ids;
    }

    testsupport::RulesFixture rules;
    std::unique_ptr<staticmodel::TransporterSpec> truck;
};

TEST_F(UnitQueueTest, WithoutATurnCounterNothingIsBuilt)
{
    unit(20, kPlayerUnitQueue, rules.hex(2, 2));
    ai::UnitQueue queue(rules.entities, rules.world(), kPlayerUnitQueue);
    // The unit would qualify, so the empty queue comes from the absent counter alone.
    EXPECT_FALSE(queue.refresh());
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(UnitQueueTest, OffTheMapFirstThenByDistanceAndIdWithTransportsAfter)
{
    turn(1);
    unit(100, kEnemyUnitQueue, rules.hex(6, 6));
    // Something of the enemy side that is no unit still marks its hex.
    rules.unit(101);
    rules.place(101, rules.hex(0, 11));
    rules.add<components::AllegianceComponent>(101).side = kEnemyUnitQueue;
    const int32_t two = rules.hex(6, 8);
    // The expected order rests on these distances, so they are asserted first; a change in the hex
    // geometry then fails here and not as a puzzling order.
    ASSERT_EQ(rules.hexAt(two)->distanceTo(rules.hexAt(rules.hex(6, 6))), 2);
    const int32_t nextToMarker = rules.hex(1, 11);
    unit(30, kPlayerUnitQueue, two);
    unit(25, kPlayerUnitQueue, two);
    unit(20, kPlayerUnitQueue, two);
    transport(20);
    unit(22, kPlayerUnitQueue, two);
    transport(22, false); // no transporter specification: not a transport
    // Next to marker 101, so at distance 1, like unit 41 beside enemy 100; the tie goes to the
    // lower id. If the marker were ignored, 40 would be far from any enemy and fall behind 41.
    unit(40, kPlayerUnitQueue, nextToMarker);
    unit(41, kPlayerUnitQueue, rules.hex(6, 7));
    unit(60, kPlayerUnitQueue, -1);
    unit(50, kPlayerUnitQueue, -1);
    unit(70, kPlayerUnitQueue, rules.hex(6, 5), false); // no behaviour tree
    unit(80, kEnemyUnitQueue, rules.hex(11, 0));
    // Enemy 80 must not be the nearest one to the shared hex, or the distance of 2 would no longer
    // hold.
    ASSERT_GT(rules.hexAt(two)->distanceTo(rules.hexAt(rules.hex(11, 0))), 3);
    ASSERT_EQ(rules.hexAt(rules.hex(6, 7))->distanceTo(rules.hexAt(rules.hex(6, 6))), 1);

    ai::UnitQueue queue(rules.entities, rules.world(), kPlayerUnitQueue);
    // 50 and 60 are off the map; 40 and 41 stand at distance 1; 22, 25 and 30 at distance 2;
    // transport 20 comes last despite its low id. Unit 70 has no behaviour tree and 80 and 100 are
    // enemies, so they are left out.
    EXPECT_EQ(built(queue), (std::vector<uint32_t> { 50, 60, 40, 41, 22, 25, 30, 20 }));
}

TEST_F(UnitQueueTest, WithoutEnemiesUnitsGoByIdAndTransportsLast)
{
    turn(3);
    unit(12, kPlayerUnitQueue, rules.hex(1, 1));
    transport(12);
    unit(14, kPlayerUnitQueue, rules.hex(9, 9));
    unit(13, kPlayerUnitQueue, rules.hex(2, 9));
    unit(11, kPlayerUnitQueue, rules.hex(5, 5));
    transport(11);
    unit(15, kPlayerUnitQueue, -1);
    ai::UnitQueue queue(rules.entities, rules.world(), kPlayerUnitQueue);
    // Created in the order 12, 14, 13, 11, 15, so the result shows sorting by id within each group
    // and not order of creation.
    EXPECT_EQ(built(queue), (std::vector<uint32_t> { 15, 13, 14, 11, 12 }));
}

TEST_F(UnitQueueTest, RebuiltOnceAGameTurnAndGrownBySpawnedUnits)
{
    turn(1);
    unit(100, kEnemyUnitQueue, rules.hex(0, 0));
    unit(21, kPlayerUnitQueue, rules.hex(8, 8));
    unit(20, kPlayerUnitQueue, rules.hex(1, 1));
    ai::UnitQueue queue(rules.entities, rules.world(), kPlayerUnitQueue);
    EXPECT_EQ(built(queue), (std::vector<uint32_t> { 20, 21 }));
    EXPECT_FALSE(queue.refresh());

    unit(10, kPlayerUnitQueue, rules.hex(0, 1));
    unit(11, kEnemyUnitQueue, rules.hex(0, 2));
    unit(12, kPlayerUnitQueue, rules.hex(0, 3), false);
    // Of these, 10 is accepted once and its repeat ignored; 11 belongs to the enemy, 12 has no
    // behaviour tree and 999 does not exist.
    for (uint32_t id : { 10u, 11u, 12u, 10u, 999u })
        queue.addSpawned(id);
    // A spawned unit goes to the end even though it stands beside the enemy; the order of the
    // units already queued is left alone during the turn.
    EXPECT_EQ(queue.getUnits(), (std::vector<uint32_t> { 20, 21, 10 }));
    EXPECT_FALSE(queue.refresh()) << "the same turn";

    turn(2);
    // The new turn sorts everything afresh, and 10 moves from the end to the front.
    EXPECT_EQ(built(queue), (std::vector<uint32_t> { 10, 20, 21 }));
}

} // namespace
