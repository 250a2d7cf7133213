/*
 * Judges one Napoleonic close combat and, through resolve, plays it out. Both constructors hand
 * over to build, which gathers modifiers for each side, turns their net total into minimum rolls,
 * and sets valid_ only once the data it requires was found. It ends with estimateClosingFire,
 * which adds the defender's shot at a charger to the expected losses. resolve builds such a record
 * from the attacker's present hex, stops if valid_ is unset, and otherwise rolls from its numbers
 * and lowers the hit points. getReaction needs no record; build calls it for the defender.
 */
#include "gamerules/NapoleonicCloseCombat.h"

#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "events/EventManager.h"
#include "gamerules/CloseCombatRules.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/NapoleonicLeadership.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gamerules
{

namespace
{

using components::NapoleonicFormation;
using staticmodel::HexSideTerrainType;
using staticmodel::SecondaryHexTerrainType;
using Type = NapoleonicCloseModifierType;

constexpr double kHalfPi = 1.5707963267948966;
// The least pass chance at which a defender is trusted to stand and fire.
constexpr float kLeastPassChance = 1.1920929e-07f;
constexpr float kLeastEffectiveness = 0.0001f;

} // namespace

// weapon_ is initialised before the body runs, because build chooses the minimum rolls by whether
// it is null. build may return early, so a constructed record is not necessarily a judged one.
NapoleonicCloseCombat::NapoleonicCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Hex* attackFrom, logic::CombatInfo& combat,
    logic::PositionInfo& positions, const staticmodel::Mod& mod)
    : CloseCombatRecord(attacker, defender)
    , weapon_(weapon)
{
    build(world, entities, attackFrom, combat, positions, mod);
}

NapoleonicCloseCombat::NapoleonicCloseCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, const staticmodel::World& world,
    state::EntityManager& entities, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const staticmodel::Mod& mod)
    : CloseCombatRecord(attacker, defender)
    , weapon_(weapon)
{
    build(world, entities, positions.getHex(attacker), combat, positions, mod);
}

