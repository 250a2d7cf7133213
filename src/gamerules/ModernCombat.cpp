// The odds half of the fire-team rules: the hit ability, armour, saves and
// expected losses of one attack, drawn from nothing. The dice that resolve it
// are rolled in ModernCombatResolution.cpp.
#include "gamerules/ModernCombat.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/CoverComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gamerules/EventReport.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/ModernCombatLookups.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "replay/records/GameLogWriter.h"
#include "replay/records/RandomValuesRecord.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace gamerules
{

namespace
{

using components::BuffType;
using Mod = ModernRangedModifier;

// Single-precision 1/6, as the odds are shown.
constexpr float kOneSixth = 0.166667f;
// Heat armour at or below this counts as none in estimateArmour.
constexpr float kTiny = 1.1920929e-7f;

// Ties follow the current rounding mode, by default towards the even neighbour, so a strength of
// 2.5 becomes 2 and 3.5 becomes 4.
int32_t roundEven(float value)
{
    return static_cast<int32_t>(std::nearbyint(value));
}

const std::string& ammunitionName(const staticmodel::RangedWeaponSpec& weapon)
{
    // A shared pool name wins over the weapon's own, so weapons with the same pool look up the
    // same inventory entry.
    return weapon.getSharedAmmo().empty() ? weapon.getName() : weapon.getSharedAmmo();
}

int32_t ammunitionHeld(
    const state::EntityManager& entities, uint32_t entity, const staticmodel::RangedWeaponSpec& weapon)
{
    const auto* inventory = entities.peek<components::InventoryComponent>(entity);
    // No inventory and no entry both read as 0, which build can turn into LowAmmo and
    // collectGroupCombats into a skipped weapon.
    if (!inventory)
        return 0;
    const auto found = inventory->ammunition.find(ammunitionName(weapon));
    return found == inventory->ammunition.end() ? 0 : found->second;
}

int32_t coverLevel(staticmodel::TerrainCover cover)
{
    // The enum's numeric order is the ranking: the maxima taken in coverValue and estimateSave,
    // and the latter's tests for 1 and 2, depend on it.
    return static_cast<int32_t>(cover);
}

// The best cover of the target hex against the attacker's side of it: the
// secondary terrain, the Cover entities, hex-side terrain anywhere on the hex
// and, on the side facing the attacker, the edge itself.
int32_t coverValue(
    const ModernRules& rules, const staticmodel::Hex& hex, const staticmodel::Hex* from, bool hard)
{
    const auto& secondary = hex.getSecondaryTerrain();
    int32_t cover = coverLevel(hard ? secondary.getHardCover() : secondary.getSoftCover());
    std::vector<uint32_t> inHex;
    rules.positions.getEntitiesInHex(
        &hex, components::componentMask(components::ComponentType::Cover), inHex);
    for (uint32_t id : inHex)
        if (const auto* entry = rules.entities.peek<components::CoverComponent>(id))
            cover = std::max(cover, coverLevel(hard ? entry->h : entry->s));
    // Without an attacker hex no side faces the fire, so -1 switches the edge cover off while the
    // hex-wide cover still counts.
    const int facingSide = from ? hex.getFacingTowards(from) : -1;
    const staticmodel::HexSideTerrainList& sides = rules.mod.getHexSideTerrainList();
    for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type) {
        if (!hex.hasSideTerrainOnAnySide(type))
            continue;
        const staticmodel::HexSideTerrain* terrain = sides.get(type);
        if (!terrain)
            continue;
        cover = std::max(
            cover, coverLevel(hard ? terrain->getHexTerrainHardCover() : terrain->getHexTerrainSoftCover()));
        if (facingSide >= 0 && hex.hasSideTerrain(facingSide, type))
            cover = std::max(cover, coverLevel(hard ? terrain->getHardCover() : terrain->getSoftCover()));
    }
    return cover;
}

bool isWooded(const staticmodel::Hex& hex)
{
    using staticmodel::SecondaryHexTerrainType;
    const SecondaryHexTerrainType type = hex.getSecondaryTerrainType();
    return type == SecondaryHexTerrainType::LightWoods || type == SecondaryHexTerrainType::DenseWoods
        || type == SecondaryHexTerrainType::MediumWoods;
}

AttackSector sectorFrom(
    const staticmodel::Hex& targetHex, t2d::utils::Vec2 facing, const staticmodel::Hex& attackerHex)
{
    const t2d::utils::Vec2 f = staticmodel::normalised(facing);
    const t2d::utils::Vec2 c = targetHex.getPosition();
    // The angle is taken from a point slightly ahead of the target's centre, which tips borderline
    // cases backwards: an attacker exactly abeam at distance 1 comes out near 92.9 degrees and so
    // strikes the flank, not the front.
    const t2d::utils::Vec2 v = staticmodel::normalised(
        attackerHex.getPosition() - t2d::utils::Vec2 { c.x + 0.05f * f.x, c.y + 0.05f * f.y });
    const double angle = static_cast<double>(staticmodel::angleBetween(f, v));
    // The limits are 90 and 150 degrees off the facing in radians; what lies beyond the second is
    // the rear.
    if (angle <= 1.5707963267948966)
        return AttackSector::Front;
    if (angle <= 2.6179938779914944)
        return AttackSector::Flank;
    return AttackSector::Rear;
}

} // namespace

