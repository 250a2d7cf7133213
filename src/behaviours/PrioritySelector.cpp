/*
 * Updates the children in order and stops at the first that runs or succeeds, leaving later ones
 * untouched in that pass.
 */
#include "behaviours/PrioritySelector.h"

namespace behaviours
{

NodeStatus PrioritySelector::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    NodeStatus status = NodeStatus::Failed;
    for (const BehaviourNode* child : children_) {
        status = child->update(component, context, entity, dt);
        // Traced before the test, so the deciding child is included.
        trace(entity, *child, status);
        if (status == NodeStatus::Running || status == NodeStatus::Succeeded)
            break;
    }
    return status;
}

} // namespace behaviours
