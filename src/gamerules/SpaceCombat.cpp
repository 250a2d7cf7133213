/*
 * Turns one ranged attack into an estimate held in the object's fields, all of it during
 * construction. Both constructors hand over to build, which checks the components, adds up the
 * skill modifiers, lets prepare settle range, strength and number of shots, and then takes the
 * armour or the toughness path. The steps pass their results through members, so their order
 * matters: skill_ is a running total until an estimate caps it, and the estimates read the range_,
 * strength_ and shots_ that prepare left. A failed check ends build early and leaves the defaults
 * of no expected losses and a no-loss chance of 1.
 */
#include "gamerules/SpaceCombat.h"

#include "components/BuffComponent.h"
#include "components/CoverComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/RerollProbabilities.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gamerules
{

namespace
{

using components::ComponentType;

// Upper limit on the range assumed when the attacker's or the target's hex is unknown.
constexpr int32_t kMaxRangeWithoutHex = 3;
// A skill of 5 needs 7 - 5 = 2 or more on the die, so a rolled 1 misses however many bonuses add
// up.
constexpr int32_t kBestSkill = 5;
// One above the highest face: (7 - 1) / 6 = 1, so every wound goes through and the save formulas
// need no special case.
constexpr int32_t kNoSave = 7;
constexpr float kSpaceSixth = 0.16666667f;
// One sixth times one third: a rolled 6 followed by one particular result of a three-way roll.
constexpr float kEighteenth = 0.055555556f;
// Sector limits in radians, 60 and 120 degrees to either side of the facing.
constexpr double kFrontAngle = 1.0471975511965976;
constexpr double kFlankAngle = 2.0943951023931953;
// Distance from the target's centre to the two viewpoints of computeAttackSector, in the units of
// hex positions.
constexpr float kSectorOffset = 0.05f;

t2d::utils::Vec2 normalised(t2d::utils::Vec2 v)
{
    const float squared = v.x * v.x + v.y * v.y;
    // A vector that already has length 1 comes back bit for bit, without rounding from the
    // division.
    if (squared == 1.0f)
        return v;
    const float length = std::sqrt(squared);
    // A vector of practically no length has no direction; returning it as it is avoids a division
    // by zero.
    if (length < 2e-37f)
        return v;
    return { v.x / length, v.y / length };
}

int32_t coverSaveOf(staticmodel::TerrainCover cover)
{
    switch (cover) {
    case staticmodel::TerrainCover::Full:
        return 4;
    case staticmodel::TerrainCover::Partial:
        return 5;
    default:
        return kNoSave;
    }
}

// The better of the hex's secondary terrain and the Cover entities standing in it.
staticmodel::TerrainCover bestCover(
    const staticmodel::Hex* hex, state::EntityManager& entities, logic::PositionInfo& positions, bool hard)
{
    // A unit off the map gets no cover.
    if (!hex)
        return staticmodel::TerrainCover::None;
    const staticmodel::SecondaryHexTerrain& secondary = hex->getSecondaryTerrain();
    // Covers are compared as integers, so the maximum is the better cover only while the enum's
    // values rise with the protection they give.
    auto best = static_cast<int32_t>(hard ? secondary.getHardCover() : secondary.getSoftCover());
    std::vector<uint32_t> inHex;
    positions.getEntitiesInHex(hex, components::componentMask(ComponentType::Cover), inHex);
    for (uint32_t entity : inHex)
        if (const auto* cover = entities.get<components::CoverComponent>(entity))
            best = std::max(best, static_cast<int32_t>(hard ? cover->h : cover->s));
    return static_cast<staticmodel::TerrainCover>(best);
}

// Sets one bit for each of the lowest faces: 2 gives binary 11, and 6 or more gives 111111. The
// cap at 6 keeps the mask to the faces of the die, and zero or less gives an empty mask.
uint32_t rerollMask(int32_t faces)
{
    if (faces <= 0)
        return 0;
    return (1u << static_cast<uint32_t>(std::min(faces, 6))) - 1u;
}

} // namespace

const char* attackSectorName(AttackSector sector)
{
    switch (sector) {
    case AttackSector::Front:
        return "Front";
    case AttackSector::Flank:
        return "Flank";
    case AttackSector::Rear:
        return "Rear";
    }
    return "";
}

const char* saveTypeName(SaveType type)
{
    switch (type) {
    case SaveType::Armour:
        return "Armour";
    case SaveType::Cover:
        return "Cover";
    case SaveType::Invulnerable:
        return "Invulnerable";
    }
    return "";
}

SpaceCombat::SpaceCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackerHex,
    logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::Mod& mod,
    const components::RangedWeaponComponent* weapons)
    : attacker_(attacker)
    , firer_(firer)
    , target_(target)
    , weaponIndex_(weaponIndex)
{
    build(world, entities, attackerHex, combat, positions, mod, weapons);
}

