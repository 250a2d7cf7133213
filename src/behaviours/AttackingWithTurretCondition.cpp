/*
 * Sorts the order held by the component into turret attack or the unit's own, then compares that
 * with the node's flag. With no order, or one of another kind, the node fails whichever way the
 * flag is set.
 */
#include "behaviours/AttackingWithTurretCondition.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace behaviours
{

NodeStatus AttackingWithTurretCondition::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t, float) const
{
    const orders::Order* order = component.order.get();
    bool byTurret = false;
    if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(order))
        byTurret = attack->getInnerEntity() != attack->entity();
    else if (const auto* hexAttack = dynamic_cast<const orders::AttackHexOrder*>(order)) {
        // Only a smoke round may come from a weapon that the unit does not carry itself.
        if (hexAttack->isSmoke()) {
            const auto* weapons
                = context.entities.get<components::RangedWeaponComponent>(hexAttack->entity());
            // A missing weapons component counts as a turret, and so does an empty link list,
            // since none_of is true for an empty range.
            byTurret = !weapons
                || std::none_of(weapons->links.begin(), weapons->links.end(),
                    [hexAttack](const components::RangedWeaponLink& link) {
                        return link.weaponSpec == hexAttack->getWeapon();
                    });
        }
    } else
        return NodeStatus::Failed;
    // A hex attack without smoke arrives here with byTurret still false, so only a node built with
    // false succeeds.
    return byTurret == turret_ ? NodeStatus::Succeeded : NodeStatus::Failed;
}

} // namespace behaviours
