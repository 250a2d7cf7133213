// The melees and charges offered to Napoleonic units: who may attack whom, the
// cost of a melee, the charge positions and the restricted-charge filter, the
// charge path, the fight an order's makeCombat shows and the gate's checks.
#include "orders/CloseAttackFixture.h"

#include "components/ActionPointsComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MoralePointsComponent.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/NapoleonicCloseCombat.h"
#include "orders/MoveOrder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using components::NapoleonicFormation;
using orders::ChargeOrder;
using orders::MeleeOrder;
using staticmodel::NapoleonicTroopType;
using testorders::CloseAttackFixture;

// Sets up small scenes of foot and horse on a fixture map, asks which melees and charges a unit is
// offered, and inspects the resulting records. Many tests first confirm that the plain scene gives
// an offer and then spoil one condition, so that an empty list can be blamed on that condition.
// The fixture reads its rules from a mod file, which is how action points and restricted charges
// are switched on. The later tests take offered or hand-made orders further, into the path, the
// combat object and the gate, which must accept just what the generators offer.
constexpr uint32_t kUnitPossibleCloseAttacks = 10;
// Tests number extra units upwards from these ids. The gaps of ten keep the ranges from meeting.
constexpr uint32_t kEnemyPossibleCloseAttacks = 20;
constexpr uint32_t kLeaderPossibleCloseAttacks = 30;

// Row by row numbering on a map 16 columns wide: (5, 5) is 5 * 16 + 5 = 85. The 16 has to match
// the fixture's map.
int32_t atPossibleCloseAttacks(int32_t column, int32_t row)
{
    return row * 16 + column;
}

TEST(PossibleMelees, AdjacentEnemiesOnlyWithTheirExpectedLosses)
{
    CloseAttackFixture f;
    f.foot(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 5));
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(6, 5));
    f.foot(kEnemyPossibleCloseAttacks + 1, testorders::kRed, atPossibleCloseAttacks(8, 5));
    f.foot(kEnemyPossibleCloseAttacks + 2, testorders::kBlue, atPossibleCloseAttacks(4, 5));
    // Of the three other units only the one at (6, 5) qualifies: (8, 5) is red but three hexes
    // away, and (4, 5) is adjacent but blue.
    const auto offers = f.melees(kUnitPossibleCloseAttacks);
    // Fatal on purpose, since the first offer is read right after it.
    ASSERT_EQ(CloseAttackFixture::targets(offers), std::vector<uint32_t> { kEnemyPossibleCloseAttacks });
    const auto& melee = static_cast<const orders::PossibleMelee&>(*offers[0]);
    // The same fight is built by hand, attacker first, so the losses stored in the offer are
    // compared with the combat rules and not with fixed numbers that a change to the mod would
    // break.
    const gamerules::NapoleonicCloseCombat fight(kUnitPossibleCloseAttacks, kEnemyPossibleCloseAttacks,
        f.entities.get<components::CloseWeaponComponent>(kUnitPossibleCloseAttacks)->weaponSpec, f.world(), f.entities,
        f.graph.combatInfo, f.graph.positionInfo, f.graph.mod);
    EXPECT_GT(melee.defenderLosses, 0.0f);
    EXPECT_FLOAT_EQ(melee.defenderLosses, fight.getExpectedDefenderLosses());
    EXPECT_FLOAT_EQ(melee.attackerLosses, fight.getExpectedAttackerLosses());
    // Without action points the melee costs nothing.
    EXPECT_EQ(static_cast<const MeleeOrder&>(*melee.order).getActionPoints(), 0u);
}

