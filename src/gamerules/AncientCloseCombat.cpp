/*
 * Works out a close combat between two units of ancient troops. The constructor runs build, which
 * gathers the modifiers of both sides, looks up the minimum rolls from the resulting advantage and
 * picks the defender's reaction. resolve makes such a record for the attacker's present hex, rolls
 * the losses of both sides, writes the hit points and raises the events. getReaction answers the
 * question of the reaction alone, without making a record.
 */
#include "gamerules/AncientCloseCombat.h"

#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "events/EventManager.h"
#include "gamerules/CloseCombatRules.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gamerules
{

namespace
{

using components::ArmourType;
using components::PhalanxType;
using staticmodel::AncientTroopType;
using staticmodel::HexSideTerrainType;
using staticmodel::SecondaryHexTerrainType;
using staticmodel::ShockType;
using Type = AncientCloseModifierType;
using Modifiers = std::vector<const AncientCloseModifier*>;

// The slack below equals one float step between 1 and 2. The float just under a right angle,
// 1.5707962513, would fail the comparison with this value; with the slack added it becomes
// 1.5707963705 and passes.
constexpr double kHalfPi = 1.5707963267948966;
// An angle a rounding short of a right angle still takes the flank.
constexpr float kAngleSlack = 1.1920929e-07f;

bool hasSecondary(const staticmodel::Hex& hex)
{
    return hex.getSecondaryTerrainType() != SecondaryHexTerrainType::None;
}

// Side d of the hex holds a wall or a palisade.
bool fortifiedSide(const staticmodel::Hex& hex, int d)
{
    // A direction outside 0 to 5 gives false, so callers can pass on the result of a direction
    // lookup unchecked.
    return d >= 0 && d < 6
        && (hex.hasSideTerrain(d, static_cast<int>(HexSideTerrainType::DefensiveWall))
            || hex.hasSideTerrain(d, static_cast<int>(HexSideTerrainType::Palisade)));
}

// The modifier lists keep the address of the record returned here, so they can be used only as
// long as the table's records stay in place.
const AncientCloseModifier& record(const AncientCloseModifiers& table, Type type)
{
    return table.get(static_cast<int32_t>(type));
}

// The grades rise from Leather through Normal to Heavy and earn Armour1, Armour2 and Armour4. Any
// other value adds nothing.
void armourModifier(ArmourType armour, const AncientCloseModifiers& table, Modifiers& out)
{
    switch (armour) {
    case ArmourType::Normal:
        out.push_back(&record(table, Type::Armour2));
        break;
    case ArmourType::Heavy:
        out.push_back(&record(table, Type::Armour4));
        break;
    case ArmourType::Leather:
        out.push_back(&record(table, Type::Armour1));
        break;
    default:
        break;
    }
}

// A monster's weight counts one grade of the armour it tramples less.
ArmourType gradeLower(ArmourType armour)
{
    switch (armour) {
    case ArmourType::Normal:
        return ArmourType::Leather;
    case ArmourType::Heavy:
        return ArmourType::Normal;
    // Leather and None both end at None, for which armourModifier adds nothing.
    default:
        return ArmourType::None;
    }
}

// A unit without a close weapon, or with one of neither shock grade, adds nothing.
void shockModifier(
    const staticmodel::CloseWeaponSpec* weapon, const AncientCloseModifiers& table, Modifiers& out)
{
    if (!weapon)
        return;
    if (weapon->getShock() == ShockType::Normal)
        out.push_back(&record(table, Type::Shock1));
    else if (weapon->getShock() == ShockType::Heavy)
        out.push_back(&record(table, Type::Shock2));
}

// Pike and spear each have one record for the charge and another for the melee that follows;
// impact picks between them. The caller checks the ground first.
void phalanxModifier(PhalanxType phalanx, bool impact, const AncientCloseModifiers& table, Modifiers& out)
{
    if (phalanx == PhalanxType::Pike)
        out.push_back(&record(table, impact ? Type::PhalanxPikeImpact : Type::PhalanxPikeMelee));
    else if (phalanx == PhalanxType::Spear)
        out.push_back(&record(table, impact ? Type::PhalanxSpearImpact : Type::PhalanxSpearMelee));
}

// build puts this on the list of the fragile unit itself, so whether it helps or harms that side
// depends on the record's value in the table.
void fragileModifier(components::FragileType fragile, const AncientCloseModifiers& table, Modifiers& out)
{
    if (fragile == components::FragileType::Very)
        out.push_back(&record(table, Type::Fragile2));
    else if (fragile == components::FragileType::Normal)
        out.push_back(&record(table, Type::Fragile1));
}

// Only a leader in the same hex (distance 0) or the next one (distance 1) counts; one farther away
// is found but adds nothing. The leader's quality is fetched with the distance and has no
// influence here.
void leaderModifier(logic::CombatInfo& combat, uint32_t entity, const staticmodel::Hex* from,
    const AncientCloseModifiers& table, Modifiers& out)
{
    int32_t distance = 0;
    int32_t quality = 0;
    if (!combat.findBestLeader(entity, from, distance, quality))
        return;
    if (distance == 0)
        out.push_back(&record(table, Type::WithGeneral));
    else if (distance == 1)
        out.push_back(&record(table, Type::AdjacentGeneral));
}

} // namespace

// Construction gives no sign of failure: build returns early when something it needs is absent.
// Whoever makes a record must therefore test valid_ before using its rolls, as resolve does.
AncientCloseCombat::AncientCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, state::EntityManager& entities,
    const staticmodel::Hex* attackFrom, const AncientCloseModifiers& table, logic::CombatInfo& combat,
    logic::PositionInfo& positions, const staticmodel::AncientTroopList& troops, bool impact)
    : CloseCombatRecord(attacker, defender)
    , impact_(impact)
{
    build(weapon, entities, attackFrom, table, combat, positions, troops);
}