std::string modernModifierWords(ModernRangedModifier type)
{
    const auto index = static_cast<size_t>(type);
    // COUNT falls outside the table, and a negative value turns huge in the cast to size_t, so
    // both give an empty string instead of a bad read.
    if (index >= kModernRangedModifierNames.size())
        return {};
    return t2d::utils::camelCaseToLowerWords(kModernRangedModifierNames[index]);
}

// Adds one trial at a time to the distribution, then weighs each cell by its count. With n = 3, p
// = 0.5 and cap = 2 the cells end as 0.125, 0.375 and 0.5, giving 1.375 where the uncapped mean
// would be 1.5.
float expectedCappedBinomial(int32_t n, float p, int32_t cap)
{
    if (n <= 0 || cap <= 0)
        return 0.0f;
    // Distribution of successes so far, the last cell gathering cap or more.
    std::vector<float> dist(static_cast<size_t>(cap) + 1, 0.0f);
    dist[0] = 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        // Running downwards keeps dist[at - 1] at its value from before this trial; upwards, one
        // success would be carried through several cells.
        for (int32_t k = cap; k >= 0; --k) {
            const auto at = static_cast<size_t>(k);
            // The last cell loses nothing, because a further success still counts as cap.
            const float stay = k == cap ? dist[at] : dist[at] * (1.0f - p);
            const float arrive = k > 0 ? dist[at - 1] * p : 0.0f;
            dist[at] = stay + arrive;
        }
    }
    float expected = 0.0f;
    for (int32_t k = 1; k <= cap; ++k)
        expected += static_cast<float>(k) * dist[static_cast<size_t>(k)];
    return expected;
}

ModernCombat::ModernCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const ModernRules& rules, const staticmodel::Hex* attackerHex,
    const components::RangedWeaponComponent* replacement, AmmoMode ammo)
    : attacker_(attacker)
    , firer_(firer)
    , target_(target)
    , weaponIndex_(weaponIndex)
{
    build(rules, attackerHex, replacement, ammo);
}

ModernCombat::ModernCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const ModernRules& rules, AmmoMode ammo)
    : attacker_(attacker)
    , firer_(firer)
    , target_(target)
    , weaponIndex_(weaponIndex)
{
    build(rules, rules.positions.getHex(attacker), nullptr, ammo);
}

