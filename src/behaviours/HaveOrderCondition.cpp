/*
 * Compares the type of the order in the unit's tree component with the one given at construction,
 * and fails when no order is held.
 */
#include "behaviours/HaveOrderCondition.h"

#include "components/BehaviourTreeComponent.h"
#include "simtypes/Order.h"

namespace behaviours
{

NodeStatus HaveOrderCondition::update(
    components::BehaviourTreeComponent& component, BehaviourContext&, uint32_t, float) const
{
    return component.order && component.order->type() == orderType_ ? NodeStatus::Succeeded
                                                                    : NodeStatus::Failed;
}

} // namespace behaviours
