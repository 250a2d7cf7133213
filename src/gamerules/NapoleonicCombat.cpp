/*
 * Judges one unit's ranged fire at another and, when asked, rolls it and applies the losses. Both
 * constructors end in build, which checks the components, works out range, formations and weapon
 * effectiveness, turns the attacker's strength into a number of twelve-sided dice, and gathers
 * modifiers into a needed roll and an expected number of hits. The order in build matters:
 * formation picks the weapon's attack data, range and charging pick its effectiveness, and only
 * then can the dice be counted. resolve builds a combat from the current positions, rolls against
 * those figures, lowers the defender's hit points and passes the losses to the leadership test.
 * The combat keeps a reference to the weapon and pointers to modifier entries, so both must
 * outlive it.
 */
#include "gamerules/NapoleonicCombat.h"

#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CoverComponent.h"
#include "components/DraftEntity.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/NapoleonicLeadership.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gamerules
{

namespace
{

using components::NapoleonicFormation;
using staticmodel::AncientTroopType;
using staticmodel::HexSideTerrainType;
using Modifier = NapoleonicRangedModifierType;

// The enum value doubles as the table index, so the two numberings must agree.
const RangedModifierInfo* record(const NapoleonicRangedModifiers& table, Modifier type)
{
    return &table.get(static_cast<int32_t>(type));
}

// Null stands for "no modifier": it comes back for a unit without a Quality component and for a
// quality outside the four listed. Callers must test it before adding it to a modifier list, since
// the summing loops dereference every entry.
const RangedModifierInfo* qualityModifier(
    const components::QualityComponent* quality, const NapoleonicRangedModifiers& table)
{
    if (!quality)
        return nullptr;
    switch (quality->quality) {
    case components::TroopQuality::Levy:
        return record(table, Modifier::Levy);
    case components::TroopQuality::Raw:
        return record(table, Modifier::Raw);
    case components::TroopQuality::Veteran:
        return record(table, Modifier::Veteran);
    case components::TroopQuality::Elite:
        return record(table, Modifier::Elite);
    default:
        return nullptr;
    }
}

// Lets units with only an ancient troop type use the formation-based weapon tables. Mounted
// troops, chariots, beasts and monsters all fight as Cavalry, and a troop type without its own
// case becomes Line.
NapoleonicFormation formationOfAncientType(AncientTroopType type)
{
    switch (type) {
    case AncientTroopType::LightInfantry:
        return NapoleonicFormation::OpenOrder;
    case AncientTroopType::LightCavalry:
    case AncientTroopType::MediumCavalry:
    case AncientTroopType::HeavyCavalry:
    case AncientTroopType::LightChariots:
    case AncientTroopType::HeavyChariots:
    case AncientTroopType::Beast:
    case AncientTroopType::Monster:
        return NapoleonicFormation::Cavalry;
    case AncientTroopType::Artillery:
        return NapoleonicFormation::Artillery;
    case AncientTroopType::Baggage:
        return NapoleonicFormation::Vehicle;
    default:
        return NapoleonicFormation::Line;
    }
}

// Used for the log message only; the bounds check keeps an unexpected enum value from reading past
// the name array.
const char* formationName(NapoleonicFormation formation)
{
    const auto index = static_cast<size_t>(formation);
    return index < components::kNapoleonicFormationNames.size() ? components::kNapoleonicFormationNames[index]
                                                                : "[Unknown NapoleonicFormation]";
}

// Does not check side itself, so callers must first rule out the -1 that stands for "no side
// known".
bool sideHas(const staticmodel::Hex& hex, int side, HexSideTerrainType type)
{
    return hex.hasSideTerrain(side, static_cast<int>(type));
}

} // namespace

NapoleonicCombat::NapoleonicCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::RangedWeaponSpec& weapon, const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Hex* attackerHex, const staticmodel::Hex* defenderHex,
    const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
    components::NapoleonicFormation attackerFormation, bool formationGiven)
    : weapon_(weapon)
    , attackerFormation_(attackerFormation)
    , attackerId_(attacker)
    , defenderId_(defender)
{
    build(world, entities, attackerHex, defenderHex, mod, combat, positions, formationGiven);
}

