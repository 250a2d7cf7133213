// A computer side's enemy map: which units count as enemies, the hex sets and
// their order, rebuilding after a completed action, and the best ranged attack
// from a hex through a stand-in for the fire rules' evaluation.
#include "ai/AICache.h"

#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Side numbers double as entity ids: the fixture creates entities 1 and 2 and hangs the side
// records on them, so test units need other ids.
constexpr uint32_t kPlayer = 1;
constexpr uint32_t kEnemy = 2;

using Enemies = std::vector<std::pair<uint32_t, const staticmodel::Hex*>>;

// Builds a small rules world and places units in it; tests set up their units first and then query
// a cache made by cache(). The cache is given references into rules, so it has to be a local of
// the test body, which ends before the fixture is destroyed.
class AICacheTest : public ::testing::Test
{
protected:
    // extras: hex index -> extra keys of that hex (a hill, for one).
    explicit AICacheTest(const std::map<int, std::string>& extras = {})
        : rules(12, 12, extras)
    {
        // Both sides start with a visibility entry for each hex of the map, all false. An enemy is
        // therefore unseen until a test calls see(), and indexing by hex index stays in range.
        for (uint32_t side : { kPlayer, kEnemy }) {
            rules.unit(side);
            rules.add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(rules.world().getHexCount()), false);
        }
    }

    // The cache is built from kPlayer's point of view. Returning the temporary constructs it
    // directly in the caller's variable, with no copy or move, so the object the tests query is
    // the very one that was constructed here.
    ai::AICache cache()
    {
        return ai::AICache(rules.world(), rules.entities, rules.graph.eventManager, kPlayer,
            rules.graph.positionInfo, rules.graph.combatInfo, rules.graph.mod);
    }
    // Switches for leaving out one component at a time, so a test can show that a unit lacking
    // just that one is not counted. A z above the ground makes the unit airborne.
    struct Parts {
        bool hitPoints = true;
        bool defence = true;
        float z = 0.0f;
    };
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex, Parts parts)
    {
        rules.unit(id);
        rules.place(id, hexIndex, parts.z);
        rules.add<components::AllegianceComponent>(id).side = side;
        if (parts.hitPoints)
            rules.add<components::HitPointsComponent>(id).current = 3;
        if (parts.defence)
            rules.add<components::TankDefenceComponent>(id);
        return id;
    }
    // A separate overload instead of a default argument: the member initializers of the nested
    // Parts are not usable in a default argument until the enclosing class is complete, while a
    // function body is compiled after that point.
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        return soldier(id, side, hexIndex, Parts {});
    }
    const staticmodel::Hex* at(int32_t index) const { return rules.hexAt(index); }
    // Gives the expected ring as a union: a hex next to two centres appears once, and neighbours
    // past the map edge are skipped. The set sorts by index, so the result is in ascending hex
    // order, which the comparisons with getHexes() depend on.
    std::vector<const staticmodel::Hex*> around(
        std::initializer_list<int32_t> centres, int32_t except = -1) const
    {
        std::set<int32_t> indexes;
        for (int32_t centre : centres)
            for (int direction = 0; direction < 6; ++direction)
                if (const staticmodel::Hex* next = at(centre)->getNeighbour(direction))
                    indexes.insert(next->getIndex());
        // Centres are erased after all neighbours are in, because adjacent centres insert each
        // other; erasing inside the first loop would let a later centre put an earlier one back.
        for (int32_t centre : centres)
            indexes.erase(centre);
        // The default of -1 equals no hex index, so nothing is erased then.
        indexes.erase(except);
        std::vector<const staticmodel::Hex*> hexes;
        for (int32_t index : indexes)
            hexes.push_back(at(index));
        return hexes;
    }
    // Marks the hex as seen by kPlayer's side as a whole, whichever unit sees it. The side's
    // record must exist, since the pointer is used unchecked.
    void see(int32_t hexIndex)
    {
        rules.entities.get<components::SideComponent>(kPlayer)->visibility[static_cast<size_t>(hexIndex)]
            = true;
    }

    testsupport::RulesFixture rules;
};