// What keeps a unit from melee.
TEST(PossibleMelees, BlockedUnitsOfferNothing)
{
    // The lambdas capture nothing, so they convert to plain function pointers. The unit ids are
    // constants at namespace scope and need no capture.
    struct Case {
        const char* name;
        void (*spoil)(CloseAttackFixture&);
    };
    // Each row breaks one condition on the attacker and leaves the enemy alone. A shot already
    // fired rules out melee in the same way as an earlier close attack.
    const Case cases[] = {
        { "already attacked",
            [](CloseAttackFixture& f) {
                f.entities.get<components::CloseWeaponComponent>(kUnitPossibleCloseAttacks)->attacked = true;
            } },
        { "fired its muskets",
            [](CloseAttackFixture& f) {
                f.entities.get<components::RangedWeaponComponent>(kUnitPossibleCloseAttacks)->links[0].fired = true;
            } },
        { "bayonets unusable in square",
            [](CloseAttackFixture& f) {
                f.entities.get<components::NapoleonicDefenceComponent>(kUnitPossibleCloseAttacks)->formation
                    = NapoleonicFormation::Square;
            } },
        { "no close weapon",
            [](CloseAttackFixture& f) {
                f.entities.removeComponent(kUnitPossibleCloseAttacks, components::ComponentType::CloseWeapon);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAttackFixture f;
        f.foot(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 5));
        f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(6, 5));
        // Proves the scene offers a melee before it is spoiled. Without this, a broken setup would
        // pass as a blocked unit.
        ASSERT_EQ(f.melees(kUnitPossibleCloseAttacks).size(), 1u);
        c.spoil(f);
        EXPECT_TRUE(f.melees(kUnitPossibleCloseAttacks).empty());
    }
}

// With action points a unit is a melee candidate through its morale points, and
// its side must have more than one point left to spend.
TEST(PossibleMelees, WithActionPointsTheOfferCostsTwoOrThreeWithAnAttachedLeader)
{
    // The expected costs double as the expected number of offers: an empty list means that no
    // melee is offered.
    struct Case {
        const char* name;
        int32_t sidePoints;
        bool attackerMorale;
        bool targetMorale;
        bool leader;
        bool moved;
        std::vector<uint32_t> costs;
    };
    // Only the target's missing morale points remove the offer. An attacker without them still
    // gets it at the usual cost of 2, and an attached leader adds 1.
    const Case cases[] = {
        { "alone", 5, true, true, false, false, { 2u } },
        { "with an attached leader", 5, true, true, true, false, { 3u } },
        { "the side has one point left", 1, true, true, false, false, {} },
        { "the target has no morale points", 5, true, false, false, false, {} },
        { "the attacker has no morale points", 5, false, true, false, false, { 2u } },
        { "the attacker has moved", 5, true, true, false, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAttackFixture f("mods/napoleonic/mod-action-points.json");
        // The side is an entity of its own. It carries the points, and its allegiance names
        // itself.
        f.add<components::AllegianceComponent>(testorders::kBlue).side = testorders::kBlue;
        f.add<components::ActionPointsComponent>(testorders::kBlue).points = c.sidePoints;
        f.foot(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 5));
        f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(6, 5));
        // A false flag leaves the component out altogether, which is a different state from having
        // 0 points.
        if (c.attackerMorale)
            f.add<components::MoralePointsComponent>(kUnitPossibleCloseAttacks).current = 3;
        if (c.targetMorale)
            f.add<components::MoralePointsComponent>(kEnemyPossibleCloseAttacks).current = 3;
        // Only the link is set and no leader unit is placed, so the extra point follows from the
        // link alone.
        if (c.leader)
            f.add<components::ChildLinksComponent>(kUnitPossibleCloseAttacks).leader = kLeaderPossibleCloseAttacks;
        if (c.moved)
            f.entities.get<components::MobilityComponent>(kUnitPossibleCloseAttacks)->movedThisTurn
                = components::MovedThisTurn::Normal;
        std::vector<uint32_t> costs;
        for (const auto& offer : f.melees(kUnitPossibleCloseAttacks))
            costs.push_back(static_cast<const MeleeOrder&>(*offer->order).getActionPoints());
        EXPECT_EQ(costs, c.costs);
        // The price does not depend on whether the melee is offered: the attacker that has moved
        // gets no offer, yet the function still answers 2.
        EXPECT_EQ(orders::meleeActionPoints(kUnitPossibleCloseAttacks, f.context()), c.leader ? 3u : 2u);
    }
}