// Fills the record in a fixed order: check the components, push the modifiers, total them, look up
// the rolls, apply the special cases, then settle the attacks. Later steps read or overwrite what
// earlier ones left, so a new modifier belongs before the totals and a new override of the rolls
// after the lookup.
void AncientCloseCombat::build(const staticmodel::CloseWeaponSpec* weapon, state::EntityManager& entities,
    const staticmodel::Hex* attackFrom, const AncientCloseModifiers& table, logic::CombatInfo& combat,
    logic::PositionInfo& positions, const staticmodel::AncientTroopList& troops)
{
    const uint32_t attacker = attackerId_;
    const uint32_t defender = defenderId_;
    const auto* attackerDefence = entities.get<components::AncientDefenceComponent>(attacker);
    const auto* defenderDefence = entities.get<components::AncientDefenceComponent>(defender);
    // All the checks from here to the troop lookup come before the first modifier is pushed, so an
    // early return leaves no half-filled lists behind.
    if (!attackerDefence) {
        logger_log(3, "Close combat attacker %u lacks AncientDefence", attacker);
        return;
    }
    if (!defenderDefence) {
        logger_log(3, "Close combat defender %u lacks AncientDefence", defender);
        return;
    }
    const staticmodel::Hex* defenderHex = positions.getHex(defender);
    if (!defenderHex) {
        logger_log(3, "Close combat defender %u is off-map", defender);
        return;
    }
    // The close weapon is optional, unlike the components checked around it. Without one the
    // defender merely gets no shock modifier.
    const auto* defenderClose = entities.get<components::CloseWeaponComponent>(defender);
    const staticmodel::CloseWeaponSpec* defenderWeapon = defenderClose ? defenderClose->weaponSpec : nullptr;
    const auto* attackerFacing = entities.get<components::FacingComponent>(attacker);
    const auto* defenderFacing = entities.get<components::FacingComponent>(defender);
    if (!attackerFacing) {
        logger_log(3, "Close combat attacker %u lacks Facing", attacker);
        return;
    }
    if (!defenderFacing) {
        logger_log(3, "Close combat defender %u lacks Facing", defender);
        return;
    }
    const auto* attackerStrength = entities.get<components::HitPointsComponent>(attacker);
    const auto* defenderStrength = entities.get<components::HitPointsComponent>(defender);
    if (!attackerStrength) {
        logger_log(3, "Close combat attacker %u lacks HitPoints", attacker);
        return;
    }
    if (!defenderStrength) {
        logger_log(3, "Close combat defender %u lacks HitPoints", defender);
        return;
    }
    // The ground of the attacker is read from here; a fight from nowhere is not judged.
    if (!attackFrom) {
        logger_log(3, "Close combat attacker %u is off-map", attacker);
        return;
    }
    const staticmodel::AncientTroop* attackerTroop
        = troops.getTroop(static_cast<int32_t>(attackerDefence->troopType));
    const staticmodel::AncientTroop* defenderTroop
        = troops.getTroop(static_cast<int32_t>(defenderDefence->troopType));
    // A troop type that the list does not know ends the build without a log message.
    if (!attackerTroop || !defenderTroop)
        return;
    attackerTroopType_ = static_cast<int>(attackerDefence->troopType);
    defenderTroopType_ = static_cast<int>(defenderDefence->troopType);
    // The attacker's row is read at the defender's type. Truncation goes towards zero, so 1.5
    // counts as 1 and -1.5 as -1.
    baseAdvantage_ = static_cast<int>(std::trunc(attackerTroop->getModifier(defenderTroopType_)));

    const bool coverD = closecombat::hasCover(entities, positions, *defenderHex);
    closecombat::addQualityModifier<Type>(
        entities.get<components::QualityComponent>(attacker), table, attackerModifiers_);
    const auto* defenderQuality = entities.get<components::QualityComponent>(defender);
    closecombat::addQualityModifier<Type>(defenderQuality, table, defenderModifiers_);

    const bool monsterAttacks = attackerDefence->troopType == AncientTroopType::Monster;
    // Against a monster the attacker's armour also counts one grade lower: Heavy earns Armour2,
    // Normal earns Armour1 and Leather nothing. When two monsters meet, both sides lose a grade.
    if (defenderDefence->troopType == AncientTroopType::Monster) {
        if (attackerDefence->armour == ArmourType::Normal)
            attackerModifiers_.push_back(&record(table, Type::Armour1));
        else if (attackerDefence->armour == ArmourType::Heavy)
            attackerModifiers_.push_back(&record(table, Type::Armour2));
    } else {
        armourModifier(attackerDefence->armour, table, attackerModifiers_);
    }
    armourModifier(monsterAttacks ? gradeLower(defenderDefence->armour) : defenderDefence->armour, table,
        defenderModifiers_);

    // Each side's phalanx depends on the ground of its own hex alone, so a ditch under the
    // attacker leaves the defender's ranks whole.
    const bool ditchA = closecombat::hasDitch(*attackFrom);
    const bool ditchD = closecombat::hasDitch(*defenderHex);
    const bool secA = hasSecondary(*attackFrom);
    const bool secD = hasSecondary(*defenderHex);
    // Fragility counts only in the melee and weapon shock only in the charge; a phalanx can count
    // in both, with different records.
    if (!impact_) {
        fragileModifier(defenderDefence->fragile, table, defenderModifiers_);
        fragileModifier(attackerDefence->fragile, table, attackerModifiers_);
        if (!ditchD && !secD)
            phalanxModifier(defenderDefence->phalanx, false, table, defenderModifiers_);
        if (!ditchA && !secA)
            phalanxModifier(attackerDefence->phalanx, false, table, attackerModifiers_);
    } else {
        // A phalanx meets the shock of a charge with its points, unless broken ground breaks its ranks.
        if (defenderDefence->phalanx == PhalanxType::None)
            shockModifier(weapon, table, attackerModifiers_);
        else if (!ditchD && !secD)
            phalanxModifier(defenderDefence->phalanx, true, table, defenderModifiers_);
        // The same exchange with the sides swapped. The shock branch asks only about the
        // formation: a phalanx standing in a ditch earns no points, yet the enemy still gets no
        // shock modifier against it.
        if (attackerDefence->phalanx == PhalanxType::None)
            shockModifier(defenderWeapon, table, defenderModifiers_);
        else if (!ditchA && !secA)
            phalanxModifier(attackerDefence->phalanx, true, table, attackerModifiers_);
    }

    // At most one modifier comes out of this chain, and height is asked first. An attacker at
    // elevation 2 against a defender in a ditch at elevation 1 gets Uphill, and the ditch is not
    // looked at. At equal height a ditch counts only when the other side has none.
    if (attackFrom->getElevation() > defenderHex->getElevation())
        attackerModifiers_.push_back(&record(table, Type::Uphill));
    else if (defenderHex->getElevation() > attackFrom->getElevation())
        defenderModifiers_.push_back(&record(table, Type::Uphill));
    else if (ditchD && !ditchA)
        defenderModifiers_.push_back(&record(table, Type::InDitchOrStream));
    else if (ditchA && !ditchD)
        attackerModifiers_.push_back(&record(table, Type::InDitchOrStream));

    // Remembered beyond the modifier itself, because a foot unit behind such an edge also loses
    // its reaction further down.
    bool defenderBehindEdge = false;
    // The wall must stand on the side of the defender's own hex that faces the attack; walls on
    // its other sides do not help.
    if (!defenderTroop->isMounted() && fortifiedSide(*defenderHex, defenderHex->getDirectionOf(attackFrom))) {
        defenderModifiers_.push_back(&record(table, Type::BehindHexEdgeTerrain));
        defenderBehindEdge = true;
    }
    // The attacker gains from a wall on its own hex only in the melee, not in a charge.
    if (!impact_ && !attackerTroop->isMounted()
        && fortifiedSide(*attackFrom, attackFrom->getDirectionOf(defenderHex)))
        attackerModifiers_.push_back(&record(table, Type::BehindHexEdgeTerrain));

    // Counts when exactly one side is terrain capable and either hex has secondary terrain; the
    // modifier goes to the capable side, whichever hex the terrain is in.
    if (attackerTroop->isTerrainCapable() != defenderTroop->isTerrainCapable() && (secA || secD))
        (attackerTroop->isTerrainCapable() ? attackerModifiers_ : defenderModifiers_)
            .push_back(&record(table, Type::TerrainCapable));

    // A unit that turns to face its attackers is caught on the flank only once it is engaged.
    const auto* tree = entities.get<components::BehaviourTreeComponent>(defender);
    // resolve sets tc on the defender after a valid fight, so while it stays set a unit with a
    // FaceAttacker node can be flanked like any other. Without a behaviour tree a unit does not
    // count as facing its attackers.
    const bool facesAttackers = tree && logic::hasNodeType(tree->tree, behaviours::NodeType::FaceAttacker);
    if ((defenderDefence->tc || !facesAttackers) && combat.isAffectedByCloseFlankAttacks(defender)) {
        // The vector runs from the defender to the attacker, so an angle of 0 to the defender's
        // facing is an attack from straight ahead and a right angle or more is a flank attack.
        const t2d::utils::Vec2 v
            = staticmodel::normalised(positions.getPosition2D(attacker) - positions.getPosition2D(defender));
        const float a = staticmodel::angleBetween({ defenderFacing->x, defenderFacing->y }, v);
        if (static_cast<double>(a + kAngleSlack) >= kHalfPi)
            attackerModifiers_.push_back(&record(table, Type::AttackingFlank));
    }

    if (attackerTroop->isMounted() && defenderTroop->isFoot() && coverD)
        attackerModifiers_.push_back(&record(table, Type::CavalryVsInfantryInBuilding));

    leaderModifier(combat, attacker, attackFrom, table, attackerModifiers_);
    leaderModifier(combat, defender, attackFrom, table, defenderModifiers_);

    // Must follow the last push, since the net advantage is taken from these totals. With totals
    // of 3 and 1 and a base advantage of -1, the result is looked up at 1.
    totalModifiers();
    netAdvantage_ = attackerTotal_ - defenderTotal_;
    bool allowed = true;
    const auto [attackerRoll, defenderRoll] = troops.getCombatResult(netAdvantage_ + baseAdvantage_, allowed);
    attackerMinimumRoll_ = attackerRoll;
    defenderMinimumRoll_ = defenderRoll;
    // The lookup can forbid the attack but never permit it again: attackable_ is only ever cleared
    // in this method.
    if (!allowed)
        attackable_ = false;
    // Replaces the defender's roll from the table, so it has to come after the lookup. It is the
    // same minimum that a forbidden attack gives the attacker below.
    if (defenderDefence->troopType == AncientTroopType::Baggage)
        defenderMinimumRoll_ = 13;

    // The attacker's troop type decides how the defender reacts: 0 means no reaction, 1 a reaction
    // only if the defender has an effective ranged weapon, and any other value a reaction in every
    // case.
    const int retreats = attackerTroop->getRetreats(static_cast<size_t>(defenderTroopType_));
    if (retreats == 0)
        reaction_ = 0;
    else if (retreats == 1)
        reaction_ = combat.hasEffectiveRangedWeapon(defender) ? 1 : 0;
    else
        reaction_ = 1;
    if (reaction_ == 1 && defenderTroop->isFoot() && defenderBehindEdge)
        reaction_ = 0;
    // A leader turns reaction 1 into 2 but leaves 0 as it is. The test for having routed or evaded
    // is reached only by units that are not leaders, and it takes their reaction away.
    if (defenderQuality && defenderQuality->leader) {
        if (reaction_ == 1)
            reaction_ = 2;
    } else if (const auto* mobility = entities.get<components::MobilityComponent>(defender);
               mobility && mobility->routedOrEvaded != components::RoutedOrEvaded::No) {
        reaction_ = 0;
    }

    // Placed after the lookup and the baggage rule so that it has the last word: whatever rolls
    // the sum with this special value produced are thrown away.
    if (baseAdvantage_ == kForbidden) {
        attackerMinimumRoll_ = 13;
        defenderMinimumRoll_ = 1;
        attackable_ = false;
    }
    // Comes after the last change to the minimum rolls. valid_ is set only once everything above
    // has been filled in, which is how a record cut short by an early return is told apart.
    settleAttacks(attackerStrength->current, defenderStrength->current);
    valid_ = true;
}

