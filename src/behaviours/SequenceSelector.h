// Runs its children in order while they succeed. A running child is resumed
// directly at the next step, without asking the children before it again (so
// an action goes on even after the order that started it was cleared).
#pragma once

#include "behaviours/CompositeNode.h"
#include "simtypes/NodeData.h"

namespace behaviours
{

// Per entity, by node id: the child to start from; -1 (or 0) the first.
class SequenceSelectorData : public NodeData
{
public:
    int32_t childIndex = -1;
};

class SequenceSelector : public CompositeNode
{
public:
    SequenceSelector(int32_t id, bool ignoreChildSequenceFailure)
        : CompositeNode(id)
        , ignoreChildSequenceFailure_(ignoreChildSequenceFailure)
    {
    }

    NodeType nodeType() const override { return NodeType::Sequence; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    // A failing child that is itself a sequence does not stop this one.
    bool ignoresChildSequenceFailure() const { return ignoreChildSequenceFailure_; }

private:
    bool ignoreChildSequenceFailure_;
};

} // namespace behaviours
