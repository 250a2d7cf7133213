// Stands in for an action node whose behaviour is not built yet, so that the
// mod's trees load whole: it fails, and says so once per node type.
#pragma once

#include "simtypes/BehaviourNode.h"

namespace behaviours
{

class PlaceholderAction : public BehaviourNode
{
public:
    // reported: the types already reported, kept by the library for the run.
    PlaceholderAction(int32_t id, NodeType type, NodeTypeSet& reported)
        : BehaviourNode(id)
        , type_(type)
        , reported_(reported)
    {
    }

    NodeType nodeType() const override { return type_; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    NodeType type_;
    NodeTypeSet& reported_;
};

} // namespace behaviours