// Works in a fixed order: check the parties, divert close assaults, count the attacks, collect the
// modifiers, then derive hit chance, armour or save, and losses. Each early return leaves the
// member defaults, an expected loss of 0 and a no-loss chance of 1, so a combat that could not be
// built does not change a product of no-loss chances.
void ModernCombat::build(const ModernRules& rules, const staticmodel::Hex* attackerHex,
    const components::RangedWeaponComponent* replacement, AmmoMode ammo)
{
    state::EntityManager& entities = rules.entities;
    const auto* attackerDefence = entities.peek<components::SpaceDefenceComponent>(attacker_);
    const auto* attackerPoints = entities.peek<components::HitPointsComponent>(attacker_);
    if (!entities.peek<components::PositionComponent>(attacker_) || !attackerPoints || !attackerDefence) {
        logger_log(3, "Entity %u lacks necessary components for attack", attacker_);
        return;
    }
    // The estimate methods dereference the target's SpaceDefence without testing it, so this check
    // must stay ahead of them.
    const auto* targetDefence = entities.peek<components::SpaceDefenceComponent>(target_);
    const auto* targetPoints = entities.peek<components::HitPointsComponent>(target_);
    if (!entities.peek<components::PositionComponent>(target_) || !targetPoints || !targetDefence) {
        logger_log(3, "Entity %u lacks necessary components for defence", target_);
        return;
    }
    attackerSingleModel_ = attackerDefence->uhp;
    targetArmoured_ = targetDefence->armoured;

    const components::RangedWeaponComponent* weapons
        = replacement ? replacement : entities.peek<components::RangedWeaponComponent>(firer_);
    if (!weapons) {
        logger_log(3, "Entity %u (inner %u) lacks ranged weapon component in combat", attacker_, firer_);
        return;
    }
    // A bad index gives a null link instead of failing at once, because a close assault can be
    // estimated without a weapon. Past the later weaponSpec_ check the link is certain to exist,
    // since the spec came from it.
    const components::RangedWeaponLink* link
        = weaponIndex_ >= 0 && static_cast<size_t>(weaponIndex_) < weapons->links.size()
        ? &weapons->links[static_cast<size_t>(weaponIndex_)]
        : nullptr;
    weaponSpec_ = link ? link->weaponSpec : nullptr;

    const staticmodel::Hex* targetHex = rules.positions.getHex(target_);
    // An adjacent armoured target is assaulted whenever the component's ta is not negative,
    // whichever weapon was asked for. This has to come before the spec check, and it skips the
    // modifiers, armour and save below.
    if (attackerHex && targetHex && attackerHex->distanceTo(targetHex) == 1 && targetArmoured_
        && weapons->ta >= 0) {
        estimateCloseAssault(rules, weapons->ta);
        return;
    }
    if (!weaponSpec_) {
        logger_log(3, "Entity %u/%u lacks ranged weapon spec at index %d", attacker_, firer_, weaponIndex_);
        return;
    }
    const staticmodel::RangedWeaponSpec& weapon = *weaponSpec_;
    baseSkill_ = hitAbility_ = weapons->bs;

    uint32_t level = 0;
    const staticmodel::Hex* currentHex = rules.positions.getHexAndLevel(attacker_, level);
    const auto* mobility = entities.peek<components::MobilityComponent>(attacker_);
    // The level is where the sight line starts. A ground unit takes the elevation of the hex it
    // fires from, with negative elevations raised to 0 because levels are unsigned.
    if (!rules.positions.isAirborne(attacker_)) {
        if (attackerHex)
            level = static_cast<uint32_t>(std::max(0, attackerHex->getElevation()));
    } else if (attackerHex && currentHex && attackerHex != currentHex && (!mobility || mobility->aa)) {
        // Keeps the height above the ground when an airborne attacker is evaluated from another
        // hex: level 5 over elevation 1 becomes level 7 over elevation 3.
        const int32_t shifted
            = static_cast<int32_t>(level) + attackerHex->getElevation() - currentHex->getElevation();
        level = static_cast<uint32_t>(std::max(0, shifted));
    }

    // Evaluating an attack from a hex other than the current one counts as having moved, as the
    // unit would have to go there first.
    moved_
        = (mobility && mobility->movedThisTurn != components::MovedThisTurn::No) || attackerHex != currentHex;
    // Turning matters only to the attacker's own weapons, not to those of another firer, and a
    // shared hex gives no direction to turn to.
    if (attacker_ == firer_ && attackerHex && targetHex && attackerHex != targetHex) {
        t2d::utils::Vec2 facing { 1.0f, 0.0f };
        bool known = false;
        // A recorded pre-order facing for this attacker takes precedence over its facing
        // component. With neither, turned_ stays false.
        if (rules.replay && rules.replay->getPreOrderFacingEntity() == attacker_) {
            const auto [x, y] = rules.replay->getPreOrderFacing();
            facing = { x, y };
            known = true;
        } else if (const auto* own = entities.peek<components::FacingComponent>(attacker_)) {
            facing = { own->x, own->y };
            known = true;
        }
        if (known) {
            const t2d::utils::Vec2 towards
                = staticmodel::normalised(targetHex->getPosition() - attackerHex->getPosition());
            // The arc is a full width in radians, so half of it lies on either side of the facing.
            turned_ = staticmodel::angleBetween(staticmodel::normalised(facing), towards)
                > weapons->hullArc * 0.5f;
        }
    }

    const bool bombing = rules.entityInfo.canMakeBombingRuns(attacker_);
    attackerModels_ = attackerPoints->current;
    // Turning or bombing lowers the rate of fire just as moving does. The factors multiply before
    // the link's cap applies: rate 2 with 5 models gives 10, a blast weapon against 4 models makes
    // that 40, and a cap of 12 cuts it to 12.
    attacks_ = moved_ || turned_ || bombing ? weapon.getMovingRateOfFire() : weapon.getRateOfFire();
    if (!attackerSingleModel_)
        attacks_ *= attackerModels_;
    if (weapon.getBlast() != staticmodel::Blast::None && !targetDefence->uhp)
        attacks_ *= targetPoints->current;
    if (link->li > 0)
        attacks_ = std::min(attacks_, link->li);
    if (moved_) {
        const int32_t before = attacks_;
        // Only real movement, not turning, costs attacks here. Rounding up means a positive
        // multiplier never takes the last one: 3 attacks at 0.5 become 2, with 1 recorded as lost.
        attacks_ = static_cast<int32_t>(std::ceil(link->masm * static_cast<float>(attacks_)));
        attacksLostToMoving_ = before - attacks_;
    }

    if (link->rf > 0)
        add(Mod::Rangefinder, link->rf);
    if (modernLookups::hasBuff(entities, target_, BuffType::Cautious))
        add(Mod::Cautious, -1);

    // Bombing counts as range 1 wherever the parties stand. A missing hex on either side means the
    // mod's off-map range, held to the weapon's maximum.
    const int32_t maxRange = weapon.getMaxRange();
    if (bombing)
        range_ = 1;
    else if (!attackerHex || !targetHex)
        range_ = std::min(rules.mod.getOffMapSurfaceUnitRange(), maxRange);
    else
        range_ = attackerHex->distanceTo(targetHex);
    // Bands lie at 20, 40, 60 and 80 percent of the maximum range, rounded. For a maximum of 12
    // they end at 2, 5, 7 and 10, so range 2 gives +1, 5 nothing, 7 gives -1, 10 gives -2 and 11
    // gives -3. The second band is left empty on purpose: it records no modifier.
    if (!weapon.noRangeModifiers() && maxRange > 1) {
        const double r = static_cast<double>(maxRange);
        const auto threshold = [r](double share) { return static_cast<int32_t>(std::nearbyint(share * r)); };
        if (range_ <= threshold(0.2))
            add(Mod::Range, 1);
        else if (range_ <= threshold(0.4)) {
        } else if (range_ <= threshold(0.6))
            add(Mod::Range, -1);
        else if (range_ <= threshold(0.8))
            add(Mod::Range, -2);
        else
            add(Mod::Range, -3);
    }

    // A turn is penalised like a move. The stabiliser entry worth 0 is still recorded, so it shows
    // up in getModifiers without changing the total.
    if (moved_ || turned_) {
        if (link->s == 1)
            add(Mod::MovedStabiliser1, -1);
        else if (link->s == 2)
            add(Mod::MovedStabiliser2, 0);
        else
            add(Mod::MovedNoStabiliser, -2);
        if (link->o)
            add(Mod::MovedOverworked, -1);
    }

    // Stays true when either hex is missing, so such fire takes the unseen-target penalty unless
    // the weapon is smart, and strikes an armoured target in the rear.
    notVisibleIndirect_ = true;
    if (attackerHex && targetHex) {
        ScopedLineOfSightRule rule(rules.mod, rules.world, entities, rules.positions, false, true);
        const bool sight = hasLineOfSight(attackerHex->getIndex(), level, targetHex->getIndex(),
            static_cast<uint32_t>(std::max(0, targetHex->getElevation())), *rule);
        // The answer comes from the walk just made, so it must be read after hasLineOfSight and
        // while the scoped rule is alive.
        smoke_ = rule->touchesRemnantHex();
        // Only weapons that fire over everything can count as firing at an unseen target; another
        // weapon without sight gets no penalty here.
        notVisibleIndirect_
            = weapon.getIndirectFire() == staticmodel::IndirectFireType::OverEverything && !sight;
    }
    if (!weapon.isSmart()) {
        if (notVisibleIndirect_)
            add(Mod::IndirectTargetNotVisible, -3);
        else if (weapon.getIndirectFire() != staticmodel::IndirectFireType::None)
            add(Mod::IndirectTargetVisible, -2);
    }

    // The modifier names differ from the quality names: Levy is reported as green and Raw as
    // trained. Levels without a case add nothing.
    switch (static_cast<components::TroopQuality>(modernLookups::qualityLevel(entities, attacker_))) {
    case components::TroopQuality::Levy:
        add(Mod::AttackerGreen, -2);
        break;
    case components::TroopQuality::Raw:
        add(Mod::AttackerTrained, -1);
        break;
    case components::TroopQuality::Veteran:
        add(Mod::AttackerVeteran, 1);
        break;
    case components::TroopQuality::Elite:
        add(Mod::AttackerElite, 2);
        break;
    default:
        break;
    }
    // The same scale with its signs reversed, so an elite attacker against an elite defender comes
    // out at 0.
    switch (static_cast<components::TroopQuality>(modernLookups::qualityLevel(entities, target_))) {
    case components::TroopQuality::Levy:
        add(Mod::DefenderGreen, 2);
        break;
    case components::TroopQuality::Raw:
        add(Mod::DefenderTrained, 1);
        break;
    case components::TroopQuality::Veteran:
        add(Mod::DefenderVeteran, -1);
        break;
    case components::TroopQuality::Elite:
        add(Mod::DefenderElite, -2);
        break;
    default:
        break;
    }
    if (smoke_)
        add(Mod::Smoke, -2);

    if (targetArmoured_) {
        const bool topAttackRear = weapon.isTopAttack() && targetHex && !isWooded(*targetHex);
        const auto* targetFacing = entities.peek<components::FacingComponent>(target_);
        // The order of the tests decides. Unseen fire hits the rear even without a known facing; a
        // missing facing then means the front; a top attack outside woods hits the rear; and only
        // a target that can be ordered to face, or has tr set, is judged by geometry.
        if (rules.combat.isAffectedByRangedFlankAttacks(target_) && attackerHex && !bombing) {
            if (notVisibleIndirect_)
                attackSector_ = AttackSector::Rear;
            else if (!targetFacing || !targetHex)
                attackSector_ = AttackSector::Front;
            else if (topAttackRear || (range_ == 1 && mobility && mobility->aac))
                attackSector_ = AttackSector::Rear;
            else if (!rules.combat.canBeOrderedToFace(target_) && !targetDefence->tr)
                attackSector_ = AttackSector::Front;
            else
                attackSector_ = sectorFrom(*targetHex, { targetFacing->x, targetFacing->y }, *attackerHex);
        } else {
            // Where the flank rule does not apply, the front is struck, except by unseen or
            // bombing fire, which still hits the rear.
            attackSector_ = notVisibleIndirect_ || bombing ? AttackSector::Rear : AttackSector::Front;
        }
    }

    if (targetHex) {
        // Needs attackSector_ settled above: higher ground does not help an armoured target struck
        // in the flank or rear, though cover still does. Height and cover together give a single
        // -1, not two.
        const bool heightCounts = attackerHex && !(targetArmoured_ && attackSector_ != AttackSector::Front);
        const bool higher = heightCounts && targetHex->getElevation() > attackerHex->getElevation();
        if (higher || coverValue(rules, *targetHex, attackerHex, targetArmoured_) > 0)
            add(Mod::DefenderUphillOrCover, -1);
    }

    // Low imposes the penalty outright and NoCheck skips it. CheckInventory applies it only to
    // weapons that track ammunition, and reads the attacker's inventory even when another entity
    // fires.
    if (ammo == AmmoMode::Low)
        add(Mod::LowAmmo, -1);
    else if (ammo == AmmoMode::CheckInventory
        && (weapon.getMaxAmmoLevel() >= 0 || !weapon.getSharedAmmo().empty())
        && ammunitionHeld(entities, attacker_, weapon) <= 0)
        add(Mod::LowAmmo, -1);

    if (weapon.isSmart()) {
        add(Mod::Smart, 2);
        // A negative side means the target has none, so no electronic warfare can be looked up and
        // the smart weapon keeps its full +2.
        const int32_t side = modernLookups::sideOf(entities, target_);
        if (side >= 0 && rules.combat.sideHasElectronicWarfare(static_cast<uint32_t>(side)))
            add(Mod::ElectronicCountermeasures, -1);
    }

    modifierTotal_ = 0;
    for (const Modifier& modifier : modifiers_)
        modifierTotal_ += modifier.value;
    // Stays unclamped for display, while the chance is held between 0.1 and 0.9: a skill of 4 with
    // modifiers of -6 shows -2 but still hits one time in ten.
    hitAbility_ = baseSkill_ + modifierTotal_;
    hitChance_ = static_cast<float>(std::clamp(hitAbility_, 1, 9)) / 10.0f;

    // Either branch sets the destroy and suppress chances that estimateLosses reads, so it must
    // run first, as must the line setting guaranteed_.
    if (targetArmoured_)
        estimateArmour(rules);
    else
        estimateSave(rules, targetHex);

    const staticmodel::RangedWeaponAttack* attack = weapon.getDefaultAttack();
    // Moving forfeits the guarantee but turning does not. Without a default attack the limit is 0,
    // which leaves only range 0.
    guaranteed_ = !moved_ && range_ <= (attack ? attack->getGuaranteedHitRangeArmoured() : 0);
    estimateLosses(rules);
}