// Since the hex passed on is the attacker's own, prepare's comparison of hexes finds no move here
// and just movedThisTurn can mark the fire as moving.
SpaceCombat::SpaceCombat(uint32_t attacker, uint32_t firer, uint32_t target, int32_t weaponIndex,
    const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
    logic::PositionInfo& positions, const staticmodel::Mod& mod,
    const components::RangedWeaponComponent* weapons)
    : attacker_(attacker)
    , firer_(firer)
    , target_(target)
    , weaponIndex_(weaponIndex)
{
    build(world, entities, positions.getHex(attacker), combat, positions, mod, weapons);
}

// Every early return comes before weaponSpec_ gets a value other than null, so a null weaponSpec_
// afterwards marks a combat that was not worked out.
void SpaceCombat::build(const staticmodel::World& world, state::EntityManager& entities,
    const staticmodel::Hex* attackerHex, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const staticmodel::Mod& mod, const components::RangedWeaponComponent* weapons)
{
    // prepare and the estimates dereference these components without testing them, so both sides
    // must pass before anything else runs.
    const auto complete = [&](uint32_t id) {
        return entities.get<components::PositionComponent>(id)
            && entities.get<components::HitPointsComponent>(id)
            && entities.get<components::SpaceDefenceComponent>(id);
    };
    if (!complete(attacker_)) {
        logger_log(3, "Entity %u lacks necessary components for attack", attacker_);
        return;
    }
    if (!complete(target_)) {
        logger_log(3, "Entity %u lacks necessary components for defence", target_);
        return;
    }
    if (!weapons)
        weapons = entities.get<components::RangedWeaponComponent>(firer_);
    if (!weapons) {
        logger_log(3, "Entity %u (inner %u) lacks ranged weapon component in combat", attacker_, firer_);
        return;
    }
    // The sign is tested before the cast, since a negative index would become a huge unsigned
    // number.
    const bool indexed = weaponIndex_ >= 0 && static_cast<size_t>(weaponIndex_) < weapons->links.size();
    weaponSpec_ = indexed ? weapons->links[static_cast<size_t>(weaponIndex_)].weaponSpec : nullptr;
    if (!weaponSpec_) {
        logger_log(3, "Entity %u/%u lacks ranged weapon spec at index %d", attacker_, firer_, weaponIndex_);
        return;
    }

    // baseSkill_ keeps the unmodified value, while skill_ collects the modifiers.
    baseSkill_ = skill_ = weapons->bs;
    // The buff sits on the target but lowers the skill of the firer.
    const auto* buffs = entities.get<components::BuffComponent>(target_);
    if (buffs && buffs->hasBuff(static_cast<int32_t>(components::BuffType::Cautious)))
        cautiousModifier_ = -1;
    skill_ += cautiousModifier_;
    if (const auto* quality = entities.get<components::QualityComponent>(attacker_)) {
        switch (quality->quality) {
        case components::TroopQuality::Veteran:
        case components::TroopQuality::Elite:
            qualityModifier_ = 1;
            break;
        case components::TroopQuality::Levy:
        case components::TroopQuality::Raw:
            qualityModifier_ = -1;
            break;
        default:
            break;
        }
    }
    skill_ += qualityModifier_;

    bool moved = false;
    prepare(world, entities, attackerHex, positions, mod, *weapons, moved);
    targetArmoured_ = entities.get<components::SpaceDefenceComponent>(target_)->armoured;
    if (targetArmoured_)
        estimateVsArmour(entities, attackerHex, combat, positions, moved);
    else
        estimateVsToughness(entities, positions, moved);

    // All shots must fail for no loss, so the single chances multiply: 3 shots that each cost a
    // hit point with chance 0.25 give 0.75 * 0.75 * 0.75, about 0.42.
    if (shots_ >= 2) {
        noLossChance_ = 1.0f;
        for (int32_t i = 0; i < shots_; ++i)
            noLossChance_ *= 1.0f - lossChancePerShot_;
    } else {
        noLossChance_ = 1.0f - lossChancePerShot_;
    }
}