// Each return on missing data comes before valid_ is set, so resolve ignores such a record. A new
// modifier has to be added ahead of totalModifiers, or it does not count in the net advantage.
void NapoleonicCloseCombat::build(const staticmodel::World& world, state::EntityManager& entities,
    const staticmodel::Hex* attackFrom, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const staticmodel::Mod& mod)
{
    const uint32_t attacker = attackerId_;
    const uint32_t defender = defenderId_;
    const auto* attackerFacing = entities.get<components::FacingComponent>(attacker);
    const auto* defenderFacing = entities.get<components::FacingComponent>(defender);
    if (!attackerFacing || !defenderFacing) {
        logger_log(3,
            "%u Napoleonic close combat attacking %u: missing attacker or defender facing component.",
            attacker, defender);
        return;
    }
    const auto* attackerStrength = entities.get<components::HitPointsComponent>(attacker);
    const auto* defenderStrength = entities.get<components::HitPointsComponent>(defender);
    const staticmodel::Hex* defenderHex = positions.getHex(defender);
    // Strengths, the ground and the edges are read from these; a fight without them is not judged.
    if (!attackerStrength || !defenderStrength || !attackFrom || !defenderHex) {
        logger_log(3,
            "%u Napoleonic close combat attacking %u: missing attacker or defender strength or hex.",
            attacker, defender);
        return;
    }
    if (attackFrom->distanceTo(defenderHex) != 1)
        logger_log(3, "Attacker and defender are not adjacent.");
    const auto* attackerDefence = entities.get<components::NapoleonicDefenceComponent>(attacker);
    const auto* defenderDefence = entities.get<components::NapoleonicDefenceComponent>(defender);
    if (!attackerDefence) {
        logger_log(3, "Missing attacker def. com.");
        return;
    }
    if (!defenderDefence) {
        logger_log(3, "Missing defender def. com.");
        return;
    }
    const staticmodel::NapoleonicTroopList& troops = mod.getNapoleonicTroopList();
    attackerTroopType_ = static_cast<int>(attackerDefence->troopType);
    defenderTroopType_ = static_cast<int>(defenderDefence->troopType);
    attackerTroop_ = troops.getTroop(attackerTroopType_);
    defenderTroop_ = troops.getTroop(defenderTroopType_);
    if (!attackerTroop_ || !defenderTroop_) {
        logger_log(3, "%u Napoleonic close combat attacking %u: missing attacker or defender troop record.",
            attacker, defender);
        attackerTroopType_ = 0;
        defenderTroopType_ = 0;
        return;
    }
    // trunc cuts towards zero, so 1.7 becomes 1 and -1.7 becomes -1. This troop against troop
    // value stays out of the modifier totals and is added at the roll lookup.
    baseAdvantage_ = static_cast<int>(std::trunc(attackerTroop_->getModifier(defenderTroopType_)));

    const NapoleonicCloseModifiers& table = mod.getNapoleonicCloseModifiers();
    // Stores the address of the mod's own entry, not a copy, so the mod's table must outlive this
    // record.
    auto give = [&table](std::vector<const NapoleonicCloseModifier*>& side, Type type) {
        side.push_back(&table.get(static_cast<int32_t>(type)));
    };
    closecombat::addQualityModifier<Type>(
        entities.get<components::QualityComponent>(attacker), table, attackerModifiers_);
    const auto* defenderQuality = entities.get<components::QualityComponent>(defender);
    closecombat::addQualityModifier<Type>(defenderQuality, table, defenderModifiers_);
    if (defenderQuality && defenderQuality->leader)
        attackable_ = false;

    // At most one modifier comes from this comparison. Height is tested first, so a ditch counts
    // only between hexes of equal elevation, and two ditches cancel out.
    const bool ditchA = closecombat::hasDitch(*attackFrom);
    const bool ditchD = closecombat::hasDitch(*defenderHex);
    if (attackFrom->getElevation() > defenderHex->getElevation())
        give(attackerModifiers_, Type::Uphill);
    else if (defenderHex->getElevation() > attackFrom->getElevation())
        give(defenderModifiers_, Type::Uphill);
    else if (ditchD && !ditchA)
        give(defenderModifiers_, Type::InDitchOrStream);
    else if (ditchA && !ditchD)
        give(attackerModifiers_, Type::InDitchOrStream);

    // Stays false for a cavalry defender whatever the hex side holds, so such a side does not by
    // itself stop the ground from counting as open further down.
    bool edge = false;
    const int direction = defenderHex->getDirectionOf(attackFrom);
    if (!defenderTroop_->isCavalry() && direction >= 0) {
        auto side = [&](HexSideTerrainType type) {
            return defenderHex->hasSideTerrain(direction, static_cast<int>(type));
        };
        // Set first and taken back in the last branch when no listed terrain is found. The chain
        // gives one modifier at most: a side with both a farm wall and a hedge counts as a farm
        // wall.
        edge = true;
        if (side(HexSideTerrainType::DefensiveWall) || side(HexSideTerrainType::Palisade))
            give(defenderModifiers_, Type::BehindDefensiveHexEdgeTerrain);
        else if (side(HexSideTerrainType::FarmWall))
            give(defenderModifiers_, Type::BehindFarmWall);
        else if (side(HexSideTerrainType::Fence))
            give(defenderModifiers_, Type::BehindFence);
        else if (side(HexSideTerrainType::Hedge))
            give(defenderModifiers_, Type::BehindHedge);
        else
            edge = false;
    }

    const bool coverA = closecombat::hasCover(entities, positions, *attackFrom);
    const bool coverD = closecombat::hasCover(entities, positions, *defenderHex);
    if (!defenderTroop_->isCavalry() && coverD)
        give(defenderModifiers_, Type::InBuilding);

    const NapoleonicFormation fa = attackerDefence->formation;
    const NapoleonicFormation fd = defenderDefence->formation;
    // One obstacle on either hex closes the ground for both sides: with a ditch under the attacker
    // alone, a cavalry defender still gets CavalryNotInOpen.
    const bool open = !edge && !coverA && !coverD && !ditchA && !ditchD
        && attackFrom->getSecondaryTerrainType() == SecondaryHexTerrainType::None
        && defenderHex->getSecondaryTerrainType() == SecondaryHexTerrainType::None;
    // Being unformed matters only in the open and being cavalry only outside it, so a unit gets at
    // most one modifier here.
    if (open) {
        if (fa == NapoleonicFormation::Unformed)
            give(attackerModifiers_, Type::InfantryUnformed);
        if (fd == NapoleonicFormation::Unformed)
            give(defenderModifiers_, Type::InfantryUnformed);
    } else {
        if (fa == NapoleonicFormation::Cavalry)
            give(attackerModifiers_, Type::CavalryNotInOpen);
        if (fd == NapoleonicFormation::Cavalry)
            give(defenderModifiers_, Type::CavalryNotInOpen);
    }

    // At most one matchup modifier comes out of this block, and it goes to the side its type names
    // first: a line attacking a column gives ColumnVsLine to the defender. Cavalry meeting a line
    // or square in a building gets the formation's modifier, not the building's.
    if (fa == NapoleonicFormation::Cavalry) {
        if (fd == NapoleonicFormation::Line)
            give(attackerModifiers_, Type::CavalryVsLine);
        else if (fd == NapoleonicFormation::Square)
            give(attackerModifiers_, Type::CavalryVsSquare);
        else if (coverD)
            give(attackerModifiers_, Type::CavalryVsInfantryInBuilding);
    } else {
        if (fd == NapoleonicFormation::Cavalry && fa == NapoleonicFormation::Line)
            give(defenderModifiers_, Type::CavalryVsLine);
        if (fa == NapoleonicFormation::Column && fd == NapoleonicFormation::Square)
            give(attackerModifiers_, Type::ColumnVsSquare);
        else if (fa == NapoleonicFormation::Column && fd == NapoleonicFormation::Line)
            give(attackerModifiers_, Type::ColumnVsLine);
        else if (fa == NapoleonicFormation::Line && fd == NapoleonicFormation::Column)
            give(defenderModifiers_, Type::ColumnVsLine);
        else if (fa == NapoleonicFormation::Line && fd == NapoleonicFormation::Square)
            give(attackerModifiers_, Type::LineVsSquare);
    }

    // Only a defender already engaged can be caught facing the wrong way.
    if ((combat.hasFoughtInCloseCombat(defender) || combat.hasAnyWeaponFired(defender))
        && combat.isAffectedByCloseFlankAttacks(defender)) {
        const auto* position = entities.get<components::PositionComponent>(defender);
        const t2d::utils::Vec2 at
            = position ? t2d::utils::Vec2 { position->x, position->y } : defenderHex->getPosition();
        // The direction from defender to attacker is set against the defender's facing: 120
        // degrees off (2.09 radians) is a flank attack, 60 degrees (1.05) is not.
        const t2d::utils::Vec2 v = staticmodel::normalised(attackFrom->getPosition() - at);
        if (static_cast<double>(staticmodel::angleBetween({ defenderFacing->x, defenderFacing->y }, v))
            > kHalfPi)
            give(attackerModifiers_, Type::AttackingFlank);
    }

    // Both searches write into these two variables, so each result is used before the next search
    // overwrites it. A quality and distance without a table entry add nothing.
    int32_t distance = 0;
    int32_t quality = 0;
    if (combat.findBestLeader(attacker, attackFrom, distance, quality))
        if (const NapoleonicCloseModifier* leader
            = table.getLeadershipModifier(static_cast<uint32_t>(quality), static_cast<uint32_t>(distance)))
            attackerModifiers_.push_back(leader);
    if (combat.findBestLeader(defender, attackFrom, distance, quality))
        if (const NapoleonicCloseModifier* leader
            = table.getLeadershipModifier(static_cast<uint32_t>(quality), static_cast<uint32_t>(distance)))
            defenderModifiers_.push_back(leader);

    totalModifiers();
    // The net advantage leaves the troop value out and the lookup adds it: totals of 3 and 1 with
    // a base of -1 give a net of 2 and a lookup at 1.
    netAdvantage_ = attackerTotal_ - defenderTotal_;
    if (weapon_) {
        const auto [attackerRoll, defenderRoll] = troops.getCombatResult(netAdvantage_ + baseAdvantage_);
        attackerMinimumRoll_ = attackerRoll;
        defenderMinimumRoll_ = defenderRoll;
    } else {
        // On twelve, 13 is out of reach and 1 is met by every roll, so only the defender scores.
        attackerMinimumRoll_ = 13;
        defenderMinimumRoll_ = 1;
    }
    reaction_ = getReaction(defender, attacker, entities, positions);

    // Each strength counts as at least 1 and at most 10: 14 left fights as 10, and 0 as 1.
    settleAttacks(std::clamp(attackerStrength->current, 1, 10), std::clamp(defenderStrength->current, 1, 10));
    // Set ahead of the closing fire, whose early returns thus leave a valid record. That estimate
    // starts from expectedAttackerLosses_, so it has to come last.
    valid_ = true;
    estimateClosingFire(world, entities, *attackFrom, *defenderHex, combat, positions, mod);
}