TEST(PossibleCharges, NoneInAGameWithActionPoints)
{
    // Side points and morale on both units are filled in, so the empty list cannot be put down to
    // one of them missing.
    CloseAttackFixture f("mods/napoleonic/mod-action-points.json");
    f.add<components::AllegianceComponent>(testorders::kBlue).side = testorders::kBlue;
    f.add<components::ActionPointsComponent>(testorders::kBlue).points = 5;
    f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 9));
    f.add<components::MoralePointsComponent>(kUnitPossibleCloseAttacks).current = 3;
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(5, 12));
    f.add<components::MoralePointsComponent>(kEnemyPossibleCloseAttacks).current = 3;
    EXPECT_TRUE(f.charges(kUnitPossibleCloseAttacks).empty());
    // The same scene without action points offers charges.
    CloseAttackFixture plain;
    // A second, independent fixture with the same two positions shows that the distance is not
    // what prevents the charge.
    plain.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 9));
    plain.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(5, 12));
    EXPECT_FALSE(plain.charges(kUnitPossibleCloseAttacks).empty());
}

TEST(PossibleCharges, ReachableHexesNextToVisibleEnemies)
{
    CloseAttackFixture f;
    f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8));
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(7, 8));
    const auto offers = f.charges(kUnitPossibleCloseAttacks);
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(offers.empty());
    for (const auto& offer : offers) {
        const auto& charge = static_cast<const ChargeOrder&>(*offer->order);
        EXPECT_EQ(charge.getTarget(), kEnemyPossibleCloseAttacks);
        EXPECT_EQ(charge.getEnemyHex(), static_cast<uint32_t>(atPossibleCloseAttacks(7, 8)));
        // The charge ends beside the enemy and not on its hex, so an order carries both hexes.
        EXPECT_EQ(f.hexAt(static_cast<int32_t>(charge.getChargeHex()))->distanceTo(f.hexAt(atPossibleCloseAttacks(7, 8))), 1);
        const auto& possible = static_cast<const orders::PossibleCharge&>(*offer);
        EXPECT_GT(possible.defenderLosses, 0.0f);
        EXPECT_FALSE(possible.defenderReacts);
    }
    // The hex the side cannot see hides the enemy.
    f.entities.get<components::SideComponent>(testorders::kBlue)->visibility[static_cast<size_t>(atPossibleCloseAttacks(7, 8))] = false;
    // One hidden hex, index 8 * 16 + 7 = 135, is enough: the enemy's hex must be visible even
    // though the hexes around it still are.
    EXPECT_TRUE(f.charges(kUnitPossibleCloseAttacks).empty());
}

TEST(PossibleCharges, WhoCannotBeCharged)
{
    struct Case {
        const char* name;
        void (*spoil)(CloseAttackFixture&);
    };
    // The first three rows change the enemy and the last three the charger. With 0 hit points the
    // enemy is still on the map, so it has to be refused by its strength and not by its absence.
    const Case cases[] = {
        { "an enemy already adjacent is meleed", [](CloseAttackFixture& f) { f.place(kEnemyPossibleCloseAttacks, atPossibleCloseAttacks(4, 8)); } },
        { "a leader cannot be attacked",
            [](CloseAttackFixture& f) {
                f.entities.get<components::QualityComponent>(kEnemyPossibleCloseAttacks)->leader = true;
            } },
        { "no strength left",
            [](CloseAttackFixture& f) {
                f.entities.get<components::HitPointsComponent>(kEnemyPossibleCloseAttacks)->current = 0;
            } },
        { "the charger has moved",
            [](CloseAttackFixture& f) {
                f.entities.get<components::MobilityComponent>(kUnitPossibleCloseAttacks)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            } },
        { "the charger has made its close attack",
            [](CloseAttackFixture& f) {
                f.entities.get<components::CloseWeaponComponent>(kUnitPossibleCloseAttacks)->attacked = true;
            } },
        { "the charger's tree takes no orders",
            [](CloseAttackFixture& f) {
                f.entities.get<components::BehaviourTreeComponent>(kUnitPossibleCloseAttacks)->ordersDisabled = true;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAttackFixture f;
        f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8));
        f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(7, 8));
        // The unspoiled scene must offer a charge first, or the count below would be 0 for the
        // wrong reason.
        ASSERT_FALSE(f.charges(kUnitPossibleCloseAttacks).empty());
        c.spoil(f);
        // The offers are computed afresh, because the earlier list still describes the scene
        // before the change.
        const auto targets = CloseAttackFixture::targets(f.charges(kUnitPossibleCloseAttacks));
        // Counts this enemy only, so the test says nothing about other targets.
        EXPECT_EQ(std::count(targets.begin(), targets.end(), kEnemyPossibleCloseAttacks), 0);
    }
}

