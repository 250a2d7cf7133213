/*
 * Works out one attacker's ranged fire at a defender with tank armour, and can carry it out. Both
 * constructors pass through build, which gathers range, attack count, armour and modifiers in that
 * order, since later steps read earlier results, and ends in computeOdds for the chance per attack
 * and the expected losses. When a needed component is absent, build logs and leaves the fields at
 * their defaults, so there are no attacks. The static resolve builds such a record, rolls against
 * it and writes the defender's strength. The record keeps pointers into the modifier table and a
 * reference to the weapon, so both must outlive it.
 */
#include "gamerules/TankCombat.h"

#include "components/CoverComponent.h"
#include "components/DraftEntity.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/tables/Die.h"
#include "gamerules/tables/TankModifiers.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gamerules
{

namespace
{

using components::ComponentType;

// Upper bound on the assumed range when either side has no hex: a weapon reaching 8 is judged at
// 3, one reaching 2 at 2.
constexpr int32_t kMaxRangeWithoutHex = 3;

// Null means no modifier applies, either because the component is absent or because its quality
// has no row here; build then adds nothing.
const ModifierInfo* qualityModifier(const components::QualityComponent* quality, const TankModifiers& table)
{
    if (!quality)
        return nullptr;
    switch (quality->quality) {
    case components::TroopQuality::Levy:
        return &table.get(static_cast<int32_t>(TankModifierType::Levy));
    case components::TroopQuality::Raw:
        return &table.get(static_cast<int32_t>(TankModifierType::Raw));
    case components::TroopQuality::Veteran:
        return &table.get(static_cast<int32_t>(TankModifierType::Veteran));
    case components::TroopQuality::Elite:
        return &table.get(static_cast<int32_t>(TankModifierType::Elite));
    default:
        return nullptr;
    }
}

// Amounts are fractions of the base value and add up before being applied once: 0.25 and -0.1 make
// 0.15, so the base is multiplied by 1.15. An empty list gives 0 and leaves the base as it is.
float sumAmounts(const std::vector<const ModifierInfo*>& modifiers)
{
    float sum = 0;
    for (const ModifierInfo* modifier : modifiers)
        sum += modifier->amount;
    return sum;
}

} // namespace

TankCombat::TankCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
    const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
    const staticmodel::Hex* attackerHex, const TankModifiers& modifiers, logic::CombatInfo& combat,
    logic::PositionInfo& positions, bool hypothetical, const components::DraftEntity* replacements)
    : weapon_(weapon)
{
    build(attacker, defender, mod, world, entities, attackerHex, modifiers, combat, positions, hypothetical,
        replacements);
}

TankCombat::TankCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
    const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
    const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions)
    : weapon_(weapon)
{
    build(attacker, defender, mod, world, entities, positions.getHex(attacker), modifiers, combat, positions,
        false, nullptr);
}

