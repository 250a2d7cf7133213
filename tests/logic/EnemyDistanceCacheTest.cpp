/*
 * Checks the cache that tells one side how many hex steps lie between a hex and the nearest enemy.
 * The fixture sets up two sides that see nothing; a test then places soldiers, uncovers hexes with
 * see() and builds a cache for one side. A unit counts as an enemy when it belongs to another
 * side, has hit points and stands on a hex the side sees, unless the cache is all-seeing. Units
 * have to be placed before the first question about a hex, because the first answer for that hex
 * is kept. Expected values are measured hex by hex with distanceTo.
 */
#include "logic/EnemyDistanceCache.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/SideComponent.h"
#include "logic/RulesFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

using ai::EnemyDistanceCache;

class EnemyDistanceCacheTest : public ::testing::Test
{
protected:
    // The sides are entities themselves, with ids 1 and 2, and their visibility has one entry for
    // each hex, all false. Without a call to see(), a cache that is not all-seeing finds no enemy.
    EnemyDistanceCacheTest()
    {
        for (uint32_t side : { 1u, 2u }) {
            rules.unit(side);
            rules.add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(rules.world().getHexCount()), false);
        }
    }

    // Leaving out the hit points gives a thing that has a side and a place but must not count as
    // an enemy.
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex, bool hitPoints = true)
    {
        rules.unit(id);
        rules.place(id, hexIndex);
        rules.add<components::AllegianceComponent>(id).side = side;
        if (hitPoints)
            rules.add<components::HitPointsComponent>(id).current = 3;
        return id;
    }
    // The index is not checked, so it has to be a hex of the map and the side has to be 1 or 2,
    // the two with a visibility set.
    void see(uint32_t side, int32_t hexIndex)
    {
        rules.entities.get<components::SideComponent>(side)->visibility[static_cast<size_t>(hexIndex)] = true;
    }
    int32_t steps(int32_t from, int32_t to) const { return rules.hexAt(from)->distanceTo(rules.hexAt(to)); }
    // Each call returns a new cache without earlier answers, which is how a test gets to see
    // changes made since the last one.
    EnemyDistanceCache cache(uint32_t side, bool allSeeing = false) const
    {
        return EnemyDistanceCache(rules.entities, rules.world(), side, allSeeing);
    }

    testsupport::RulesFixture rules;
};

// Soldier 10 belongs to the asking side, so even an all-seeing cache has no enemy to measure. The
// literal 2147483647 fixes the value of kNoEnemy, which the loop below refers to by name.
TEST_F(EnemyDistanceCacheTest, NoEnemyAndOffTheMapAnswerTheLargestInteger)
{
    soldier(10, 1, rules.hex(3, 3));
    see(1, rules.hex(3, 3));
    auto distances = cache(1, true);
    EXPECT_EQ(distances.getDistance(rules.hex(5, 5)), 2147483647);

    // A real enemy is added first, so the answers below come from the index being off the map and
    // not from a lack of enemies.
    soldier(11, 2, rules.hex(6, 6));
    auto withEnemy = cache(1, true);
    // The hex count is itself the first index past the end, so both borders are covered as well as
    // values further out.
    for (int32_t index : { -1, -100, rules.world().getHexCount(), rules.world().getHexCount() + 7 })
        EXPECT_EQ(withEnemy.getDistance(index), EnemyDistanceCache::kNoEnemy) << index;
}

TEST_F(EnemyDistanceCacheTest, DistanceToTheNearestSeenEnemy)
{
    const int32_t near = rules.hex(4, 4);
    const int32_t far = rules.hex(9, 8);
    soldier(10, 2, near);
    soldier(11, 2, far);
    soldier(12, 1, rules.hex(2, 2)); // own side: never an enemy
    soldier(13, 2, rules.hex(2, 3), false); // no hit points: not a unit
    // All four hexes are seen, so units 12 and 13 can only be left out because of their side and
    // their missing hit points.
    for (int32_t hex : { near, far, rules.hex(2, 2), rules.hex(2, 3) })
        see(1, hex);

    auto distances = cache(1);
    EXPECT_EQ(distances.getDistance(near), 0);
    const staticmodel::Hex* adjacent = rules.hexAt(near)->getNeighbour(2);
    ASSERT_NE(adjacent, nullptr);
    EXPECT_EQ(distances.getDistance(adjacent->getIndex()), 1);
    // The asking side's own soldier stands here and the unit without hit points next to it.
    // Counting either would give 0 or 1 and not the way to (4, 4).
    EXPECT_EQ(distances.getDistance(rules.hex(2, 2)), steps(rules.hex(2, 2), near));
    EXPECT_EQ(distances.getDistance(rules.hex(10, 10)), steps(rules.hex(10, 10), far));
    // Makes sure that the far enemy really is the closer one for (10, 10); otherwise the check
    // above would not show that the nearest is chosen.
    EXPECT_LT(steps(rules.hex(10, 10), far), steps(rules.hex(10, 10), near));
}