TEST(PossibleCharges, InfantryInSquareCannotCharge)
{
    CloseAttackFixture f;
    // Enemy and distance stay the same throughout. Only the formation changes between the two
    // checks, so it alone decides.
    f.foot(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8), NapoleonicFormation::Square);
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(6, 8));
    EXPECT_TRUE(f.charges(kUnitPossibleCloseAttacks).empty());
    f.entities.get<components::NapoleonicDefenceComponent>(kUnitPossibleCloseAttacks)->formation = NapoleonicFormation::Column;
    EXPECT_FALSE(f.charges(kUnitPossibleCloseAttacks).empty());
}

// A list as the generator would build it, and the path length of each charge record.
TEST(RestrictedCharges, OnlyTheNearestStraightChargesRemain)
{
    CloseAttackFixture f;
    f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8));
    // The enemy hex is filled with 0 and the losses with 1, since this test looks only at charge
    // hex, target and path length.
    const auto charge = [&](int32_t chargeHex, uint32_t target) {
        return std::make_shared<orders::PossibleCharge>(
            std::make_shared<ChargeOrder>(kUnitPossibleCloseAttacks, static_cast<uint32_t>(chargeHex), 0u, target), 1.0f, 1.0f,
            false);
    };
    std::vector<std::shared_ptr<orders::PossibleOrder>> list;
    // Keyed by position in the list. Writing the entry for the current size just before the push
    // gives it the index of the record about to be added. The lengths count the starting hex, so a
    // straight path over distance 2 has length 3.
    orders::ChargePathLengths lengths;
    // Sits at index 0 and has no length recorded. The filter must pass over orders that are not
    // charges.
    list.push_back(
        std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MoveOrder>(kUnitPossibleCloseAttacks, 1u, 1u)));
    // Against the first enemy: distance 2 by a straight path, distance 3, distance 2 by a detour.
    lengths[list.size()] = 3;
    list.push_back(charge(atPossibleCloseAttacks(5, 8), kEnemyPossibleCloseAttacks));
    lengths[list.size()] = 4;
    list.push_back(charge(atPossibleCloseAttacks(6, 8), kEnemyPossibleCloseAttacks));
    lengths[list.size()] = 4;
    list.push_back(charge(atPossibleCloseAttacks(5, 8), kEnemyPossibleCloseAttacks));
    // Against the second enemy the nearest hex lies 3 away: a straight path of 4 hexes stays.
    lengths[list.size()] = 4;
    list.push_back(charge(atPossibleCloseAttacks(6, 8), kEnemyPossibleCloseAttacks + 1));
    // For the first enemy the nearest distance is 2, so the charge at distance 3 goes, and so does
    // the one that needs 4 hexes where 3 would do. The second enemy is judged by itself: its
    // nearest distance is 3, and 3 + 1 = 4 is straight.
    orders::applyRestrictedChargeFilter(kUnitPossibleCloseAttacks, f.context(), lengths, list);
    // Five records went in. The three that stay keep their order, which the index checks below
    // rely on.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->order->type(), orders::OrderType::Move);
    EXPECT_EQ(
        static_cast<const ChargeOrder&>(*list[1]->order).getChargeHex(), static_cast<uint32_t>(atPossibleCloseAttacks(5, 8)));
    EXPECT_EQ(static_cast<const ChargeOrder&>(*list[1]->order).getTarget(), kEnemyPossibleCloseAttacks);
    // Had the nearest distance been shared between the enemies, this charge at distance 3 would
    // have lost to the one at distance 2.
    EXPECT_EQ(static_cast<const ChargeOrder&>(*list[2]->order).getTarget(), kEnemyPossibleCloseAttacks + 1);
}