// Multiplies the chance of passing the quality roll by that of the assault value and a fixed two
// thirds. Quality 2 against a closed vehicle needs a 4, so 3/6; with an assault value of 3 the
// result is 0.5 * 0.5 * 0.666667, about 0.167.
void ModernCombat::estimateCloseAssault(const ModernRules& rules, int32_t closeAssaultValue)
{
    closeAssault_ = true;
    const auto* defence = rules.entities.peek<components::SpaceDefenceComponent>(target_);
    const int32_t openTopped = defence && defence->openTopped ? 1 : 0;
    // The dice pass on a D6 of 6 - quality - open-topped bonus or more.
    const int32_t needed = 6 - modernLookups::qualityLevel(rules.entities, attacker_) - openTopped;
    // Seven minus the needed roll counts the D6 faces that pass. The clamp makes a need of 1 or
    // less certain and one above 6 impossible.
    const float skill = static_cast<float>(std::clamp(7 - needed, 0, 6)) / 6.0f;
    const float success = static_cast<float>(std::clamp(closeAssaultValue, 0, 6)) / 6.0f;
    destroyChance_ = skill * success * 0.666667f;
    expectedLosses_ = destroyChance_;
    // With a single attack the expected loss equals the destroy chance, and no suppression is
    // counted.
    attacks_ = 1;
    noLossChance_ = reportedNoLossChance_ = 1.0f - destroyChance_;
}

