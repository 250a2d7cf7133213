// The node that opens or closes a vehicle's door (a landing ramp) and waits
// for the door's animation. A ramp does not come down towards water or ground
// no one can walk on.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

namespace behaviours
{

class DoorOpenCloseActionData : public NodeData
{
public:
    // Seconds left to wait; 0 while idle.
    float timer = 0;
};

class DoorOpenCloseAction : public BehaviourNode
{
public:
    DoorOpenCloseAction(int32_t id, bool open)
        : BehaviourNode(id)
        , open_(open)
    {
    }

    NodeType nodeType() const override { return NodeType::DoorOpenClose; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    bool opens() const { return open_; }

private:
    bool open_;
};

} // namespace behaviours
