// Melees and charges under the ancient rules on the Ancient test mod: the
// offered losses come from the ancient evaluation (a melee from the unit's own
// hex, a charge with the impact from the charge hex), a forbidden fight is not
// offered as a charge, the orders build the same evaluation, and the close
// weapon system resolves the fight with the impact of a unit that moved.
#include "components/MobilityComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/AncientCloseCombat.h"
#include "gamerules/DieStates.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/Die.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleCloseAttacks.h"
#include "staticmodel/Mod.h"
#include "support/AncientMod.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using staticmodel::AncientTroopType;
using testsupport::AncientUnit;

constexpr uint32_t kUnitAncientCloseAttacks = 10;
constexpr uint32_t kEnemy = 20;

// Supplies both sides of each comparison: context() feeds the offer generators, while judge()
// builds the expected evaluation from the same entities and mod tables. Both read the components
// as they stand at the call, so a test that changes a component must ask again afterwards.
struct AncientAttacks : testsupport::AncientRules {
    AncientAttacks()
        : AncientRules(16, 16)
    {
    }
    orders::CloseAttackContext context()
    {
        // Filled by position, so this list has to follow the order in which CloseAttackContext
        // takes its members.
        return { entities, graph.mod, world(), graph.combatInfo, graph.entityInfo, graph.positionInfo,
            graph.moveInfo };
    }
    // The expected evaluation of the unit against the enemy. The hex is passed in rather than read
    // from the unit, so a charge can be judged from a charge hex the unit has not reached. The
    // unit must already have a close weapon component, since its weapon spec is read without a
    // check.
    gamerules::AncientCloseCombat judge(int32_t from, bool impact)
    {
        return gamerules::AncientCloseCombat(kUnitAncientCloseAttacks, kEnemy,
            entities.get<components::CloseWeaponComponent>(kUnitAncientCloseAttacks)->weaponSpec, entities, hexAt(from),
            graph.mod.getAncientCloseModifiers(), graph.combatInfo, graph.positionInfo,
            graph.mod.getAncientTroopList(), impact);
    }
    // Fills in only these four fields and creates nothing yet. A test can still change strength,
    // quality or facing on the returned spec before it hands it to unit().
    AncientUnit fighter(uint32_t side, int32_t at, AncientTroopType troop, const char* close)
    {
        AncientUnit spec;
        spec.side = side;
        spec.hex = at;
        spec.troop = troop;
        spec.close = close;
        return spec;
    }
};

TEST(AncientCloseAttacks, AMeleeOffersTheAncientLossesFromTheUnitsHex)
{
    AncientAttacks f;
    f.unit(kUnitAncientCloseAttacks, f.fighter(1, f.hex(5, 5), AncientTroopType::HeavyCavalry, "lance"));
    f.unit(kEnemy, f.fighter(2, f.hex(6, 5), AncientTroopType::LightInfantry, "sword"));
    std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
    orders::addPossibleMelees(kUnitAncientCloseAttacks, f.context(), offers);
    // The enemy is on the next column of the same row, the only target there is, so exactly one
    // offer is expected; offers[0] is read on the strength of this check.
    ASSERT_EQ(offers.size(), 1u);
    const auto& melee = static_cast<const orders::PossibleMelee&>(*offers[0]);
    const gamerules::AncientCloseCombat fight = f.judge(f.hex(5, 5), false);
    // The advantage of heavy horse over light foot scores.
    EXPECT_GT(fight.getExpectedDefenderLosses(), fight.getExpectedAttackerLosses());
    EXPECT_FLOAT_EQ(melee.defenderLosses, fight.getExpectedDefenderLosses());
    EXPECT_FLOAT_EQ(melee.attackerLosses, fight.getExpectedAttackerLosses());
    // The order gives back a base class pointer, which the caller owns. The cast below then shows
    // that it really built the ancient evaluation and not another kind of close combat.
    std::unique_ptr<gamerules::CloseCombat> made
        = static_cast<const orders::MeleeOrder&>(*melee.order)
              .makeCombat(f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo,
                  f.graph.entityInfo);
    const auto* ancient = dynamic_cast<const gamerules::AncientCloseCombat*>(made.get());
    ASSERT_NE(ancient, nullptr);
    EXPECT_FALSE(ancient->isImpact());
    // The charge test expects this modifier for the same horse and lance, so here its absence
    // confirms that a melee is judged without impact.
    EXPECT_FALSE(ancient->hasAttackerModifier(gamerules::AncientCloseModifierType::Shock2));
}