TEST_F(AICacheTest, OnlyEnemyUnitsOnTheMapCountInIdOrder)
{
    // Id 40 is created before 30, so the expected order 30, 36, 37, 40 cannot come from the order
    // of creation.
    soldier(40, kEnemy, rules.hex(8, 8));
    soldier(30, kEnemy, rules.hex(3, 2));
    soldier(31, kEnemy, rules.hex(3, 3), { .hitPoints = false });
    soldier(32, kEnemy, rules.hex(3, 4), { .defence = false });
    soldier(33, kPlayer, rules.hex(3, 5));
    soldier(34, kEnemy, rules.hex(3, 6));
    // Unit 34 loses its position altogether, while 35 below keeps one that lies over no hex; both
    // must drop out.
    rules.entities.removeComponent(34, components::ComponentType::Position);
    soldier(35, kEnemy, rules.hex(3, 7));
    rules.place(35, rules.hex(3, 7));
    rules.entities.get<components::PositionComponent>(35)->x = -900.0f; // off the map
    soldier(36, 7, rules.hex(1, 1)); // a side without a record is an enemy too
    // Built by hand because soldier() can only give a tank defence; this unit shows that the
    // Napoleonic defence qualifies as well.
    rules.unit(37);
    rules.place(37, rules.hex(6, 6));
    rules.add<components::AllegianceComponent>(37).side = kEnemy;
    rules.add<components::HitPointsComponent>(37).current = 1;
    rules.add<components::NapoleonicDefenceComponent>(37);

    auto enemies = cache();
    EXPECT_EQ(enemies.getEnemies(),
        (Enemies { { 30, at(rules.hex(3, 2)) }, { 36, at(rules.hex(1, 1)) }, { 37, at(rules.hex(6, 6)) },
            { 40, at(rules.hex(8, 8)) } }));
    // The hex set is ordered by hex index, not by unit id: with x + y * 12 the indexes are 13, 27,
    // 78 and 104, so unit 36's hex comes before unit 30's.
    EXPECT_EQ(enemies.getEnemyHexes().getHexes(),
        (std::vector<const staticmodel::Hex*> {
            at(rules.hex(1, 1)), at(rules.hex(3, 2)), at(rules.hex(6, 6)), at(rules.hex(8, 8)) }));
}

TEST_F(AICacheTest, TheHexesNextToEnemiesLeaveOutEnemyHexesAndAirborneOnesForTheGround)
{
    const int32_t ground = rules.hex(3, 3);
    const int32_t air = rules.hex(8, 7);
    const int32_t neighbour = at(ground)->getNeighbour(0)->getIndex();
    soldier(20, kEnemy, ground);
    soldier(21, kEnemy, neighbour); // adjacent: neither hex is next to an enemy
    soldier(22, kEnemy, air, { .z = 30.0f });
    // Checks the setup first: if a z of 30 did not count as airborne, the two flag values below
    // would have nothing to tell apart.
    ASSERT_TRUE(rules.graph.positionInfo.isAirborne(22));
    ASSERT_FALSE(rules.graph.positionInfo.isAirborne(20));

    auto enemies = cache();
    EXPECT_EQ(enemies.getHexesNextToEnemies(false).getHexes(), around({ ground, neighbour, air }));
    // With true, the airborne unit contributes no ring, though its own hex is still among the
    // enemy hexes, as the last check shows.
    EXPECT_EQ(enemies.getHexesNextToEnemies(true).getHexes(), around({ ground, neighbour }));
    EXPECT_FALSE(enemies.getHexesNextToEnemies(false).contains(at(ground)));
    EXPECT_FALSE(enemies.getHexesNextToEnemies(false).contains(at(neighbour)));
    EXPECT_TRUE(enemies.getHexesNextToEnemies(false).contains(at(air)->getNeighbour(3)));
    EXPECT_FALSE(enemies.getHexesNextToEnemies(true).contains(at(air)->getNeighbour(3)));
    EXPECT_TRUE(enemies.getEnemyHexes().contains(at(air)));
}

TEST_F(AICacheTest, ACompletedActionMakesTheCacheLookAgain)
{
    soldier(20, kEnemy, rules.hex(2, 2));
    auto enemies = cache();
    // This first query fills the cache. Without it the move below would simply be picked up by the
    // first look, and the test would show nothing about keeping old results.
    EXPECT_EQ(enemies.getEnemies(), (Enemies { { 20, at(rules.hex(2, 2)) } }));
    rules.place(20, rules.hex(9, 9));
    soldier(21, kEnemy, rules.hex(5, 5));
    EXPECT_EQ(enemies.getEnemies(), (Enemies { { 20, at(rules.hex(2, 2)) } }))
        << "kept until an action completes";
    // The event only makes the old results stale for the queries that follow; these must see both
    // the moved unit 20 and the new unit 21, in the hex sets as well as in the list.
    rules.graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    EXPECT_EQ(enemies.getEnemies(), (Enemies { { 20, at(rules.hex(9, 9)) }, { 21, at(rules.hex(5, 5)) } }));
    EXPECT_EQ(enemies.getEnemyHexes().size(), 2u);
    EXPECT_EQ(enemies.getHexesNextToEnemies(false).getHexes(), around({ rules.hex(5, 5), rules.hex(9, 9) }));
}