// Settles what both kinds of target share. Range comes before strength, because a weapon's
// effectiveness depends on it, and the cut for moving comes after the blast multiplier, because it
// applies to the full number of shots.
void SpaceCombat::prepare(const staticmodel::World& world, state::EntityManager& entities,
    const staticmodel::Hex* attackerHex, logic::PositionInfo& positions, const staticmodel::Mod& mod,
    const components::RangedWeaponComponent& weapons, bool& moved)
{
    const components::RangedWeaponLink& link = weapons.links[static_cast<size_t>(weaponIndex_)];
    attackerSingleModel_ = entities.get<components::SpaceDefenceComponent>(attacker_)->uhp;
    // An attacker without a Mobility component leaves moved false, even when it fires from another
    // hex.
    if (const auto* mobility = entities.get<components::MobilityComponent>(attacker_))
        moved = mobility->movedThisTurn != components::MovedThisTurn::No
            || attackerHex != positions.getHex(attacker_);

    // The table is kept by address, so the entry that lookup returns must outlive this combat.
    rerollFaces_ = rerollMask(link.rf);
    rerollTable_ = &RerollProbabilities::lookup(rerollFaces_);

    const auto* targetPosition = entities.get<components::PositionComponent>(target_);
    const staticmodel::Hex* targetHex = world.getHexAt({ targetPosition->x, targetPosition->y });
    // An air bomb counts as range 1 wherever its carrier is. Without both hexes the weapon's
    // maximum range stands in, cut to 3.
    if (weaponSpec_->isAirBomb())
        range_ = 1;
    else if (attackerHex && targetHex)
        range_ = attackerHex->distanceTo(targetHex);
    else
        range_ = std::min(weaponSpec_->getMaxRange(), kMaxRangeWithoutHex);
    if (range_ > mod.getLongRangeCutoff())
        longRangeModifier_ = -1;
    skill_ += longRangeModifier_;

    const auto* targetDefence = entities.get<components::SpaceDefenceComponent>(target_);
    const staticmodel::RangedWeaponAttack* attack = weaponSpec_->getDefaultAttack();
    strength_
        = attack ? t2d::utils::roundToInt(attack->getEffectiveness(range_, targetDefence->armoured)) : 0;

    // Current hit points serve as the number of models. A single-model attacker fires the rate of
    // fire once, however many hit points it has.
    attackerModels_ = entities.get<components::HitPointsComponent>(attacker_)->current;
    shots_ = (attackerSingleModel_ ? 1 : attackerModels_) * weaponSpec_->getRateOfFire();
    // A blast multiplies the shots by the target's hit points: 5 models with rate 2 make 10 shots,
    // or 40 against a target with 4. A target with uhp set is spared this.
    if (!targetDefence->uhp && weaponSpec_->getBlast() != staticmodel::Blast::None)
        shots_ *= entities.get<components::HitPointsComponent>(target_)->current;
    if (moved) {
        // Rounding up favours the firer: 3 shots at a factor of 0.5 give 1.5, so 2 are kept and 1
        // is recorded as lost.
        const auto kept = static_cast<int32_t>(std::ceil(link.masm * static_cast<float>(shots_)));
        shotsLostToMoving_ = shots_ - kept;
        shots_ = kept;
    }
}