// Every hex of the map against the nearest enemy measured hex by hex, for
// enemies on even and odd rows and columns, at the edges and side by side.
TEST_F(EnemyDistanceCacheTest, EveryHexAnswersTheNearestEnemyByHexSteps)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> enemies;
    };
    const std::vector<Case> cases = {
        { "even row, even column", { { 4, 4 } } },
        { "odd row, odd column", { { 5, 7 } } },
        { "even column, odd row", { { 2, 9 } } },
        { "corners", { { 0, 0 }, { 11, 11 } } },
        { "neighbours and a far one", { { 3, 3 }, { 3, 4 }, { 4, 3 }, { 10, 1 } } },
    };
    for (const Case& row : cases) {
        // Each row gets its own fixture, so enemies of one row cannot shorten the distances in the
        // next. The sides need no visibility here because the cache is all-seeing.
        testsupport::RulesFixture field;
        for (uint32_t side : { 1u, 2u })
            field.unit(side);
        uint32_t id = 10;
        std::vector<int32_t> enemyHexes;
        for (const auto& [column, rowIndex] : row.enemies) {
            const int32_t hex = field.hex(column, rowIndex);
            ASSERT_NE(field.hexAt(hex), nullptr) << row.name;
            field.unit(id);
            field.place(id, hex);
            field.add<components::AllegianceComponent>(id).side = 2;
            field.add<components::HitPointsComponent>(id).current = 3;
            enemyHexes.push_back(hex);
            ++id;
        }
        EnemyDistanceCache distances(field.entities, field.world(), 1, true);
        for (int32_t hex = 0; hex < field.world().getHexCount(); ++hex) {
            // Starting from kNoEnemy lets the plain minimum over all enemies serve as the expected
            // value.
            int32_t nearest = EnemyDistanceCache::kNoEnemy;
            for (int32_t enemy : enemyHexes)
                nearest = std::min(nearest, field.hexAt(hex)->distanceTo(field.hexAt(enemy)));
            ASSERT_EQ(distances.getDistance(hex), nearest) << row.name << ", hex " << hex;
        }
    }
}

// The hidden enemy at (2, 2) is much closer to the query than the seen one at (9, 9), so each
// cache gives a different answer.
TEST_F(EnemyDistanceCacheTest, UnseenEnemiesCountOnlyForAnAllSeeingCache)
{
    const int32_t seen = rules.hex(9, 9);
    const int32_t hidden = rules.hex(2, 2);
    soldier(10, 2, seen);
    soldier(11, 2, hidden);
    see(1, seen);
    const int32_t query = rules.hex(1, 2);

    auto limited = cache(1);
    EXPECT_EQ(limited.getDistance(query), steps(query, seen));
    auto allSeeing = cache(1, true);
    EXPECT_EQ(allSeeing.getDistance(query), steps(query, hidden));
}

TEST_F(EnemyDistanceCacheTest, ASideWithoutItsRecordSeesNoEnemy)
{
    soldier(10, 2, rules.hex(5, 5));
    see(1, rules.hex(5, 5));
    // Side 7 has no Side component; side 1's visibility has no say for it.
    auto blind = cache(7);
    EXPECT_EQ(blind.getDistance(rules.hex(5, 6)), EnemyDistanceCache::kNoEnemy);
    auto allSeeing = cache(7, true);
    // The all-seeing cache does not need the side's record, so side 7 finds the enemy in the very
    // hex it asks about.
    EXPECT_EQ(allSeeing.getDistance(rules.hex(5, 5)), 0);
}

TEST_F(EnemyDistanceCacheTest, AShortVisibilitySetHidesTheHexesPastItsEnd)
{
    const int32_t last = rules.world().getHexCount() - 1;
    soldier(10, 2, last);
    // The four entries that are left are all true, but the enemy stands on the last hex of the
    // map. An index past the end has to count as unseen and must not be read.
    rules.entities.get<components::SideComponent>(1)->visibility.assign(4, true);
    auto distances = cache(1);
    EXPECT_EQ(distances.getDistance(last), EnemyDistanceCache::kNoEnemy);
}

TEST_F(EnemyDistanceCacheTest, TheFirstAnswerForAHexStays)
{
    const int32_t query = rules.hex(3, 3);
    soldier(10, 2, rules.hex(8, 8));
    auto distances = cache(1, true);
    const int32_t before = distances.getDistance(query);
    EXPECT_EQ(before, steps(query, rules.hex(8, 8)));

    // The enemy moves onto the queried hex. The old cache keeps its answer while a fresh one says
    // 0, so a cache must not be used across moves.
    rules.place(10, query);
    EXPECT_EQ(distances.getDistance(query), before);
    auto fresh = cache(1, true);
    EXPECT_EQ(fresh.getDistance(query), 0);
}

} // namespace