void ModernCombat::estimateArmour(const ModernRules& rules)
{
    const auto& defence = *rules.entities.peek<components::SpaceDefenceComponent>(target_);
    const staticmodel::RangedWeaponAttack* attack = weaponSpec_->getDefaultAttack();
    weaponStrength_ = attack ? roundEven(attack->getEffectiveness(range_, true)) : 0;
    // Both arrays are indexed by attackSector_, so their order must match the enum's.
    const float plain[] = { defence.frontArmour, defence.flankArmour, defence.rearArmour };
    const float heat[] = { defence.frontHeatArmour, defence.flankHeatArmour, defence.rearHeatArmour };
    const auto sector = static_cast<size_t>(attackSector_);
    const bool someHeat = heat[0] > kTiny || heat[1] > kTiny || heat[2] > kTiny;
    // Heat armour applies only if the target has some in at least one sector; otherwise a zero
    // there would make it look unprotected. Tandem charges against ERA are measured against the
    // plain armour instead.
    heat_ = weaponSpec_->isHeat() && someHeat
        && !(weaponSpec_->isTandem() && defence.armourHeat == components::ArmourHeat::ERA);
    // The cast drops fractions, so armour of 4.8 counts as 4.
    armourValue_ = static_cast<int32_t>(heat_ ? heat[sector] : plain[sector]);
    // Each point of strength above the armour is one penetrating face of a D6, and one more face
    // glances. A surplus of 3 penetrates at 3/6 and glances at 1/6, a surplus of 0 can only
    // glance, and from 6 on there is no face left to glance.
    const int32_t k = weaponStrength_ - armourValue_;
    penetrateChance_ = k <= 0 ? 0.0f : (k >= 6 ? 1.0f : static_cast<float>(k) / 6.0f);
    const float glance = k >= 0 && k <= 5 ? kOneSixth : 0.0f;
    const int32_t ap = weaponSpec_->getArmourPiercing();
    const float a = ap > 5 ? 1.0f : (ap <= 0 ? 0.0f : static_cast<float>(ap) / 6.0f);
    destroyChance_ = a * hitChance_ * penetrateChance_;
    // Suppression gathers glancing hits that pass the piercing roll and penetrations that fail it.
    // With hit chance 0.6, surplus 3 and piercing 3, destruction is 0.15 and suppression 0.05 +
    // 0.15 = 0.2.
    suppressChance_ = a * glance * hitChance_ + (1.0f - a) * hitChance_ * penetrateChance_;
}

