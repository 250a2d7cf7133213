/*
 * Fails on every update, logging a node type only if its bit in the reported set is still clear.
 */
#include "behaviours/PlaceholderAction.h"

#include "t2d/utils/logger.h"

namespace behaviours
{

NodeStatus PlaceholderAction::update(
    components::BehaviourTreeComponent&, BehaviourContext&, uint32_t entity, float) const
{
    const auto bit = static_cast<size_t>(type_);
    if (!reported_.test(bit)) {
        // Set through a reference, so other nodes given the same set stay quiet.
        reported_.set(bit);
        logger_log(3, "BehaviourTreeLibrary: the %s action cannot run yet (first asked by entity %u)",
            nodeTypeName(type_).c_str(), entity);
    }
    return NodeStatus::Failed;
}

} // namespace behaviours