TEST(AncientCloseAttacks, AChargeOffersTheImpactAndSkipsForbiddenFights)
{
    AncientAttacks f;
    f.unit(kUnitAncientCloseAttacks, f.fighter(1, f.hex(3, 8), AncientTroopType::HeavyCavalry, "lance"));
    // Four columns from the attacker on the same row, so the attacker has to move before it can
    // strike.
    f.unit(kEnemy, f.fighter(2, f.hex(7, 8), AncientTroopType::HeavyInfantry, "sword"));
    std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
    orders::addPossibleCharges(kUnitAncientCloseAttacks, f.context(), offers);
    ASSERT_FALSE(offers.empty());
    // There may be several offers for the one target, differing in charge hex. Each is compared
    // with an evaluation from its own hex, not from where the unit stands now.
    for (const auto& offer : offers) {
        const auto& charge = static_cast<const orders::PossibleCharge&>(*offer);
        const auto& order = static_cast<const orders::ChargeOrder&>(*charge.order);
        ASSERT_EQ(order.getTarget(), kEnemy);
        const gamerules::AncientCloseCombat fight = f.judge(static_cast<int32_t>(order.getChargeHex()), true);
        EXPECT_TRUE(fight.hasAttackerModifier(gamerules::AncientCloseModifierType::Shock2));
        EXPECT_FLOAT_EQ(charge.defenderLosses, fight.getExpectedDefenderLosses());
        EXPECT_FLOAT_EQ(charge.attackerLosses, fight.getExpectedAttackerLosses());
        // The target is heavy foot and has been given no ranged weapon, so it stands its ground.
        EXPECT_FALSE(charge.defenderReacts);
        std::unique_ptr<gamerules::CloseCombat> made = order.makeCombat(
            f.world(), f.entities, f.graph.mod, f.graph.combatInfo, f.graph.positionInfo, f.graph.entityInfo);
        const auto* ancient = dynamic_cast<const gamerules::AncientCloseCombat*>(made.get());
        ASSERT_NE(ancient, nullptr);
        EXPECT_TRUE(ancient->isImpact());
        // The order must come to the same figure as its offer, or the player would be shown losses
        // other than those the fight is built on.
        EXPECT_FLOAT_EQ(ancient->getExpectedDefenderLosses(), charge.defenderLosses);
    }
    // Light foot gives way to charging horse only when it can shoot.
    f.entities.get<components::AncientDefenceComponent>(kEnemy)->troopType = AncientTroopType::LightInfantry;
    auto& ranged = f.add<components::RangedWeaponComponent>(kEnemy);
    components::RangedWeaponLink bow;
    bow.weaponSpec = f.graph.weaponSpecs.getRangedWeaponSpec("bow");
    ranged.links.push_back(bow);
    // Offers from the first call must go, or offers[0] could still be the heavy foot's record,
    // whose defender does not react.
    offers.clear();
    orders::addPossibleCharges(kUnitAncientCloseAttacks, f.context(), offers);
    ASSERT_FALSE(offers.empty());
    EXPECT_TRUE(static_cast<const orders::PossibleCharge&>(*offers[0]).defenderReacts);
    // Troops that may not fight that troop are offered no charge at it.
    f.entities.get<components::AncientDefenceComponent>(kUnitAncientCloseAttacks)->troopType = AncientTroopType::Artillery;
    // Emptied again, since offers left over from the bow case would fail the check for none.
    offers.clear();
    orders::addPossibleCharges(kUnitAncientCloseAttacks, f.context(), offers);
    EXPECT_TRUE(offers.empty());
}