void TankCombat::build(uint32_t attacker, uint32_t defender, const staticmodel::Mod& mod,
    const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackerHex,
    const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions,
    bool hypothetical, const components::DraftEntity* replacements)
{
    const auto* hitPoints = entities.get<components::HitPointsComponent>(attacker);
    if (!entities.get<components::PositionComponent>(attacker) || !hitPoints) {
        logger_log(3, "Entity %u lacks necessary components for attack", attacker);
        return;
    }
    // The defender needs its own TankDefence even when replacements supplies another, because this
    // check comes before the swap.
    const auto* defenderPosition = entities.get<components::PositionComponent>(defender);
    const auto* tankDefence = entities.get<components::TankDefenceComponent>(defender);
    if (!defenderPosition || !tankDefence) {
        logger_log(3, "Entity %u lacks necessary components for defence", defender);
        return;
    }
    if (replacements)
        if (const auto& replaced = (*replacements)[ComponentType::TankDefence])
            tankDefence = static_cast<const components::TankDefenceComponent*>(replaced.get());
    const t2d::utils::Vec2 defenderPoint { defenderPosition->x, defenderPosition->y };
    const staticmodel::Hex* defenderHex = world.getHexAt(defenderPoint);

    // Having moved cancels the guaranteed loss below. Only movement recorded this turn also
    // changes the move multiplier; firing from a hex other than the current one just sets the
    // flag.
    bool moved = false;
    const auto* mobility = entities.get<components::MobilityComponent>(attacker);
    if (mobility && !replacements && !hypothetical) {
        if (mobility->movedThisTurn != components::MovedThisTurn::No) {
            moved = true;
            std::vector<logic::RangedWeaponComponentRef> weapons;
            combat.getRangedWeaponComponents(attacker, weapons);
            // The weapon is matched by the address of its spec on the front link. Without a match
            // the multiplier stays 1, and with several the last one counts.
            for (const logic::RangedWeaponComponentRef& ref : weapons)
                if (!ref.component->links.empty() && ref.component->links.front().weaponSpec == &weapon_)
                    moveMultiplier_ = ref.component->links.front().masm;
        } else {
            moved = attackerHex != positions.getHex(attacker);
        }
    }

    // Observation is judged from the hex that positions reports for the attacker, while range and
    // flank use attackerHex. An attacker without a current hex fires unobserved at half effect.
    uint32_t attackerLevel = 0;
    const staticmodel::Hex* currentHex = positions.getHexAndLevel(attacker, attackerLevel);
    float fireFactor = 1.0f;
    if (!currentHex) {
        indirectUnobserved_ = true;
        fireFactor = 0.5f;
    } else if (weapon_.getIndirectFire() == staticmodel::IndirectFireType::OverEverything && defenderHex) {
        uint32_t defenderLevel = 0;
        positions.getHexAndLevel(defender, defenderLevel);
        ScopedLineOfSightRule rule(mod, world, entities, positions, false, false);
        if (!hasLineOfSight(
                currentHex->getIndex(), attackerLevel, defenderHex->getIndex(), defenderLevel, *rule)) {
            indirectUnobserved_ = true;
            fireFactor = 0.5f;
        }
    }

    if (weapon_.isAirBomb())
        range_ = 1;
    else if (attackerHex && defenderHex)
        range_ = attackerHex->distanceTo(defenderHex);
    else
        range_ = std::min(weapon_.getMaxRange(), kMaxRangeWithoutHex);

    // Set ahead of the effectiveness, the cover and the guaranteed range, which each pick their
    // armoured or unarmoured figure by it.
    vsArmoured_ = tankDefence->armoured;
    const staticmodel::RangedWeaponAttack* attack = weapon_.getDefaultAttack();
    effectiveness_ = attack ? attack->getEffectiveness(range_, vsArmoured_) : 0.0f;

    attackerStrength_ = hitPoints->current;
    // Rounding up keeps a fraction as a whole attack: strength 5 at fire factor 0.5 and multiplier
    // 1 gives 2.5, so 3 attacks.
    attacks_ = static_cast<int32_t>(
        std::ceil(fireFactor * moveMultiplier_ * static_cast<float>(attackerStrength_)));

    const auto* facing = entities.get<components::FacingComponent>(defender);
    if (tankDefence->tr && combat.isAffectedByRangedFlankAttacks(defender) && !weapon_.isAirBomb()
        && attackerHex && !indirectUnobserved_ && facing) {
        // The vector points from the defender to the attacker, so an angle to the facing above a
        // quarter turn (pi/2) means fire from behind the defender's front. Exactly 90 degrees
        // still meets the front armour.
        const t2d::utils::Vec2 v = staticmodel::normalised(attackerHex->getPosition() - defenderPoint);
        const float angle = staticmodel::angleBetween({ facing->x, facing->y }, v);
        if (static_cast<double>(angle) > 1.5707963267948966)
            flankAttack_ = 1;
    }
    armour_ = flankAttack_ == 1 ? tankDefence->flankArmour : tankDefence->frontArmour;

    // Cover does not add up: the best of the hex's terrain and the Cover components in it counts.
    // Terrain 1 with a component of 2 gives 2, hence FullCover alone.
    int32_t cover = 0;
    if (defenderHex) {
        const staticmodel::SecondaryHexTerrain& secondary = defenderHex->getSecondaryTerrain();
        cover = static_cast<int32_t>(vsArmoured_ ? secondary.getHardCover() : secondary.getSoftCover());
        std::vector<uint32_t> inHex;
        positions.getEntitiesInHex(defenderHex, components::componentMask(ComponentType::Cover), inHex);
        for (uint32_t entity : inHex)
            if (const auto* coverComponent = entities.get<components::CoverComponent>(entity))
                cover = std::max(
                    cover, static_cast<int32_t>(vsArmoured_ ? coverComponent->h : coverComponent->s));
    }
    if (cover == 1)
        defenderModifiers_.push_back(&modifiers.get(static_cast<int32_t>(TankModifierType::PartialCover)));
    else if (cover == 2)
        defenderModifiers_.push_back(&modifiers.get(static_cast<int32_t>(TankModifierType::FullCover)));

    if (const ModifierInfo* quality
        = qualityModifier(entities.get<components::QualityComponent>(attacker), modifiers))
        attackerModifiers_.push_back(quality);

    const int32_t guaranteedRange = attack
        ? (vsArmoured_ ? attack->getGuaranteedHitRangeArmoured() : attack->getGuaranteedHitRange())
        : 0;
    // Needs range_ and the final value of moved. A guaranteed range of 2 holds at range 2 but not
    // at 3.
    guaranteedLoss_ = !moved && guaranteedRange >= range_;

    computeOdds();
}