void SpaceCombat::estimateVsToughness(
    state::EntityManager& entities, logic::PositionInfo& positions, bool moved)
{
    const auto& defence = *entities.get<components::SpaceDefenceComponent>(target_);
    attackSector_ = AttackSector::Front;
    toughness_ = defence.t;
    targetSuperHeavy_ = defence.sh;

    // The needed roll is the difference, held within the die: toughness 7 against strength 3 needs
    // a 4. Below 2 it becomes 2, so a 1 fails; exactly 7 is still allowed on a 6; 8 or more
    // becomes 7, which cannot wound. Rending is tested first because it turns any difference from
    // 7 up into a 6.
    woundRoll_ = toughness_ - strength_;
    if (woundRoll_ >= 7 && weaponSpec_->isRending())
        woundRoll_ = 6;
    else if (woundRoll_ < 2)
        woundRoll_ = 2;
    else if (woundRoll_ == 7)
        woundRoll_ = 6;
    else if (woundRoll_ >= 8)
        woundRoll_ = 7;

    // For a target that is not armoured, frontArmour holds the save roll. Armour piercing cancels
    // it when positive and not above the save: 3 or 4 cancels a save of 4, while 5 or 0 leaves it
    // standing.
    armourSave_ = t2d::utils::roundToInt(defence.frontArmour);
    const int32_t ap = weaponSpec_->getArmourPiercing();
    armourSaveApplies_ = armourSave_ >= 1 && armourSave_ <= 6 && (ap <= 0 || ap > armourSave_);

    coverSave_ = coverSaveOf(bestCover(positions.getHex(target_), entities, positions, false));
    invulnerableSave_ = defence.is >= 1 && defence.is <= 6 ? defence.is : kNoSave;

    // The lowest roll is the best save and just one is used. On a tie armour goes before cover and
    // cover before invulnerable. With armour 4 cancelled to 7, cover 5 and invulnerable 6, cover
    // is chosen with 5. When no save exists the type reads Armour with a roll of 7.
    const int32_t armour = armourSaveApplies_ ? armourSave_ : kNoSave;
    if (armour <= invulnerableSave_ && armour <= coverSave_) {
        saveType_ = SaveType::Armour;
        saveRoll_ = armour;
    } else if (coverSave_ <= invulnerableSave_) {
        saveType_ = SaveType::Cover;
        saveRoll_ = coverSave_;
    } else {
        saveType_ = SaveType::Invulnerable;
        saveRoll_ = invulnerableSave_;
    }
    // A save of 1 would give an unsaved share of 0; as 2 it still fails on one face in six.
    if (saveRoll_ == 1) {
        saveRoll_ = 2;
        saveRaised_ = true;
    }

    // The cap comes after all modifiers, so a surplus of bonuses can absorb a penalty: 5 + 1 - 1
    // stays 5.
    skill_ = std::min(skill_, kBestSkill);
    // Hit, wound and failed save must all happen, so their chances multiply. Skill 4 without
    // rerolls hits on 3 or more (4/6), a wound roll of 4 gives 3/6 and a save of 5 fails 4/6,
    // together about 0.22 per shot.
    const float hitChance = rerollTable_->atLeast(7 - skill_);
    const float woundChance = static_cast<float>(7 - woundRoll_) / 6.0f;
    const float unsaved = static_cast<float>(saveRoll_ - 1) / 6.0f;
    lossChancePerShot_ = hitChance * woundChance * unsaved;
    const staticmodel::RangedWeaponAttack* attack = weaponSpec_->getDefaultAttack();
    guaranteed_ = !moved && range_ <= (attack ? attack->getGuaranteedHitRange() : 0);
    finishEstimate();
}

