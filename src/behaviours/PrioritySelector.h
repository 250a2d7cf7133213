// Tries its children in order until one is running or has succeeded.
#pragma once

#include "behaviours/CompositeNode.h"

namespace behaviours
{

class PrioritySelector : public CompositeNode
{
public:
    using CompositeNode::CompositeNode;

    NodeType nodeType() const override { return NodeType::Priority; }
    // The first child that is running or succeeded decides; otherwise the last
    // child's answer, Failed without children.
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

} // namespace behaviours