TEST_F(AICacheTest, ADestroyedCacheHearsNoMoreEvents)
{
    {
        // The query makes sure the cache has done its work before the scope ends and destroys it.
        auto gone = cache();
        gone.getEnemies();
    }
    // Raising after the cache is gone must not reach it (the sanitizers would tell).
    rules.graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    auto enemies = cache();
    EXPECT_TRUE(enemies.getEnemies().empty());
}

// Adds a shooter of kPlayer's with a rifle and a vision of 20, plus an evaluator whose results
// reveal which enemy and weapon won. Tests ask about a hex of their choice, which need not be the
// shooter's own hex (2, 5).
class BestAttackTest : public AICacheTest
{
protected:
    explicit BestAttackTest(const std::map<int, std::string>& extras = {})
        : AICacheTest(extras)
    {
        weapon = rules.rangedWeapon("rifle");
        shooter = soldier(10, kPlayer, rules.hex(2, 5));
        auto& weapons = rules.add<components::RangedWeaponComponent>(shooter);
        // The first link stays without a weapon and the rifle sits in the second. The evaluator
        // must thus be skipped for link 0 and be given index 1, the position in the list and not a
        // count of usable weapons.
        weapons.links.push_back({});
        weapons.links.push_back({});
        weapons.links[1].weaponSpec = weapon;
        rules.add<components::VisionComponent>(shooter).range = 20;
    }

    // The value of an attack: 10 per enemy id past 100 and one per weapon index; the calls are noted.
    ai::AICache::RangedAttackEvaluator recording()
    {
        // Enemy 103 with weapon 1 gives 3 * 10 + 1 = 31. The subtraction is unsigned, so enemies
        // to be valued need ids of at least 100; a smaller id would wrap round to a huge value.
        // The lambda keeps a pointer to the fixture.
        return [this](uint32_t attacker, components::NapoleonicFormation, uint32_t enemy, int32_t hex,
                   const staticmodel::RangedWeaponSpec& spec, uint32_t index) {
            calls.emplace_back(attacker, enemy, hex, index);
            EXPECT_EQ(&spec, weapon);
            return static_cast<float>(enemy - 100) * 10.0f + static_cast<float>(index);
        };
    }
    // The hex the given number of steps away in one direction (stopping at the edge).
    int32_t walk(int32_t from, int direction, int32_t steps) const
    {
        int32_t hex = from;
        for (int32_t i = 0; i < steps; ++i)
            hex = at(hex)->getNeighbour(direction) ? at(hex)->getNeighbour(direction)->getIndex() : hex;
        return hex;
    }
    int32_t east(int32_t from, int32_t steps) const { return walk(from, 1, steps); }

    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    uint32_t shooter = 0;
    std::vector<std::tuple<uint32_t, uint32_t, int32_t, uint32_t>> calls;
};

TEST_F(BestAttackTest, EveryEnemyInRangeAndSightIsValuedAndTheBestKept)
{
    const int32_t from = rules.hex(5, 2);
    const int32_t maxRange = weapon->getMaxRange();
    ASSERT_GE(maxRange, 1);
    const int32_t inRange = east(from, maxRange);
    const int32_t tooFar = east(from, maxRange + 1);
    ASSERT_EQ(at(from)->distanceTo(at(inRange)), maxRange);
    ASSERT_EQ(at(from)->distanceTo(at(tooFar)), maxRange + 1);
    // The units that must be ignored have the higher ids: 107 would give 71 and 105 would give 51,
    // so valuing either by mistake would beat the expected 31.
    soldier(103, kEnemy, inRange);
    soldier(107, kEnemy, tooFar);
    const int32_t ownHex = walk(from, 3, maxRange);
    ASSERT_EQ(at(from)->distanceTo(at(ownHex)), maxRange);
    soldier(105, kPlayer, ownHex); // own side
    // All three hexes are seen, so range and side alone decide who is valued.
    for (int32_t hex : { inRange, tooFar, ownHex })
        see(hex);

    auto enemies = cache();
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 0.0f) << "nothing to value attacks with";
    enemies.setRangedAttackEvaluator(recording());
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 31.0f);
    ASSERT_EQ(calls.size(), 1u);
    // The evaluator receives the hex that was asked about, not the one the shooter stands on.
    EXPECT_EQ(calls[0], std::make_tuple(shooter, 103u, from, 1u));
}