// The formation is looked up before build has checked any component, which works because
// formationOfEntity falls back to Line. Passing false for formationGiven lets the unit's own
// movement this turn count.
NapoleonicCombat::NapoleonicCombat(uint32_t attacker, uint32_t defender,
    const staticmodel::RangedWeaponSpec& weapon, const staticmodel::World& world,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combat,
    logic::PositionInfo& positions)
    : weapon_(weapon)
    , attackerFormation_(formationOfEntity(entities, attacker))
    , attackerId_(attacker)
    , defenderId_(defender)
{
    build(world, entities, positions.getHex(attacker), positions.getHex(defender), mod, combat, positions,
        false);
}

// Fills the members step by step and sets valid_ only once the weapon data has been found. An
// early return can leave some members already computed, such as range_ and defenderFormation_ when
// the attack data is missing, so read the figures only after checking isValid.
void NapoleonicCombat::build(const staticmodel::World&, state::EntityManager& entities,
    const staticmodel::Hex* attackerHex, const staticmodel::Hex* defenderHex, const staticmodel::Mod& mod,
    logic::CombatInfo& combat, logic::PositionInfo& positions, bool formationGiven)
{
    const uint32_t attacker = attackerId_;
    const uint32_t defender = defenderId_;
    const auto* hitPoints = entities.get<components::HitPointsComponent>(attacker);
    if (!entities.get<components::PositionComponent>(attacker) || !hitPoints) {
        logger_log(3, "Entity %u lacks necessary components for attack", attacker);
        return;
    }
    const auto* defenderPosition = entities.get<components::PositionComponent>(defender);
    if (!defenderPosition || !entities.get<components::HitPointsComponent>(defender)
        || (!entities.get<components::NapoleonicDefenceComponent>(defender)
            && !entities.get<components::AncientDefenceComponent>(defender))) {
        logger_log(3, "Entity %u lacks necessary components for defence", defender);
        return;
    }
    const NapoleonicRangedModifiers& table = mod.getNapoleonicRangedModifiers();
    if (!defenderHex) {
        logger_log(3, "Given null defender hex! %u attacking %u", attacker, defender);
        defenderHex = positions.getHex(defender);
        // Range, cover and hex sides all need the hex a shot lands in.
        if (!defenderHex) {
            logger_log(3, "Entity %u lacks necessary components for defence", defender);
            return;
        }
    }

    // The last component whose first entry holds the weapon gives the moving multiplier.
    const components::RangedWeaponLink* entry = nullptr;
    // The weapon is matched by address, not by name, so the spec passed in must be the same object
    // the unit's links point to. Without a match entry stays null and the moving multiplier stays
    // 1.
    std::vector<logic::RangedWeaponComponentRef> weapons;
    combat.getRangedWeaponComponents(attacker, weapons);
    for (const logic::RangedWeaponComponentRef& ref : weapons)
        if (!ref.component->links.empty() && ref.component->links.front().weaponSpec == &weapon_)
            entry = &ref.component->links.front();
    const auto* mobility = entities.get<components::MobilityComponent>(attacker);
    // An attacker counts as moved if it moved this turn or if the shot is judged from a hex other
    // than the one it stands in, which covers a shot planned after a move. With the second
    // constructor both hexes are the same, so only the movement flag decides.
    if (mobility && !formationGiven) {
        const bool moved = mobility->movedThisTurn != components::MovedThisTurn::No
            || positions.getHex(attacker) != attackerHex;
        if (moved && entry)
            moveMultiplier_ = entry->masm;
    }

    range_ = attackerHex ? attackerHex->distanceTo(defenderHex) : defenderHex->distanceTo(nullptr);
    const auto* tree = entities.get<components::BehaviourTreeComponent>(defender);
    targetCharging_ = tree && tree->order && tree->order->type() == orders::OrderType::Charge;
    defenderFormation_ = formationOfEntity(entities, defender);

    // The formation number selects the attack data; a weapon with none for that formation uses its
    // default attack, and only a weapon with neither stops the construction.
    const staticmodel::RangedWeaponAttack* attack
        = weapon_.getAttack(static_cast<int32_t>(attackerFormation_));
    if (!attack)
        attack = weapon_.getDefaultAttack();
    if (!attack) {
        logger_log(3, "Missing weapon stats for entity %u, weapon %s, formation %s", attacker,
            weapon_.getName().c_str(), formationName(attackerFormation_));
        return;
    }
    // A charging target has its own effectiveness figure, which replaces the one for the range
    // instead of adding to it.
    effectiveness_
        = targetCharging_ ? attack->getEffectivenessVsCharging() : attack->getEffectiveness(range_, false);
    strength_ = static_cast<float>(hitPoints->current);
    attacksPerStrength_ = table.attacksForStrength(hitPoints->current);
    // Rounding up happens once, after all factors are multiplied. With 4 attacks for the strength,
    // a moving multiplier of 0.5 and an effectiveness of 0.75, the product is 1.5 and 2 dice are
    // rolled; any product above 0 gives at least one die.
    attacks_ = static_cast<int32_t>(std::ceil(attacksPerStrength_ * (moveMultiplier_ * effectiveness_)));

    const auto* facing = entities.get<components::FacingComponent>(defender);
    // A flank attack needs the combat state to allow it, a known attacker hex, a weapon that is
    // not an air bomb and a defender with a facing.
    if (combat.hasFlankFlag(defender) && combat.isAffectedByRangedFlankAttacks(defender) && attackerHex
        && !weapon_.isAirBomb() && facing) {
        const t2d::utils::Vec2 v = staticmodel::normalised(
            attackerHex->getPosition() - t2d::utils::Vec2 { defenderPosition->x, defenderPosition->y });
        // The angle lies between the defender's facing and the direction to the attacker, and the
        // limit is a quarter turn in radians. Facing (1, 0) with the attacker towards (-1, 0)
        // gives half a turn and sets the flag; an attacker exactly at the side does not. The flag
        // changes neither the needed roll nor the number of dice here.
        if (static_cast<double>(staticmodel::angleBetween({ facing->x, facing->y }, v)) > 1.5707963267948966)
            flankAttack_ = 1;
    }

    if (defenderFormation_ == NapoleonicFormation::Column)
        defenderModifiers_.push_back(record(table, Modifier::DefenderColumn));
    else if (defenderFormation_ == NapoleonicFormation::OpenOrder)
        defenderModifiers_.push_back(record(table, Modifier::DefenderOpenOrder));

    // Several Cover entities in the hex do not add up; the strongest one counts.
    int32_t buildingCover = 0;
    std::vector<uint32_t> inHex;
    positions.getEntitiesInHex(
        defenderHex, components::componentMask(components::ComponentType::Cover), inHex);
    for (uint32_t id : inHex)
        if (const auto* cover = entities.get<components::CoverComponent>(id))
            buildingCover = std::max(buildingCover, static_cast<int32_t>(cover->s));
    const staticmodel::Hex* attackerCurrentHex = positions.getHex(attacker);
    // The side is the defender's hex edge that faces the attacker's current hex; -1 means the
    // attacker is in no hex, and then no edge terrain can apply.
    const int side = attackerCurrentHex ? defenderHex->getFacingTowards(attackerCurrentHex) : -1;
    // At most one protection modifier is added. A palisade or defensive wall on the facing edge
    // comes first and hides any cover inside the hex.
    if (side >= 0
        && (sideHas(*defenderHex, side, HexSideTerrainType::Palisade)
            || sideHas(*defenderHex, side, HexSideTerrainType::DefensiveWall))) {
        defenderModifiers_.push_back(record(table, Modifier::DefensiveHexEdgeTerrain));
    } else {
        // Buildings and the hex's own soft cover do not stack either: building cover 1 with soft
        // cover 2 gives level 2, so FullCover alone. Farm walls, fences and hedges are looked at
        // only when the level is neither 1 nor 2.
        const int32_t level = std::max(
            buildingCover, static_cast<int32_t>(defenderHex->getSecondaryTerrain().getSoftCover()));
        if (level == 1)
            defenderModifiers_.push_back(record(table, Modifier::PartialCover));
        else if (level == 2)
            defenderModifiers_.push_back(record(table, Modifier::FullCover));
        else if (side >= 0
            && (sideHas(*defenderHex, side, HexSideTerrainType::FarmWall)
                || sideHas(*defenderHex, side, HexSideTerrainType::Fence)
                || sideHas(*defenderHex, side, HexSideTerrainType::Hedge)))
            defenderModifiers_.push_back(record(table, Modifier::FarmWallOrFence));
    }

    if (const RangedModifierInfo* quality
        = qualityModifier(entities.get<components::QualityComponent>(attacker), table))
        attackerModifiers_.push_back(quality);
    // Weapons that share ammunition are looked up under the shared name, others under their own. A
    // missing entry counts the same as a count of 0, but an attacker without an inventory is never
    // short of ammunition.
    if (const auto* inventory = entities.get<components::InventoryComponent>(attacker)) {
        const std::string& item
            = weapon_.getSharedAmmo().empty() ? weapon_.getName() : weapon_.getSharedAmmo();
        const auto found = inventory->ammunition.find(item);
        if (found == inventory->ammunition.end() || found->second == 0)
            attackerModifiers_.push_back(record(table, Modifier::LowAmmo));
    }

    // Strength must be above 5, so a unit with exactly 5 points gets no guarantee. A charging
    // target rules it out too, which keeps the minimum of one loss in resolve from meeting the cap
    // on losses for charging targets.
    guaranteedHit_ = hitPoints->current > 5 && !targetCharging_ && range_ <= attack->getGuaranteedHitRange();
    // Set before the leader case below, because that case returns early and must still count as a
    // judged combat.
    valid_ = true;

    const auto* defenderQuality = entities.get<components::QualityComponent>(defender);
    // Fire at a leader skips the modifiers: the needed roll keeps its initial 7, the chance per
    // die stays 0 and one hit is expected whatever the number of attacks. The gathered modifiers
    // stay in the lists although they have no effect on the roll.
    if (defenderQuality && defenderQuality->leader) {
        expectedHits_ = 1.0f;
        return;
    }
    // Each step truncates toward zero, so fractional amounts only count together with whole ones.
    netModifier_ = 0;
    // Attacker amounts are subtracted and defender amounts added, so a positive amount helps its
    // own side. An attacker amount of 1 and a defender amount of 2 give 0 - 1 = -1, then 2 - 1 =
    // 1, so the needed roll is 8.
    for (const RangedModifierInfo* modifier : attackerModifiers_)
        netModifier_ = static_cast<int32_t>(static_cast<float>(netModifier_) - modifier->amount);
    for (const RangedModifierInfo* modifier : defenderModifiers_)
        netModifier_ = static_cast<int32_t>(modifier->amount + static_cast<float>(netModifier_));
    // Keeps the needed roll within 1 to 12: a net of 5 or more needs 12, a net of -6 or less needs
    // 1 and hits with every die. The roll counts as a hit when it reaches the number, so 13 -
    // neededRoll_ faces hit: a needed 8 gives 5/12, and 6 dice then expect 2.5 hits.
    neededRoll_ = netModifier_ >= 6 ? 12 : (netModifier_ < -5 ? 1 : netModifier_ + 7);
    chancePerDie_ = static_cast<float>(13 - neededRoll_) / 12.0f;
    expectedHits_ = chancePerDie_ * static_cast<float>(attacks_);
    if (expectedHits_ < 1.0f && guaranteedHit_)
        expectedHits_ = 1.0f;
}