void SpaceCombat::estimateVsArmour(state::EntityManager& entities, const staticmodel::Hex* attackerHex,
    logic::CombatInfo& combat, logic::PositionInfo& positions, bool moved)
{
    const auto& defence = *entities.get<components::SpaceDefenceComponent>(target_);
    const staticmodel::Hex* targetHex = positions.getHex(target_);
    attackSector_ = AttackSector::Front;
    const auto* facing = entities.get<components::FacingComponent>(target_);
    // The target counts as struck in front unless it is subject to flank attacks from range, the
    // weapon is not an air bomb, and the facing and both hexes are known.
    if (combat.isAffectedByRangedFlankAttacks(target_) && !weaponSpec_->isAirBomb() && attackerHex
        && facing) {
        const staticmodel::Hex* firingHex = positions.getHex(attacker_);
        if (targetHex && firingHex)
            attackSector_ = computeAttackSector(*targetHex, normalised({ facing->x, facing->y }), *firingHex);
    }
    const float armour = attackSector_ == AttackSector::Front ? defence.frontArmour
        : attackSector_ == AttackSector::Flank                ? defence.flankArmour
                                                              : defence.rearArmour;
    // The fraction is cut off, not rounded: 12.9 counts as 12.
    armourValue_ = static_cast<int32_t>(armour);
    targetSuperHeavy_ = defence.sh;

    // Armoured targets use hard cover, while the toughness path uses soft cover. There is no
    // armour save here, since armour is what the shot must penetrate.
    coverSave_ = coverSaveOf(bestCover(targetHex, entities, positions, true));
    if (defence.is >= 1 && defence.is <= 6) {
        invulnerableSave_ = defence.is;
        // The lower roll is the better save, and a tie is recorded as Cover.
        saveRoll_ = std::min(coverSave_, defence.is);
        saveType_ = defence.is < coverSave_ ? SaveType::Invulnerable : SaveType::Cover;
    } else {
        invulnerableSave_ = kNoSave;
        saveType_ = SaveType::Cover;
        saveRoll_ = coverSave_;
    }

    skill_ = std::min(skill_, kBestSkill);
    const float hitChance = rerollTable_->atLeast(7 - skill_);
    const int32_t s = strength_;
    const int32_t av = armourValue_;
    float chance = 0.0f;
    if (weaponSpec_->isRending()) {
        // Adds a sixth for each face from 1 to 5 that reaches the armour value; the 6 is handled
        // apart because it may roll on.
        for (int32_t d = 1; d <= 5; ++d)
            if (s + d >= av)
                chance += kSpaceSixth;
        if (s + 6 >= av) {
            chance += kSpaceSixth;
        } else {
            // A 6 that falls short adds a further 1 to 3. Strength 4 against armour 12 reaches 10
            // on the 6, so 2 and 3 succeed and the chance is 2/18, about 0.11.
            for (int32_t k = 1; k <= 3; ++k)
                if (s + 6 + k >= av)
                    chance += kEighteenth;
        }
    } else {
        // The share of faces on which strength plus die reaches the armour value. Strength 8
        // against 12 needs a 4, and (8 - 12 + 7) / 6 = 3/6. The two outer cases keep the result
        // between 0 and 1.
        float q = 0.0f;
        if (s + 6 < av)
            q = 0.0f;
        else if (s + 1 >= av)
            q = 1.0f;
        else
            q = static_cast<float>(s - av + 7) / 6.0f;
        // Two tries of which one must succeed: a chance of 0.5 becomes 1 - 0.5 * 0.5 = 0.75.
        if (weaponSpec_->isOrdnance() || weaponSpec_->isPrimary())
            q = 1.0f - (1.0f - q) * (1.0f - q);
        chance = q;
    }
    penetrationChance_ = chance;
    const float unsaved = static_cast<float>(saveRoll_ - 1) / 6.0f;
    lossChancePerShot_ = hitChance * unsaved * penetrationChance_;
    const staticmodel::RangedWeaponAttack* attack = weaponSpec_->getDefaultAttack();
    // Armoured targets have their own guaranteed range, and moving fire loses the guarantee here
    // as well.
    guaranteed_ = !moved && range_ <= (attack ? attack->getGuaranteedHitRangeArmoured() : 0);
    finishEstimate();
}