// Reads what build has stored, so it has to run last. Effectiveness 9 without modifiers gives an
// attack value of about 6; against armour 3 the ratio is 2 and the chance 0.35 * 2 + 0.15 = 0.85.
void TankCombat::computeOdds()
{
    const float sumA = sumAmounts(attackerModifiers_);
    const float sumD = sumAmounts(defenderModifiers_);
    attackValue_ = static_cast<float>(
        static_cast<double>(std::fmaf(effectiveness_, sumA, effectiveness_)) * 0.6666667);
    defenceValue_ = std::fmaf(armour_, sumD, armour_);
    // Stays at -1 when the attack value is not positive, which marks that no ratio exists.
    ratio_ = -1.0f;
    if (attackValue_ > 0) {
        // The divisor is held at 1 or more, so thin or negative defence can neither divide by zero
        // nor turn the ratio's sign.
        ratio_ = attackValue_ / (defenceValue_ < 1.0f ? 1.0f : defenceValue_);
        // Above 1 the chance grows in a straight line and may pass 1: ratio 3 gives 1.2. At 1 or
        // below it falls with the inverse: ratio 0.5 gives 0.748 - 0.465 = 0.283, and the floor of
        // 0.05 takes over near one third.
        float p
            = ratio_ > 1.0f ? std::fmaf(0.35f, ratio_, 0.15f) : std::fmaf(-0.2325f, 1.0f / ratio_, 0.748f);
        if (p < 1.0f && defenceValue_ <= 0)
            p = 1.0f;
        chancePerAttack_ = std::max(p, 0.05f);
    } else {
        chancePerAttack_ = 0;
    }
    expectedLosses_ = 0;
    // Repeated float addition can differ in the last bits from one multiplication, so swapping
    // them may shift results slightly.
    for (int32_t i = 0; i < attacks_; ++i)
        expectedLosses_ += chancePerAttack_;
    if (expectedLosses_ < 1.0f && guaranteedLoss_)
        expectedLosses_ = 1.0f;
}

bool TankCombat::resolve(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
    const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
    const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions,
    int32_t& flankAttack, bool& indirectUnobserved, Die& die)
{
    const TankCombat combatRecord(
        attacker, defender, weapon, mod, world, entities, modifiers, combat, positions);
    // Both outputs are written before any die is drawn, also when build stopped early.
    flankAttack = combatRecord.flankAttack_;
    indirectUnobserved = combatRecord.indirectUnobserved_;

    int32_t rolled = 0;
    for (int32_t i = 0; i < combatRecord.attacks_; ++i) {
        float chance = combatRecord.chancePerAttack_;
        // A chance above 1 can yield several hits from one attack: 1.2 counts one hit without a
        // draw, then draws once for the remaining 0.2. The number of draws therefore depends on
        // the chance, which matters for repeating a sequence from a stored die state.
        while (chance > 0) {
            if (chance >= 1.0f) {
                ++rolled;
                chance -= 1.0f;
                continue;
            }
            if (chance > static_cast<float>(die.uniform()))
                ++rolled;
            break;
        }
    }
    const bool smoothingDisabled = isLossSmoothingDisabled(entities);
    int32_t losses = smoothLosses(rolled, combatRecord.expectedLosses_, smoothingDisabled, die);
    // The guaranteed loss is a floor applied after smoothing, and it lapses when smoothing is
    // disabled.
    if (combatRecord.guaranteedLoss_ && !smoothingDisabled)
        losses = std::max(losses, 1);

    auto* hitPoints = entities.get<components::HitPointsComponent>(defender);
    if (!hitPoints)
        return false;
    // The unclamped difference decides the return value while the stored strength stops at 0:
    // strength 2 with 3 losses leaves -1, stores 0 and returns true.
    const int32_t remaining = hitPoints->current - losses;
    hitPoints->current = std::max(remaining, 0);
    return remaining <= 0;
}

} // namespace gamerules
