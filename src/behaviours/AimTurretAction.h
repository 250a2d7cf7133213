// Turns the attached child (the turret) that carries the ordered weapon
// towards the target before the ranged attack action fires it.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>

namespace behaviours
{

class AimTurretActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t target = 0;
    uint32_t turret = 0;
    int32_t targetHex = -1;
    int32_t turretSlot = -1;
    bool started = false;
};

class AimTurretAction : public BehaviourNode
{
public:
    explicit AimTurretAction(int32_t id);
    NodeType nodeType() const override { return NodeType::AimTurret; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

} // namespace behaviours