// Works out what a charger should expect to lose, counting the defender's fire just before
// contact. Each early return means no such fire and leaves the melee losses alone as the answer.
void NapoleonicCloseCombat::estimateClosingFire(const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Hex& attackFrom, const staticmodel::Hex& defenderHex,
    logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::Mod& mod)
{
    expectedChargerLosses_ = expectedAttackerLosses_;
    const components::RangedWeaponComponent* weapons = combat.getRangedWeaponComponent(defenderId_);
    if (!weapons)
        return;
    const auto formation = static_cast<int32_t>(formationOfEntity(entities, defenderId_));
    const staticmodel::RangedWeaponSpec* best = nullptr;
    float bestEffectiveness = 0;
    for (const components::RangedWeaponLink& link : weapons->links) {
        if (!link.weaponSpec)
            continue;
        const staticmodel::RangedWeaponAttack* attack = link.weaponSpec->getAttack(formation);
        // The first usable attack is taken whatever its effectiveness, and a later one replaces it
        // only if strictly better, so ties keep the earlier link.
        if (attack && (!best || attack->getEffectivenessVsCharging() > bestEffectiveness)) {
            best = link.weaponSpec;
            bestEffectiveness = attack->getEffectivenessVsCharging();
        }
    }
    if (!best || !(bestEffectiveness > kLeastEffectiveness))
        return;
    if (!(leadershipPassChance(mod.getLeadershipModifiers(), defenderId_, attackerId_, kChargeFrom2Hexes,
              entities, combat, positions, false)
            > kLeastPassChance))
        return;
    // The hex the charger crosses just before contact.
    const staticmodel::Hex* crossed
        = attackFrom.getNeighbour(attackFrom.getFacingTowards(positions.getHex(attackerId_)));
    if (!crossed)
        return;
    const NapoleonicCombat fire(defenderId_, attackerId_, *best, world, entities, &defenderHex, crossed, mod,
        combat, positions, static_cast<NapoleonicFormation>(formation), true);
    const float t = fire.getResult();
    // The check after fire takes whole losses, so t is rounded for it (halves to even in the
    // default mode: 2.5 becomes 2), while the expected value below keeps the fraction.
    const auto m = static_cast<int32_t>(std::nearbyint(t));
    const float o = leadershipPassChanceAfterFire(mod.getLeadershipModifiers(),
        { defenderId_, attackerId_, m, m, true }, world, entities, combat, positions);
    // The fire costs t in both cases; the melee losses are added only in the share o where the
    // charge still strikes home. With t 1.5, o 0.75 and melee losses of 2 this is 0.25 * 1.5 +
    // 0.75 * 3.5 = 3.0.
    expectedChargerLosses_ = (1.0f - o) * t + o * (expectedAttackerLosses_ + t);
}

