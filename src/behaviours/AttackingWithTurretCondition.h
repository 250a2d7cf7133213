// Succeeds when the unit's attack order is made by a turret (a weapon that is
// not the unit's own) exactly when the node asks for one: trees send turret
// attacks and the unit's own attacks down different branches.
#pragma once

#include "simtypes/BehaviourNode.h"

namespace behaviours
{

class AttackingWithTurretCondition : public BehaviourNode
{
public:
    AttackingWithTurretCondition(int32_t id, bool turret)
        : BehaviourNode(id)
        , turret_(turret)
    {
    }

    NodeType nodeType() const override { return NodeType::AttackingWithTurret; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    bool turret() const { return turret_; }

private:
    bool turret_;
};

} // namespace behaviours