// The close weapon system resolves an attack on an ancient defender, with the
// shock of a charge when the attacker moved this turn.
TEST(AncientCloseAttacks, TheCloseWeaponSystemStrikesWithTheImpactOfAMovedUnit)
{
    // Each case gets a new fixture, so that neither losses, die state nor the moved flag carry
    // over from one to the other.
    for (const bool moved : { false, true }) {
        SCOPED_TRACE(moved ? "moved" : "stood");
        AncientAttacks f;
        f.graph.closeWeaponSystem.scenarioLoaded(f.world());
        AncientUnit attacker = f.fighter(1, f.hex(5, 5), AncientTroopType::MediumInfantry, "lance");
        attacker.strength = 10;
        // Net +1 stands on the table's flat middle; the lance's shock lifts it to +3.
        attacker.quality = components::TroopQuality::Veteran;
        f.unit(kUnitAncientCloseAttacks, attacker);
        AncientUnit defender = f.fighter(2, f.hex(6, 5), AncientTroopType::MediumInfantry, "sword");
        defender.strength = 10;
        // Faces the attacker, who stands one column lower on the same row.
        defender.facingX = -1.0f;
        f.unit(kEnemy, defender);
        // The only difference in setup between the two cases; the system has to find the impact
        // from this flag, as the queued attack does not mention it.
        if (moved)
            f.entities.get<components::MobilityComponent>(kUnitAncientCloseAttacks)->movedThisTurn
                = components::MovedThisTurn::Charge;
        // A die state under which the impact changes the defender's losses.
        auto lossesFrom = [&](const std::string& seed, bool impact) {
            // Plays the attacker's rolls on a separate die started from the seed, so the expected
            // losses are known beforehand and the graph's own die is not advanced.
            const gamerules::AncientCloseCombat fight = f.judge(f.hex(5, 5), impact);
            gamerules::Die twin;
            EXPECT_TRUE(twin.setStateText(seed));
            return testsupport::twinLossesOnTwelve(twin, fight.getAttackerAttacks(),
                fight.getAttackerNeededRoll(), fight.getExpectedDefenderLosses());
        };
        std::string seed;
        // Tries seeds 1 to 199 and keeps the first whose losses differ with and without impact.
        // With equal losses, a system that ignored the impact would pass both cases. If no seed
        // differs, the string stays empty and the assertion below stops the test.
        for (int i = 1; i < 200 && seed.empty(); ++i)
            if (lossesFrom(std::to_string(i), true) != lossesFrom(std::to_string(i), false))
                seed = std::to_string(i);
        ASSERT_FALSE(seed.empty());
        const int defenderLosses = lossesFrom(seed, moved);
        // Set only now, right before the fight, so that the system's first roll is the twin's
        // first roll. Any roll in between would shift the sequence and spoil the expected losses.
        ASSERT_TRUE(f.graph.die.setStateText(seed));
        std::vector<int> combat;
        f.graph.eventManager.addListener(
            [&](const scripting::EventData& event) {
                // The type is checked before the cast, because other events reach this listener
                // too and need not have these arguments.
                if (event.type == scripting::EventId::CloseCombat)
                    combat.push_back(static_cast<const scripting::EventArgsIUUIII&>(event).arg4);
            },
            &combat);
        // Puts the attack straight into the queue that the system works off in update(), so no
        // order or behaviour tree has to run.
        f.graph.behaviourTreeSystem.getCloseAttackQueue().push({ kUnitAncientCloseAttacks, kEnemy, nullptr });
        f.graph.closeWeaponSystem.update(false, 1.0f);
        f.graph.eventManager.removeListener(&combat);
        // Comparing whole vectors also checks that exactly one close combat was reported.
        EXPECT_EQ(combat, std::vector<int> { defenderLosses });
        EXPECT_EQ(f.entities.get<components::HitPointsComponent>(kEnemy)->current, 10 - defenderLosses);
        EXPECT_TRUE(f.entities.get<components::AncientDefenceComponent>(kEnemy)->tc);
    }
}

} // namespace