// Returns 0, 1 or 2 with the same meaning as reaction_ in a record, and changes no entity. A null
// attackerHex stands for the attacker's present hex; passing another one asks about an attack from
// there.
int AncientCloseCombat::getReaction(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex,
    const staticmodel::Mod& mod, const state::EntityManager& entities, logic::PositionInfo& positions,
    const logic::CombatInfo& combat)
{
    const auto* quality = entities.peek<components::QualityComponent>(defender);
    const bool leader = quality && quality->leader;
    const auto* defenderDefence = entities.peek<components::AncientDefenceComponent>(defender);
    // A defender that is not ancient troops has no row to consult, so only its being a leader
    // decides.
    if (!defenderDefence || defenderDefence->troopType == AncientTroopType::None)
        return leader ? 2 : 0;
    const auto* attackerDefence = entities.peek<components::AncientDefenceComponent>(attacker);
    if (!attackerDefence)
        return 0;
    const staticmodel::AncientTroopList& troops = mod.getAncientTroopList();
    const staticmodel::AncientTroop* attackerTroop
        = troops.getTroop(static_cast<int32_t>(attackerDefence->troopType));
    const staticmodel::AncientTroop* defenderTroop
        = troops.getTroop(static_cast<int32_t>(defenderDefence->troopType));
    if (!attackerTroop || !defenderTroop)
        return 0;
    const int retreats = attackerTroop->getRetreats(static_cast<size_t>(defenderDefence->troopType));
    // The same reading of the retreat value as in build: 0 rules a reaction out, and 1 requires an
    // effective ranged weapon.
    if (retreats == 0 || (retreats == 1 && !combat.hasEffectiveRangedWeapon(defender)))
        return 0;
    if (leader)
        return 2;
    const staticmodel::Hex* hex = positions.getHex(defender);
    const staticmodel::Hex* from = attackerHex ? attackerHex : positions.getHex(attacker);
    // If either hex is missing the direction becomes -1, and the unit reacts as if no wall stood
    // between the two.
    const int d = hex && from ? hex->getDirectionOf(from) : -1;
    if (defenderTroop->isMounted() || d < 0 || d > 5)
        return 1;
    // A wall or palisade towards the attacker keeps an unmounted defender in place.
    return fortifiedSide(*hex, d) ? 0 : 1;
}

