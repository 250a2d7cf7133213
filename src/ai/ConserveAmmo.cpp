/*
 * Marks every candidate as wanted and then clears the mark from ranged attacks that would spend
 * scarce anti-armour rounds on an unarmoured target. The weapon and target come from the order
 * itself, the remaining rounds from the inventory of the acting unit.
 */
#include "ai/ConserveAmmo.h"

#include "ai/PlanStepSupport.h"
#include "components/InventoryComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"

namespace ai
{

namespace
{

// With 3 rounds left the shot is held back, with 4 it is still wanted.
constexpr int32_t kReserve = 4;

// An anti-armour weapon whose ammunition runs out: better against armour than against soft targets.
bool isScarceAntiArmour(const staticmodel::RangedWeaponSpec& weapon)
{
    // No ammunition level and no shared ammunition means that nothing runs out, so there is
    // nothing to save.
    if (weapon.getMaxAmmoLevel() <= 0 && weapon.getSharedAmmo().empty())
        return false;
    const staticmodel::RangedWeaponAttack* attack = weapon.getDefaultAttack();
    if (!attack)
        return false;
    const int32_t range = weapon.getMinRange();
    // Both values are compared as whole numbers, so a difference lost in the conversion does not
    // count.
    return static_cast<int32_t>(attack->getEffectiveness(range, true))
        > static_cast<int32_t>(attack->getEffectiveness(range, false));
}

} // namespace

ConserveAmmo::ConserveAmmo(state::EntityManager& entities)
    : entities_(entities)
{
}

void ConserveAmmo::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t,
    const staticmodel::World&)
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = -1.0f;
        if (!candidates[i] || orderTypeOf(*candidates[i]) != orders::OrderType::RangedAttack)
            continue;
        const auto& order = static_cast<const orders::RangedAttackOrder&>(*candidates[i]->order);
        const staticmodel::RangedWeaponSpec* weapon = order.getWeapon();
        if (!weapon || !isScarceAntiArmour(*weapon))
            continue;
        const auto* target = entities_.peek<components::SpaceDefenceComponent>(order.getTarget());
        // A target without this record is not known to be soft, so the shot stays wanted.
        if (!target || target->armoured)
            continue;
        // Rounds are booked under the shared ammunition's name if there is one, otherwise under
        // the weapon's own.
        const std::string& ammunition
            = weapon->getSharedAmmo().empty() ? weapon->getName() : weapon->getSharedAmmo();
        const auto* inventory = entities_.peek<components::InventoryComponent>(entity);
        // No inventory or no entry counts as zero rounds, which holds the shot back.
        int32_t left = 0;
        if (inventory) {
            const auto item = inventory->ammunition.find(ammunition);
            if (item != inventory->ammunition.end())
                left = item->second;
        }
        if (left < kReserve)
            scores[i] = 0.0f;
    }
}

} // namespace ai