void ModernCombat::estimateSave(const ModernRules& rules, const staticmodel::Hex* targetHex)
{
    const auto& defence = *rules.entities.peek<components::SpaceDefenceComponent>(target_);
    const staticmodel::RangedWeaponAttack* attack = weaponSpec_->getDefaultAttack();
    weaponStrength_ = attack ? roundEven(attack->getEffectiveness(range_, false)) : 0;
    // Counts soft cover from secondary terrain and Cover entities only. Hex-side terrain, which
    // coverValue does include, helps through the hit modifier but not the save.
    int32_t cover = 0;
    if (targetHex) {
        cover = coverLevel(targetHex->getSecondaryTerrain().getSoftCover());
        std::vector<uint32_t> inHex;
        rules.positions.getEntitiesInHex(
            targetHex, components::componentMask(components::ComponentType::Cover), inHex);
        for (uint32_t id : inHex)
            if (const auto* entry = rules.entities.peek<components::CoverComponent>(id))
                cover = std::max(cover, coverLevel(entry->s));
    }
    saveValue_ = defence.is;
    if (cover == 1 || cover == 2)
        saveValue_ += cover;
    if (cover > 0 && saveValue_ > 5)
        logger_log(3,
            "Defender effectively doesn't get its full cover benefit because rolling a 6 always "
            "prevents a cover save.");
    // At least one face saves and at least one fails, whatever the cover: a save of 4 with cover 2
    // would be 6 but is held to 5, leaving 1/6 unsaved.
    saveValue_ = std::clamp(saveValue_, 1, 5);
    const int32_t e = std::clamp(weaponStrength_, 0, 6);
    const float unsaved = hitChance_ * (1.0f - static_cast<float>(saveValue_) / 6.0f);
    // A strength of 4 against a save of 3 at hit chance 0.6 leaves 0.3 unsaved, so 0.2 destroys
    // and 0.05 suppresses.
    destroyChance_ = unsaved * static_cast<float>(e) / 6.0f;
    // The dice suppress on exactly e + 1, which a D6 cannot show once e is 6.
    suppressChance_ = unsaved * (e >= 6 ? 0.0f : kOneSixth);
}