// Last step of both estimates, as it needs the final chance and guaranteed_. A guaranteed attack
// counts for at least one hit point: 4 shots at 0.1 give 0.4, raised to 1. The sum is not limited
// to the hit points the target has left.
void SpaceCombat::finishEstimate()
{
    expectedLosses_ = lossChancePerShot_ * static_cast<float>(shots_);
    if (guaranteed_ && expectedLosses_ < 1.0f)
        expectedLosses_ = 1.0f;
}

AttackSector SpaceCombat::computeAttackSector(
    const staticmodel::Hex& targetHex, t2d::utils::Vec2 facing, const staticmodel::Hex& attackerHex)
{
    const t2d::utils::Vec2 c = targetHex.getPosition();
    const t2d::utils::Vec2 a = attackerHex.getPosition();
    // The two viewpoints settle hexes lying right on a limit. From just ahead of the centre an
    // attacker at exactly 60 degrees appears further round and counts as Flank; from just behind,
    // one at exactly 120 degrees appears nearer the front and is still Flank.
    const t2d::utils::Vec2 ahead { c.x + kSectorOffset * facing.x, c.y + kSectorOffset * facing.y };
    const t2d::utils::Vec2 behind { c.x - kSectorOffset * facing.x, c.y - kSectorOffset * facing.y };
    const t2d::utils::Vec2 u = normalised({ a.x - ahead.x, a.y - ahead.y });
    const t2d::utils::Vec2 v = normalised({ a.x - behind.x, a.y - behind.y });
    // The front must be tested first, since an attacker in front would pass the wider flank test
    // too.
    if (static_cast<double>(staticmodel::angleBetween(facing, u)) <= kFrontAngle)
        return AttackSector::Front;
    if (static_cast<double>(staticmodel::angleBetween(facing, v)) <= kFlankAngle)
        return AttackSector::Flank;
    return AttackSector::Rear;
}

// Adds to out without clearing it. This combat must not itself be an element of out, because
// growth of the vector could move it while the loop still reads its fields.
void SpaceCombat::collectGroupCombats(std::vector<SpaceCombat>& out, state::EntityManager& entities,
    const staticmodel::World& world, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const staticmodel::Mod& mod) const
{
    if (!entities.get<components::SpaceDefenceComponent>(attacker_))
        return;
    const auto* weapons = entities.get<components::RangedWeaponComponent>(firer_);
    const bool indexed
        = weapons && weaponIndex_ >= 0 && static_cast<size_t>(weaponIndex_) < weapons->links.size();
    // An index outside the firer's links, or a firer without weapons, falls back to group 0.
    const int32_t group = indexed ? weapons->links[static_cast<size_t>(weaponIndex_)].group : 0;
    std::vector<logic::WeaponRef> companions;
    combat.getWeaponsInGroup(attacker_, companions, group);
    const staticmodel::Hex* from = positions.getHex(attacker_);
    for (const logic::WeaponRef& ref : companions) {
        const components::RangedWeaponLink& link = ref.component->links[static_cast<size_t>(ref.index)];
        // This weapon is recognised by its spec, not by its index. Destroyed weapons and those
        // that have already fired are left out as well.
        if (link.weaponSpec == weaponSpec_ || ref.weaponDestroyed || link.fired)
            continue;
        // The companion's own entity becomes the firer, so build reads its weapons and skill,
        // while attacker and target stay the same.
        out.emplace_back(
            attacker_, ref.entity, target_, ref.index, world, entities, from, combat, positions, mod);
    }
}

} // namespace gamerules