// The leader test comes first and holds even when the defence components or the hex are missing;
// for other defenders missing data means that they stand.
int NapoleonicCloseCombat::getReaction(uint32_t defender, uint32_t attacker,
    const state::EntityManager& entities, logic::PositionInfo& positions)
{
    const auto* quality = entities.peek<components::QualityComponent>(defender);
    if (quality && quality->leader)
        return logic::kReactionGivesWayWithoutBlocking;
    const auto* defenderDefence = entities.peek<components::NapoleonicDefenceComponent>(defender);
    const auto* attackerDefence = entities.peek<components::NapoleonicDefenceComponent>(attacker);
    const staticmodel::Hex* hex = positions.getHex(defender);
    if (!defenderDefence || !attackerDefence || !hex)
        return logic::kReactionStands;
    const NapoleonicFormation fd = defenderDefence->formation;
    const NapoleonicFormation fa = attackerDefence->formation;
    const SecondaryHexTerrainType ground = hex->getSecondaryTerrainType();
    const bool loose = fd == NapoleonicFormation::OpenOrder || fd == NapoleonicFormation::Unformed;
    const bool formed = fa == NapoleonicFormation::Line || fa == NapoleonicFormation::Column
        || fa == NapoleonicFormation::Cavalry;
    const bool woods = ground == SecondaryHexTerrainType::LightWoods
        || ground == SecondaryHexTerrainType::DenseWoods || ground == SecondaryHexTerrainType::MediumWoods;
    // All four conditions must hold. An OpenOrder defender outside woods and cover gives way to a
    // Line, but stands in LightWoods, in cover or against a Square.
    return loose && formed && !woods && !closecombat::hasCover(entities, positions, *hex)
        ? logic::kReactionGivesWayWithoutBlocking
        : logic::kReactionStands;
}