void ModernCombat::estimateLosses(const ModernRules& rules)
{
    const bool suppressed = modernLookups::hasBuff(rules.entities, target_, BuffType::Suppressed);
    const auto* points = rules.entities.peek<components::HitPointsComponent>(target_);
    if (!points) {
        logger_log(3, "Missing hitPointsCom for %u", target_);
    } else {
        // On a target that is already suppressed, a further suppression counts as a loss.
        const float p = destroyChance_ + (suppressed ? suppressChance_ : 0.0f);
        // The cap matters only when there are more attacks than strength points left; otherwise
        // attacks times chance is already exact and needs no distribution.
        expectedLosses_ = points->current < attacks_ ? expectedCappedBinomial(attacks_, p, points->current)
                                                     : static_cast<float>(attacks_) * p;
        if (guaranteed_)
            expectedLosses_ = std::max(expectedLosses_, 1.0f);
    }

    float lost = 0.0f;
    float suppressOnly = 0.0f;
    if (attacks_ > 0) {
        const float nothing = 1.0f - destroyChance_ - suppressChance_;
        lost = destroyChance_;
        suppressOnly = suppressChance_;
        float none = nothing;
        for (int32_t i = 1; i < attacks_; ++i) {
            // Both next values are computed from the previous round before any of the three is
            // overwritten; updating in place would mix two rounds.
            const float nextSuppressOnly = nothing * suppressOnly + suppressChance_ * none;
            const float nextLost = lost + destroyChance_ * none + destroyChance_ * suppressOnly;
            none = nothing * none;
            suppressOnly = nextSuppressOnly;
            lost = nextLost;
        }
    }
    noLossChance_ = 1.0f - lost;
    suppressOnlyChance_ = suppressOnly;
    // Moves the suppression share out of the no-loss chance, in line with the expected losses
    // above.
    if (suppressed) {
        noLossChance_ -= suppressOnlyChance_;
        suppressOnlyChance_ = 0.0f;
    }
    // Copied before the adjustment below, so the reported figure keeps the unadjusted chance.
    reportedNoLossChance_ = noLossChance_;
    // An attack that can suppress but not destroy is given a small nominal loss, so getResult and
    // the follow-up factor do not treat it as having no effect. Suppression of 0.005 or less is
    // ignored.
    if (lost <= 1.1920929e-7f && suppressOnlyChance_ > 0.005f) {
        expectedLosses_ = std::max(expectedLosses_, 0.0051f);
        noLossChance_ = std::min(noLossChance_, 0.9949f);
    }
}