TEST_F(BestAttackTest, NoValueForUnitsOfOtherSidesOrOffTheMap)
{
    const int32_t from = rules.hex(4, 4);
    soldier(103, kEnemy, east(from, weapon->getMaxRange()));
    see(east(from, weapon->getMaxRange()));
    // This enemy has a rifle and a place on the map, so the zero for it below comes from its side.
    soldier(11, kEnemy, rules.hex(9, 9));
    rules.add<components::RangedWeaponComponent>(11).links.resize(1);
    rules.entities.get<components::RangedWeaponComponent>(11)->links[0].weaponSpec = weapon;
    auto enemies = cache();
    enemies.setRangedAttackEvaluator(recording());
    // A positive value first proves that the shooter has a shot from here; the zeros that follow
    // are then due to what each case changes.
    ASSERT_GT(enemies.getBestAttackValue(shooter, from), 0.0f);
    struct Case {
        const char* what;
        uint32_t entity;
        int32_t hex;
    };
    // Hex indexes run from 0 to the hex count minus 1, so the count itself is the first index past
    // the map.
    const Case cases[] = {
        { "another side's unit", 11, from },
        { "no such entity", 999, from },
        { "a hex past the map", shooter, rules.world().getHexCount() },
        { "no hex", shooter, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(enemies.getBestAttackValue(c.entity, c.hex), 0.0f) << c.what;

    rules.entities.removeComponent(kPlayer, components::ComponentType::Side);
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 0.0f) << "the side has no record";
    rules.entities.removeComponent(shooter, components::ComponentType::RangedWeapon);
    // The side's record is restored with the whole map seen, so that the missing weapons are the
    // one reason left for a zero.
    rules.add<components::SideComponent>(kPlayer).visibility.assign(
        static_cast<size_t>(rules.world().getHexCount()), true);
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 0.0f) << "no weapons";
}

TEST_F(BestAttackTest, AnUnseenEnemyPastTheUnitsVisionIsNotValued)
{
    const int32_t from = rules.hex(1, 3);
    const int32_t target = east(from, weapon->getMaxRange());
    soldier(104, kEnemy, target);
    auto enemies = cache();
    enemies.setRangedAttackEvaluator(recording());
    struct Case {
        int32_t vision;
        bool seen;
        float value;
    };
    const int32_t distance = at(from)->distanceTo(at(target));
    // Enemy 104 with weapon 1 is worth 41. Vision reaches a hex at exactly its range, one step
    // less hides it, and a hex the side sees counts even with vision 0. One cache serves all the
    // cases without an event, so vision and visibility must be read afresh in each question.
    const Case cases[] = {
        { distance, false, 41.0f },
        { distance - 1, false, 0.0f },
        { distance - 1, true, 41.0f },
        { 0, true, 41.0f },
    };
    for (const Case& c : cases) {
        rules.entities.get<components::VisionComponent>(shooter)->range = c.vision;
        rules.entities.get<components::SideComponent>(kPlayer)->visibility[static_cast<size_t>(target)]
            = c.seen;
        EXPECT_EQ(enemies.getBestAttackValue(shooter, from), c.value) << c.vision << " " << c.seen;
    }
    rules.entities.removeComponent(shooter, components::ComponentType::Vision);
    // The last case left the target seen, which would give 41 even without vision.
    rules.entities.get<components::SideComponent>(kPlayer)->visibility[static_cast<size_t>(target)] = false;
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 0.0f) << "no vision: range 0";
}