// The fight is judged on the strengths before losses, and both losses are rolled before either is
// subtracted, so the sides strike at the same time. On an early return flank keeps the caller's
// value and no event is raised.
void NapoleonicCloseCombat::resolve(uint32_t attacker, uint32_t defender,
    const staticmodel::CloseWeaponSpec* weapon, const staticmodel::World& world,
    state::EntityManager& entities, logic::CombatInfo& combat, logic::PositionInfo& positions, bool& flank,
    scripting::EventManager& events, Die& die, const staticmodel::Mod& mod)
{
    auto* attackerStrength = entities.get<components::HitPointsComponent>(attacker);
    auto* defenderStrength = entities.get<components::HitPointsComponent>(defender);
    if (!attackerStrength || !defenderStrength)
        return;
    const NapoleonicCloseCombat fight(attacker, defender, weapon, world, entities, combat, positions, mod);
    if (!fight.valid_)
        return;
    const bool smoothingDisabled = isLossSmoothingDisabled(entities);
    int32_t defenderLosses = closecombat::rollLosses(fight.attackerAttacks_, fight.attackerMinimumRoll_,
        fight.expectedDefenderLosses_, smoothingDisabled, die);
    const int32_t attackerLosses = closecombat::rollLosses(fight.defenderAttacks_, fight.defenderMinimumRoll_,
        fight.expectedAttackerLosses_, smoothingDisabled, die);
    // Needs no null check: valid_ is set only after build has found this component.
    auto* defenderDefence = entities.get<components::NapoleonicDefenceComponent>(defender);
    // The rule below needs strictly more losses than the attacker's: a Deployed unit with 8 left
    // that loses 3 to 1 loses 8, while at 2 to 2 it loses just 2.
    const NapoleonicFormation fd = defenderDefence->formation;
    // Guns and trains that lose the fight lose everything.
    if (defenderLosses > attackerLosses
        && (fd == NapoleonicFormation::Deployed || fd == NapoleonicFormation::Limbered
            || fd == NapoleonicFormation::Artillery))
        defenderLosses = std::max(defenderLosses, defenderStrength->current);
    defenderStrength->current = std::max(0, defenderStrength->current - defenderLosses);
    attackerStrength->current = std::max(0, attackerStrength->current - attackerLosses);
    defenderDefence->tc = true;
    // Taken from the evaluation made before the losses, and passed both to the caller and to the
    // events.
    flank = fight.hasAttackerModifier(Type::AttackingFlank);

    auto positionOf = [&](uint32_t id) {
        const auto* position = entities.get<components::PositionComponent>(id);
        return position ? t2d::utils::Vec3 { position->x, position->y, position->z } : t2d::utils::Vec3 {};
    };
    closecombat::raiseCloseCombatEvents(events, attacker, defender, weapon, flank, positionOf(attacker),
        positionOf(defender), positions.getHex(defender), attackerLosses, defenderLosses);
}

} // namespace gamerules