TEST(RestrictedCharges, TheModSettingAppliesTheFilter)
{
    // The same scene runs under both settings, so a difference in the results comes from the mod
    // file.
    for (const bool restricted : { false, true }) {
        SCOPED_TRACE(restricted);
        CloseAttackFixture f(restricted ? "mods/napoleonic/mod-restricted-charges.json" : "");
        f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8), 6.0f);
        f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(7, 8));
        const staticmodel::Hex* own = f.hexAt(atPossibleCloseAttacks(3, 8));
        // The starting values lie outside the expected result. With no offers at all the nearest
        // would stay 100 and the check below would fail.
        int32_t nearest = 100;
        int32_t farthest = 0;
        for (const auto& offer : f.charges(kUnitPossibleCloseAttacks)) {
            const auto& order = static_cast<const ChargeOrder&>(*offer->order);
            const int32_t d = own->distanceTo(f.hexAt(static_cast<int32_t>(order.getChargeHex())));
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        // The enemy is 7 - 3 = 4 hexes away along the row, so the closest hex beside it lies 3
        // away. The filter must not remove that one.
        EXPECT_EQ(nearest, 3);
        // Unrestricted, the charger may also go round the enemy.
        if (restricted)
            EXPECT_EQ(farthest, 3);
        else
            EXPECT_GT(farthest, 3);
    }
}

TEST(ChargePath, FromTheUnitToTheChargeHex)
{
    CloseAttackFixture f;
    f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8));
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(7, 8));
    std::vector<const staticmodel::Hex*> path;
    orders::computeChargePath(path, kUnitPossibleCloseAttacks, atPossibleCloseAttacks(6, 8), f.context());
    // Three steps make four hexes, because the path includes both the unit's own hex and the
    // charge hex. The charge filter counts lengths in the same way.
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path.front()->getIndex(), atPossibleCloseAttacks(3, 8));
    EXPECT_EQ(path.back()->getIndex(), atPossibleCloseAttacks(6, 8));
    // Neighbouring entries must be one hex apart, which rules out a path with gaps or repeated
    // hexes.
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(path[i - 1]->distanceTo(path[i]), 1);
    // Emptied first, so that hexes left from the earlier path cannot be mistaken for a result.
    path.clear();
    // The far corner gives no path at all, and the caller learns this from the empty list, not
    // from a partial route.
    orders::computeChargePath(path, kUnitPossibleCloseAttacks, atPossibleCloseAttacks(15, 15), f.context());
    EXPECT_TRUE(path.empty());
}

TEST(CloseOrders, MakeCombatFollowsTheTargetsDefence)
{
    CloseAttackFixture f;
    f.horse(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(3, 8));
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(7, 8));
    const auto offers = f.charges(kUnitPossibleCloseAttacks);
    ASSERT_FALSE(offers.empty());
    const auto& offered = static_cast<const orders::PossibleCharge&>(*offers[0]);
    // This reference points into the offer list, so the list has to outlive the uses of the order
    // below.
    const auto& order = static_cast<const ChargeOrder&>(*offered.order);
    std::unique_ptr<gamerules::CloseCombat> fight = order.makeCombat(
        f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo, f.graph.entityInfo);
    ASSERT_NE(fight, nullptr);
    // The losses shown with the offer are the expected hits: number of attacks times the chance of
    // each. The order's own fight must give the same product, or the player would see two
    // different forecasts.
    EXPECT_FLOAT_EQ(fight->getAttackerAttacks() * fight->getAttackerHitChance(), offered.defenderLosses);
    // A target under the ancient rules is judged by them, at the impact of the charge.
    f.entities.removeComponent(kEnemyPossibleCloseAttacks, components::ComponentType::NapoleonicDefence);
    f.add<components::AncientDefenceComponent>(kEnemyPossibleCloseAttacks);
    fight = order.makeCombat(
        f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo, f.graph.entityInfo);
    const auto* ancient = dynamic_cast<const gamerules::AncientCloseCombat*>(fight.get());
    ASSERT_NE(ancient, nullptr);
    // The order is a charge, and the fight must carry that over into the ancient rules.
    EXPECT_TRUE(ancient->isImpact());
    // A target without a defence the game judges gives no object, whatever the charger is.
    f.entities.removeComponent(kEnemyPossibleCloseAttacks, components::ComponentType::AncientDefence);
    // Null is a normal answer here, so callers have to test for it before using the fight.
    EXPECT_EQ(order.makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo,
                  f.graph.entityInfo),
        nullptr);
    // A melee needs the attacker's hex and close weapon.
    f.foot(kUnitPossibleCloseAttacks + 1, testorders::kBlue, atPossibleCloseAttacks(10, 10));
    f.foot(kEnemyPossibleCloseAttacks + 1, testorders::kRed, atPossibleCloseAttacks(11, 10));
    // Built by hand without asking for offers: making the combat object does not depend on the
    // melee having been offered.
    const MeleeOrder melee(kUnitPossibleCloseAttacks + 1, kEnemyPossibleCloseAttacks + 1, 0);
    EXPECT_NE(melee.makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo,
                  f.graph.entityInfo),
        nullptr);
    // With hexes and target unchanged, the missing weapon alone turns the answer into null.
    f.entities.removeComponent(kUnitPossibleCloseAttacks + 1, components::ComponentType::CloseWeapon);
    EXPECT_EQ(melee.makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo,
                  f.graph.entityInfo),
        nullptr);
}