float ModernCombat::getFollowUpFactor(state::EntityManager& entities, const staticmodel::Mod& mod,
    logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::World& world,
    const staticmodel::RangedWeaponSpec&, logic::EntityInfo& entityInfo) const
{
    // The weapon argument is unused, since this combat holds its own spec. The null replay means
    // the group's combats judge turning by the facing component alone.
    return getFollowUpFactor(ModernRules { world, entities, combat, positions, mod, entityInfo, nullptr });
}

float ModernCombat::getFollowUpFactor(const ModernRules& rules) const
{
    float factor = noLossChance_;
    // Treats the weapons as independent: no-loss chances of 0.8, 0.9 and 0.5 give 0.36. The
    // adjusted chances are used, not the reported ones.
    std::vector<ModernCombat> group;
    collectGroupCombats(group, rules);
    for (const ModernCombat& other : group)
        factor *= other.noLossChance_;
    return factor;
}

void ModernCombat::collectGroupCombats(std::vector<ModernCombat>& out, const ModernRules& rules) const
{
    state::EntityManager& entities = rules.entities;
    const auto* defence = entities.peek<components::SpaceDefenceComponent>(attacker_);
    if (!defence)
        return;
    // Group 0 is the fallback when the firer has no weapon component or the index is out of range.
    int32_t group = 0;
    if (const auto* own = entities.peek<components::RangedWeaponComponent>(firer_))
        if (weaponIndex_ >= 0 && static_cast<size_t>(weaponIndex_) < own->links.size())
            group = own->links[static_cast<size_t>(weaponIndex_)].group;
    std::vector<logic::WeaponRef> weapons;
    rules.combat.getWeaponsInGroup(attacker_, weapons, group);
    const bool targetAirborne = rules.positions.isAirborne(target_);
    const staticmodel::Hex* hex = rules.positions.getHex(attacker_);
    for (const logic::WeaponRef& ref : weapons) {
        if (!ref.component || ref.index < 0 || static_cast<size_t>(ref.index) >= ref.component->links.size())
            continue;
        const components::RangedWeaponLink& link = ref.component->links[static_cast<size_t>(ref.index)];
        const staticmodel::RangedWeaponSpec* spec = link.weaponSpec;
        // Compares specs rather than links, so other weapons sharing this one's spec are left out
        // as well.
        if (!spec || spec == weaponSpec_ || ref.weaponDestroyed || link.fired)
            continue;
        if (spec->targetsAirOnly() && !targetAirborne)
            continue;
        if (defence->oaa && spec->getAntiAircraftEffectiveness() <= 0)
            continue;
        // Only weapons that cannot fire empty are dropped here; others stay in and take the
        // LowAmmo modifier when built.
        if (spec->getMaxAmmoLevel() >= 1 && spec->noFireWithoutAmmo()
            && ammunitionHeld(entities, attacker_, *spec) <= 0)
            continue;
        // Each is built from the attacker's current hex with the firer's own weapons, even if this
        // combat was evaluated from another hex or with a replacement component.
        out.emplace_back(
            attacker_, ref.entity, target_, ref.index, rules, hex, nullptr, AmmoMode::CheckInventory);
    }
}

} // namespace gamerules
