// What the two selectors share: their ordered children, which they pass node
// types and events on to, and the trace of a run that names no entity.
#pragma once

#include "simtypes/BehaviourNode.h"

namespace behaviours
{

class CompositeNode : public BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;

    void addChild(BehaviourNode* child) override { children_.push_back(child); }
    const std::vector<BehaviourNode*>* children() const override { return &children_; }
    // This node, a child, or anything below a child.
    bool contains(const BehaviourNode* node) const override;
    // The children's types; a composite does not mark its own.
    void addNodeTypes(NodeTypeSet& types) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

protected:
    // Run with no entity (all ones), a selector says which leaf is running or succeeded.
    static void trace(uint32_t entity, const BehaviourNode& child, NodeStatus status);

    std::vector<BehaviourNode*> children_;
};

} // namespace behaviours
