#include "behaviours/SequenceSelector.h"

#include "behaviours/BehaviourContext.h"
#include "components/BehaviourTreeComponent.h"

namespace behaviours
{

NodeStatus SequenceSelector::update(
    components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity, float dt) const
{
    int32_t start = 0;
    // Whether the record already says "no running child" before the children run.
    bool storedNone = false;
    auto record = component.nodeData.find(static_cast<uint32_t>(id()));
    if (record != component.nodeData.end() && record->second) {
        const int32_t stored = static_cast<const SequenceSelectorData&>(*record->second).childIndex;
        start = stored < 0 ? 0 : stored;
        storedNone = stored == -1;
    }

    NodeStatus status = NodeStatus::Failed;
    int32_t next = -1;
    const auto count = static_cast<int32_t>(children_.size());
    for (int32_t i = start; i < count; ++i) {
        const BehaviourNode& child = *children_[static_cast<size_t>(i)];
        status = child.update(component, context, entity, dt);
        trace(entity, child, status);
        if (status == NodeStatus::Running) {
            next = i;
            break;
        }
        if (status == NodeStatus::Succeeded)
            continue;
        if (status == NodeStatus::Failed && ignoreChildSequenceFailure_
            && child.nodeType() == NodeType::Sequence)
            continue;
        break;
    }
    // A stored index past the children (a tree changed under a saved index) fails and starts over.

    // Nothing to write for a unit that stays without a running child: the common
    // step of an idle unit then needs no look-up of the entity. (A child that
    // dropped the records leaves none, which reads the same.)
    if (next == -1 && storedNone)
        return status;
    // The update may have destroyed the entity, and its component with it.
    if (context.holds(entity, component))
        findOrAddNodeData<SequenceSelectorData>(component.nodeData, static_cast<uint32_t>(id())).childIndex
            = next;
    return status;
}

} // namespace behaviours
