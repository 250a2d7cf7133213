// The morph and leader orders offered for a selected unit, and the units that
// can still morph.
#include "behaviours/FormationFixture.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/JoinOrder.h"
#include "orders/MorphOrder.h"
#include "orders/PossibleLeaderOrders.h"
#include "orders/PossibleMorphs.h"
#include "orders/PossibleOrders.h"
#include "orders/RallyOrder.h"
#include "orders/UnjoinOrder.h"
#include "staticmodel/TerrainTypes.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using testbehaviours::FormationBench;

// Ids 2 and 3 belong to the two entities startTurn makes, so units must be spawned under other
// ids; the tests here use 5, 7, 8, 12, 20 to 24 and 32.
constexpr uint32_t kCounter = 2;
constexpr uint32_t kPoints = 3;
constexpr uint32_t kLeader = 7;
// The leader test derives more ids from this one, 12 + 10 = 22 and 12 + 20 = 32, and its expected
// texts spell out 12 and 7 as literals. Changing this constant or kLeader means changing those
// strings too.
constexpr uint32_t kUnitMorphAndLeaderOffers = 12;

// A turn counter with side 0 phasing; points: that side's action points (-1: no record).
void startTurn(FormationBench& bench, int points)
{
    bench.unit(kCounter);
    bench.add<components::TurnCounterComponent>(kCounter).phasingSide = 0;
    // A negative value stops here, before the points entity exists, so -1 means "no record at all"
    // and differs from a record that holds 0. The rally test uses both.
    if (points < 0)
        return;
    bench.unit(kPoints);
    bench.add<components::AllegianceComponent>(kPoints).side = 0;
    bench.add<components::ActionPointsComponent>(kPoints).points = points;
}

// Gathers the morph offers for one selected entity. The list starts empty on each call, so its
// size counts this call's offers alone.
orders::PossibleOrderList morphsFor(FormationBench& bench, uint32_t entity)
{
    orders::PossibleOrderList out;
    app::SimulationObjects& g = bench.graph;
    orders::addPossibleMorphs(entity, g.entityManager, out, g.entityInfo, g.moveInfo, g.positionInfo,
        g.combatInfo, g.replaySystem, g.mod, g.blueprintManager);
    return out;
}

TEST(MorphOffers, AMorphIsOfferedOnlyWhereTheHexAllowsANextForm)
{
    struct Case {
        const char* blueprint;
        bool stream;
        bool offered;
    };
    // Each row gets a bench of its own, so id 5 and hex 30 can be used again without meeting the
    // unit of the row before.
    for (const Case& c : {
             Case { "grenadiers-line", false, true },
             // Line and column only: neither may stand by a stream.
             Case { "grenadiers-line", true, false },
             // Open order may.
             Case { "infantry-line", true, true },
             Case { "infantry-line-locked", false, false },
         }) {
        // The stream lies on side 1 of hex 30, the hex where the unit is spawned below. The two
        // must stay the same, or the stream rows would test a unit that stands on open ground.
        testsupport::HexExtras extras;
        extras.sides.emplace(1, static_cast<int>(staticmodel::HexSideTerrainType::Stream));
        FormationBench bench(c.stream ? std::map<int, testsupport::HexExtras> { { 30, extras } }
                                      : std::map<int, testsupport::HexExtras> {});
        startTurn(bench, -1);
        const uint32_t unit = bench.spawnUnit(c.blueprint, 5, 0, 30);
        const orders::PossibleOrderList offered = morphsFor(bench, unit);
        // ASSERT rather than EXPECT, because offered[0] is read below and would be out of range on
        // an empty list. A failure here ends the whole test, so the later rows do not run.
        ASSERT_EQ(offered.size(), c.offered ? 1u : 0u) << c.blueprint << " " << c.stream;
        if (!c.offered)
            continue;
        // The order carries just the entity: its text has no target form, and MorphOrder(5) is
        // enough to compare equal.
        EXPECT_EQ(offered[0]->order->describe(), "Morph 5");
        EXPECT_EQ(offered[0]->order->actionPointCost(), 0);
        EXPECT_TRUE(offered[0]->order->equals(orders::MorphOrder(5)));
    }
}

TEST(MorphOffers, AUnitThatFiredOrChargedIsOfferedNoMorph)
{
    // Variant 0 marks the first ranged weapon as fired. Variant 1 leaves a recorded path from hex
    // 30 to 31 in the replay system and touches no component, so the refusal has to come from that
    // record.
    for (int variant = 0; variant < 2; ++variant) {
        FormationBench bench;
        startTurn(bench, -1);
        const uint32_t unit = bench.spawnUnit("infantry-line", 5, 0, 30);
        if (variant == 0)
            bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired = true;
        else
            bench.graph.replaySystem.recordPath({ 30, 31 }, unit);
        EXPECT_TRUE(morphsFor(bench, unit).empty()) << variant;
    }
}