// Fights one round and applies it. If either side lacks hit points or the record is not valid,
// nothing is rolled, changed or raised, and flank keeps the value the caller gave it.
void AncientCloseCombat::resolve(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, state::EntityManager& entities,
    const AncientCloseModifiers& table, logic::CombatInfo& combat, logic::PositionInfo& positions,
    bool& flank, const staticmodel::AncientTroopList& troops, scripting::EventManager& events, bool impact,
    Die& die)
{
    auto* attackerStrength = entities.get<components::HitPointsComponent>(attacker);
    auto* defenderStrength = entities.get<components::HitPointsComponent>(defender);
    if (!attackerStrength || !defenderStrength)
        return;
    // The hex may be null for an attacker off the map; build then stops early and the fight does
    // not take place.
    const AncientCloseCombat fight(attacker, defender, weapon, entities, positions.getHex(attacker), table,
        combat, positions, troops, impact);
    if (!fight.valid_)
        return;
    const bool smoothingDisabled = isLossSmoothingDisabled(entities);
    // Both rolls use the record made before any loss was applied, so the blows fall at the same
    // time and a unit destroyed here still strikes back. The defender's losses are rolled first;
    // swapping the calls would hand the same die results to the other side.
    const int32_t defenderLosses = closecombat::rollLosses(fight.attackerAttacks_, fight.attackerMinimumRoll_,
        fight.expectedDefenderLosses_, smoothingDisabled, die);
    const int32_t attackerLosses = closecombat::rollLosses(fight.defenderAttacks_, fight.defenderMinimumRoll_,
        fight.expectedAttackerLosses_, smoothingDisabled, die);
    // Hit points stop at 0: with 3 left, a loss of 5 leaves 0, while the events below are still
    // given the 5.
    defenderStrength->current = std::max(0, defenderStrength->current - defenderLosses);
    attackerStrength->current = std::max(0, attackerStrength->current - attackerLosses);
    // The component is not tested for null because a valid record implies that build found it. The
    // flag must be set after the record is made, since build reads it for the flank rule.
    entities.get<components::AncientDefenceComponent>(defender)->tc = true;
    flank = fight.hasAttackerModifier(Type::AttackingFlank);

    // Raised last because the event hub runs its handlers at once: they already find the reduced
    // hit points and the defender's flag in place.
    closecombat::raiseCloseCombatEvents(events, attacker, defender, weapon, flank,
        positions.getPosition(attacker), positions.getPosition(defender), positions.getHex(defender),
        attackerLosses, defenderLosses);
}

} // namespace gamerules
