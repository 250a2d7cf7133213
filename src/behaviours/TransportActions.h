// The nodes that fly a transporter that leaves the map: one sets its cargo
// down (descending first) and sends it off the map, the other brings it back
// to a unit it set down, takes that unit aboard and climbs again. The flights
// themselves are the path-fly action's, through the unit's path-fly record.
#pragma once

#include "simtypes/BehaviourNode.h"

#include <cstdint>

namespace behaviours
{

class UnloadAndLeaveAction : public BehaviourNode
{
public:
    explicit UnloadAndLeaveAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::UnloadAndLeave; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

class ReturnAndLoadAction : public BehaviourNode
{
public:
    explicit ReturnAndLoadAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::ReturnAndLoad; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

} // namespace behaviours