TEST(MorphOffers, TheRelaxedRequestAlsoListsUnitsThatMovedOrMorphed)
{
    // Five units, one per hex from 30 to 34, each with a different history. The strict request
    // keeps only 20; the relaxed one keeps 20, 21 and 22. Unit 23, which fired, and unit 24, of
    // the side that is not phasing, stay out of both.
    FormationBench bench;
    startTurn(bench, -1);
    const uint32_t fresh = bench.spawnUnit("infantry-line", 20, 0, 30);
    const uint32_t moved = bench.spawnUnit("infantry-line", 21, 0, 31);
    bench.entities.get<components::MobilityComponent>(moved)->movedThisTurn
        = components::MovedThisTurn::Normal;
    const uint32_t morphed = bench.spawnUnit("infantry-column", 22, 0, 32);
    bench.entities.get<components::MorphableComponent>(morphed)->morphTypesDone.insert(
        components::MorphType::Formation);
    const uint32_t fired = bench.spawnUnit("infantry-line", 23, 0, 33);
    bench.entities.get<components::RangedWeaponComponent>(fired)->links[0].fired = true;
    bench.spawnUnit("infantry-line", 24, 1, 34);
    struct Case {
        bool relaxed;
        std::set<uint32_t> expected;
    };
    for (const Case& c : { Case { false, { fresh } }, Case { true, { fresh, moved, morphed } } }) {
        // The function fills a set passed by reference, so a new one per pass keeps the strict
        // result out of the relaxed one.
        std::set<uint32_t> out;
        orders::collectMorphableEntities(
            out, bench.entities, bench.graph.entityInfo, c.relaxed, bench.graph.mod, bench.graph.combatInfo);
        EXPECT_EQ(out, c.expected) << c.relaxed;
    }
}

TEST(MorphOffers, ASideOutOfActionPointsHasNoUnitToMorph)
{
    // The same unit is tried with 0 and with 2 points, so the points are the only difference
    // between an empty answer and a listed unit. The relaxed flag is on, which rules out the
    // stricter filter as the cause.
    for (int points : { 0, 2 }) {
        // The action-points mod file is loaded here in place of the bench's default.
        FormationBench bench({}, "mods/napoleonic/mod-action-points.json");
        startTurn(bench, points);
        const uint32_t unit = bench.spawnUnit("infantry-line", 20, 0, 30);
        std::set<uint32_t> out;
        orders::collectMorphableEntities(
            out, bench.entities, bench.graph.entityInfo, true, bench.graph.mod, bench.graph.combatInfo);
        EXPECT_EQ(out.count(unit), points > 0 ? 1u : 0u) << points;
    }
}

// ---------------------------------------------------------------- leaders

orders::PossibleOrderList ralliesFor(FormationBench& bench, uint32_t entity)
{
    orders::PossibleOrderList out;
    orders::addPossibleRallies(
        entity, bench.entities, bench.graph.mod, bench.world(), out, bench.graph.positionInfo);
    return out;
}