TEST(CloseOrders, TheGateTakesOnlyWhatIsOffered)
{
    CloseAttackFixture f;
    f.foot(kUnitPossibleCloseAttacks, testorders::kBlue, atPossibleCloseAttacks(5, 5));
    f.foot(kEnemyPossibleCloseAttacks, testorders::kRed, atPossibleCloseAttacks(6, 5));
    // Despite the constant's name this unit is blue. It stands next to the attacker, so only its
    // side can be the reason for the refusal below.
    f.foot(kEnemyPossibleCloseAttacks + 1, testorders::kBlue, atPossibleCloseAttacks(4, 5));
    EXPECT_TRUE(orders::checkMeleeOrder(MeleeOrder(kUnitPossibleCloseAttacks, kEnemyPossibleCloseAttacks, 0), f.context()));
    // The fixture's default rules have no action points, so the right cost is 0. The cost is part
    // of the check, although attacker and target are the pair accepted above.
    EXPECT_FALSE(orders::checkMeleeOrder(MeleeOrder(kUnitPossibleCloseAttacks, kEnemyPossibleCloseAttacks, 2), f.context()))
        << "a cost the rules do not give";
    EXPECT_FALSE(orders::checkMeleeOrder(MeleeOrder(kUnitPossibleCloseAttacks, kEnemyPossibleCloseAttacks + 1, 0), f.context())) << "a friend";
    // A second pair on row 10 gives the charge checks a charger of their own, apart from the foot
    // unit used for melee.
    f.horse(kUnitPossibleCloseAttacks + 1, testorders::kBlue, atPossibleCloseAttacks(3, 10));
    f.foot(kEnemyPossibleCloseAttacks + 2, testorders::kRed, atPossibleCloseAttacks(7, 10));
    const auto offers = f.charges(kUnitPossibleCloseAttacks + 1);
    ASSERT_FALSE(offers.empty());
    const auto& offered = static_cast<const ChargeOrder&>(*offers[0]->order);
    // An order taken straight from the generator must pass, which ties the gate to the offers.
    EXPECT_TRUE(orders::checkChargeOrder(offered, f.context()));
    // The charge hex is at least five columns from the enemy at (7, 10), so it cannot be a hex
    // beside it.
    EXPECT_FALSE(orders::checkChargeOrder(
        ChargeOrder(kUnitPossibleCloseAttacks + 1, static_cast<uint32_t>(atPossibleCloseAttacks(12, 12)), offered.getEnemyHex(), kEnemyPossibleCloseAttacks + 2),
        f.context()));
    // Both hexes come from a valid offer and only the target is replaced, by a unit of the
    // charger's own side. Correct hexes do not make up for a wrong target.
    EXPECT_FALSE(orders::checkChargeOrder(
        ChargeOrder(kUnitPossibleCloseAttacks + 1, offered.getChargeHex(), offered.getEnemyHex(), kUnitPossibleCloseAttacks), f.context()));
}

} // namespace