// Works in a fixed order: hit dice, smoothing, lower and upper limits, hit points, then the
// leadership test. The dice all come from the same Die, so changing the order changes the outcome
// of a given dice sequence.
bool NapoleonicCombat::resolve(uint32_t attacker, uint32_t defender,
    const staticmodel::RangedWeaponSpec& weapon, const staticmodel::World& world,
    state::EntityManager& entities, logic::CombatInfo& combat, logic::PositionInfo& positions,
    bool& unobserved, const staticmodel::Mod& mod, scripting::EventManager& events, Die& die)
{
    const NapoleonicCombat fire(attacker, defender, weapon, world, entities, mod, combat, positions);
    unobserved = false;
    auto* hitPoints = entities.get<components::HitPointsComponent>(defender);
    // Returns before the first roll, so a combat that was not judged uses up no dice.
    if (!fire.valid_ || !hitPoints)
        return false;
    int32_t hits = 0;
    for (int32_t i = 0; i < fire.attacks_; ++i)
        if (die.rollD12() >= fire.neededRoll_)
            ++hits;
    const bool smoothingDisabled = isLossSmoothingDisabled(entities);
    // Smoothing weighs the rolled hits against the expected ones. When it is disabled, the
    // guaranteed minimum of one loss below is dropped as well.
    int32_t result = smoothLosses(hits, fire.expectedHits_, smoothingDisabled, die);
    if (fire.guaranteedHit_ && !smoothingDisabled && result < 1)
        result = 1;
    // A charging target loses at most 2 points to an attacker stronger than 5 and at most 1 to a
    // weaker one, however many dice hit. The attacker's strength was read when the combat was
    // built.
    if (fire.targetCharging_)
        result = std::min(result, fire.strength_ > 5.0f ? 2 : 1);
    const int32_t losses = result;
    const int32_t before = hitPoints->current;
    // Hit points stop at 0 while losses keeps its full value: 3 points with 4 losses leave 0, and
    // the leadership test is still given 4.
    hitPoints->current = std::max(0, before - std::max(losses, 0));
    // The test comes after the hit points are lowered and also runs for a unit that has just
    // reached 0. The same number is passed as hits and as lost strength, so each loss weighs on
    // the test twice.
    if (losses > 0)
        leadershipTestAfterFire(mod.getLeadershipModifiers(),
            { attacker, defender, losses, losses, fire.targetCharging_ }, world, entities, combat, positions,
            events, die);
    return before - losses <= 0;
}