TEST(LeaderOffers, ARallyNeedsPointsALeaderAndAShakenUnmovedUnitThatIsNoGun)
{
    struct Case {
        const char* what;
        int points;
        const char* unitBlueprint;
        // 0 nothing, 1 moved, 2 fired, 3 full morale, 4 other side
        int spoil;
        bool offered;
    };
    // The first row meets every condition and is the only one with an offer. Each later row
    // changes one thing from it, so a failure points at the condition named in its text.
    for (const Case& c : {
             Case { "all there", 1, "infantry-line", 0, true },
             Case { "no points left", 0, "infantry-line", 0, false },
             Case { "no points record", -1, "infantry-line", 0, false },
             Case { "unit moved", 1, "infantry-line", 1, false },
             Case { "unit fired", 1, "infantry-line", 2, false },
             Case { "unit steady", 1, "infantry-line", 3, false },
             Case { "an enemy unit", 1, "infantry-line", 4, false },
             Case { "guns", 1, "field-guns", 0, false },
         }) {
        FormationBench bench;
        startTurn(bench, c.points);
        // Leader and unit share hex 30, and the leader's own morale is full at 1 of 1, so it is
        // not itself a unit to rally.
        const uint32_t leader = bench.spawnUnit("general", kLeader, 0, 30);
        bench.morale(leader, 1, 1);
        const uint32_t unit = bench.spawnUnit(c.unitBlueprint, kUnitMorphAndLeaderOffers, c.spoil == 4 ? 1 : 0, 30);
        // 1 of 2 is shaken and can be rallied; 2 of 2 is the "unit steady" row.
        bench.morale(unit, c.spoil == 3 ? 2 : 1, 2);
        if (c.spoil == 1)
            bench.entities.get<components::MobilityComponent>(unit)->movedThisTurn
                = components::MovedThisTurn::Normal;
        if (c.spoil == 2)
            bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired = true;
        const orders::PossibleOrderList fromLeader = ralliesFor(bench, leader);
        const orders::PossibleOrderList fromUnit = ralliesFor(bench, unit);
        ASSERT_EQ(fromLeader.size(), c.offered ? 1u : 0u) << c.what;
        // For the enemy row only the leader's list is checked; what the enemy unit itself would be
        // offered is left open.
        if (c.spoil != 4) {
            ASSERT_EQ(fromUnit.size(), c.offered ? 1u : 0u) << c.what;
        }
        if (!c.offered)
            continue;
        // Whichever is selected, the same order: the unit receives it from the leader.
        EXPECT_TRUE(fromLeader[0]->order->equals(*fromUnit[0]->order)) << c.what;
        // static_cast checks nothing at run time, so this relies on the list from ralliesFor
        // holding rally orders only.
        const auto& rally = static_cast<const orders::RallyOrder&>(*fromLeader[0]->order);
        EXPECT_EQ(rally.entity(), unit);
        EXPECT_EQ(rally.leader(), leader);
        EXPECT_EQ(rally.actionPointCost(), 1);
    }
}

// Texts of the join offers followed by those of the unjoin offers, in one list. The expected
// vectors depend on that order as well as on the order within each call.
std::vector<std::string> leaderOffersFor(FormationBench& bench, uint32_t entity)
{
    orders::PossibleOrderList out;
    app::SimulationObjects& g = bench.graph;
    orders::addPossibleJoins(
        entity, g.entityManager, g.mod, bench.world(), out, g.entityInfo, g.positionInfo);
    orders::addPossibleUnjoins(
        entity, g.entityManager, g.mod, bench.world(), out, g.entityInfo, g.positionInfo);
    std::vector<std::string> texts;
    for (const auto& offer : out)
        texts.push_back(offer->order->describe());
    return texts;
}

TEST(LeaderOffers, JoinsAlwaysNameTheLeaderAndUnjoinsFollowTheLink)
{
    FormationBench bench;
    const uint32_t leader = bench.spawnUnit("general", kLeader, 0, 30);
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitMorphAndLeaderOffers, 0, 30);
    const uint32_t otherLeader = bench.spawnUnit("general", kLeader + 1, 0, 30);
    const uint32_t lonely = bench.spawnUnit("infantry-line", kUnitMorphAndLeaderOffers + 10, 0, 40);
    const uint32_t enemy = bench.spawnUnit("infantry-line", kUnitMorphAndLeaderOffers + 20, 1, 30);

    // Leader 7 sees one partner: unit 22 stands away on hex 40, unit 32 is on the other side, and
    // 8 is a leader too. From the unit's end both leaders on hex 30 are offered.
    EXPECT_EQ(leaderOffersFor(bench, leader), std::vector<std::string> { "Join 12 with 7" });
    EXPECT_EQ(
        leaderOffersFor(bench, unit), (std::vector<std::string> { "Join 12 with 7", "Join 12 with 8" }));
    EXPECT_EQ(leaderOffersFor(bench, lonely), std::vector<std::string> {});
    EXPECT_EQ(leaderOffersFor(bench, enemy), std::vector<std::string> {});

    // Joined: no more joins for the pair, an unjoin for either.
    bench.entities.get<components::ChildLinksComponent>(unit)->leader = leader;
    // The link is kept at both ends, the leader's id on the unit and the unit's id on the leader,
    // and the test sets both by hand because no join order is executed here.
    bench.add<components::ParentLinkComponent>(leader).parent = unit;
    // An unjoin names whichever entity was selected, 7 or 12, unlike a join, which reads the same
    // from either end.
    EXPECT_EQ(leaderOffersFor(bench, leader), std::vector<std::string> { "Unjoin 7" });
    EXPECT_EQ(leaderOffersFor(bench, unit), std::vector<std::string> { "Unjoin 12" });
    // The other leader may no longer join the unit, and the joined one joins no one else.
    EXPECT_EQ(leaderOffersFor(bench, otherLeader), std::vector<std::string> {});
}

} // namespace