TEST_F(BestAttackTest, TheTurnsSightRangeCapsTheUnitsVision)
{
    // An enemy the turn's sight range hides from the hex would be offered no shot
    // from there; valuing one kept a unit waiting out of sight for ever.
    const int32_t from = rules.hex(1, 3);
    const int32_t target = east(from, weapon->getMaxRange());
    const int32_t distance = at(from)->distanceTo(at(target));
    // Keeps distance - 1 at 1 or more, so no case below runs with a sight range of 0.
    ASSERT_GE(distance, 2);
    soldier(104, kEnemy, target);
    auto enemies = cache();
    enemies.setRangedAttackEvaluator(recording());
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 41.0f) << "no turn counter: the unit's vision alone";
    const uint32_t counterId = 50;
    auto& counter = rules.add<components::TurnCounterComponent>(counterId);
    struct Case {
        int32_t sightRange;
        bool seen;
        float value;
    };
    // The shooter's vision of 20 exceeds the distance, so the smaller of the two ranges is the
    // turn's: equal to the distance it still reaches the target, one less does not.
    const Case cases[] = {
        { distance, false, 41.0f },
        { distance - 1, false, 0.0f },
        // Seen by another unit of the side: the shot is offered whatever the range.
        { distance - 1, true, 41.0f },
    };
    for (const Case& c : cases) {
        counter.fogOfWarSightRange = c.sightRange;
        rules.entities.get<components::SideComponent>(kPlayer)->visibility[static_cast<size_t>(target)]
            = c.seen;
        EXPECT_EQ(enemies.getBestAttackValue(shooter, from), c.value) << c.sightRange << " " << c.seen;
    }
}

// A hill at (3, 5) stands between (2, 5) and (4, 5).
class HillTest : public BestAttackTest
{
protected:
    // The key is the hex index x + y * 12, here 63 for (3, 5). It goes through the constructors
    // because the fixture takes the extras when its map is built.
    HillTest()
        : BestAttackTest({ { 3 + 5 * 12, R"("e": 3)" } })
    {
    }
};

// The shooter's rifle fires directly, its mortar over everything: the hill hides
// the enemy behind it from the rifle, and from the mortar too until the side
// sees that hex; an enemy in the open is valued with both weapons in the same
// question.
TEST_F(HillTest, TheHillHidesTheEnemyBehindItFromDirectFireOnly)
{
    const auto* mortar = rules.rangedWeapon("mortar", R"("indirectfire": "OverEverything")");
    // Equal ranges mean that any difference between the two weapons comes from the line of fire.
    ASSERT_EQ(mortar->getMaxRange(), weapon->getMaxRange());
    auto& weapons = *rules.entities.get<components::RangedWeaponComponent>(shooter);
    // Fills the link the fixture left empty, so the mortar is index 0 and the rifle index 1.
    weapons.links[0].weaponSpec = mortar;
    const int32_t from = rules.hex(2, 5);
    const int32_t behind = rules.hex(4, 5);
    const int32_t open = rules.hex(2, 3);
    for (int32_t hex : { behind, open })
        ASSERT_LE(at(from)->distanceTo(at(hex)), weapon->getMaxRange()) << hex;
    soldier(104, kEnemy, behind);
    soldier(102, kEnemy, open);
    see(open);

    auto enemies = cache();
    std::vector<std::pair<uint32_t, uint32_t>> valued;
    // recording() cannot be used here, as it expects the spec to be the rifle on each call; this
    // evaluator gives the same values but notes only the enemy and the weapon index.
    enemies.setRangedAttackEvaluator([&valued](uint32_t, components::NapoleonicFormation, uint32_t enemy,
                                         int32_t, const staticmodel::RangedWeaponSpec&, uint32_t index) {
        valued.emplace_back(enemy, index);
        return static_cast<float>(enemy - 100) * 10.0f + static_cast<float>(index);
    });
    using Valued = std::vector<std::pair<uint32_t, uint32_t>>;
    // Only enemy 102 is valued: 20 with the mortar and 21 with the rifle. Enemy 104 is within
    // range of both, but its hex is unseen behind the hill.
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 21.0f);
    EXPECT_EQ(valued, (Valued { { 102u, 0u }, { 102u, 1u } }));

    valued.clear();
    see(behind);
    // Once the hex is seen, the mortar values enemy 104 at 40, which beats 21. A result of 41
    // would mean the rifle had fired through the hill.
    EXPECT_EQ(enemies.getBestAttackValue(shooter, from), 40.0f);
    // The order shows weapons as the outer loop and enemies, by id, as the inner one.
    EXPECT_EQ(valued, (Valued { { 102u, 0u }, { 104u, 0u }, { 102u, 1u } }));
}

} // namespace