// The Napoleonic component wins when an entity has both kinds of defence. Uses peek because the
// entity manager is const here.
components::NapoleonicFormation formationOfEntity(const state::EntityManager& entities, uint32_t entity)
{
    if (const auto* napoleonic = entities.peek<components::NapoleonicDefenceComponent>(entity))
        return napoleonic->formation;
    if (const auto* ancient = entities.peek<components::AncientDefenceComponent>(entity))
        return formationOfAncientType(ancient->troopType);
    return NapoleonicFormation::Line;
}

// Follows the same order of preference as formationOfEntity, so a draft and the entity made from
// it agree. The casts rely on each slot holding the component type it is indexed by.
components::NapoleonicFormation formationOfComponents(const components::DraftEntity& draft)
{
    if (const auto& napoleonic = draft[components::ComponentType::NapoleonicDefence])
        return static_cast<const components::NapoleonicDefenceComponent&>(*napoleonic).formation;
    if (const auto& ancient = draft[components::ComponentType::AncientDefence])
        return formationOfAncientType(
            static_cast<const components::AncientDefenceComponent&>(*ancient).troopType);
    return NapoleonicFormation::Line;
}

std::string formationDisplayName(int32_t formation)
{
    // The position in this list is the formation's number, so a new or moved formation needs the
    // same change here: 3 gives "Open Order", while -1 and 11 give an empty string.
    static constexpr const char* kNames[] = { "Line", "Column", "Square", "Open Order", "Unformed", "Cavalry",
        "Deployed", "Limbered", "Artillery", "Ship", "Vehicle" };
    if (formation < 0 || static_cast<size_t>(formation) >= std::size(kNames))
        return {};
    return t2d::utils::translate(kNames[formation]);
}

} // namespace gamerules
