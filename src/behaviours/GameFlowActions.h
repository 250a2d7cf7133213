// The small actions around the game's flow: entering the pre-game deployment,
// placing a unit ordered to deploy, rolling a side's action points, resigning,
// leaving the game, stepping back to the centre of the hex and storing a
// planned attack.
#pragma once

#include "simtypes/BehaviourNode.h"

#include <cstdint>

namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace scripting
{
class EventManager;
}

namespace behaviours
{

// Starts the pre-game deployment when units wait to be placed. The stage is
// read from the state alone, so every device of a network game agrees; only
// the device whose player deploys now is told to show it.
class PreGameDeploymentAction : public BehaviourNode
{
public:
    PreGameDeploymentAction(int32_t id, core::PlayerManager* players, scripting::EventManager& events);

    NodeType nodeType() const override { return NodeType::PreGameDeployment; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    core::PlayerManager* players_;
    [[maybe_unused]] scripting::EventManager& events_;
};

class DeploymentAction : public BehaviourNode
{
public:
    explicit DeploymentAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::Deployment; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

// Rolls the action points of a side when its turn starts: at the start of the
// game for the first side, at every change of turn for the new phasing side.
class PointsDeterminationAction : public BehaviourNode
{
public:
    PointsDeterminationAction(int32_t id, gamerules::Die& die);

    NodeType nodeType() const override { return NodeType::PointsDetermination; }
    void addEventTypes(std::set<int32_t>& types) const override;
    // Nothing to do between the turns' starts.
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // The roll for every ActionPoints record of the side; false when the side has none.
    bool rollFor(uint32_t side, BehaviourContext& context) const;

private:
    gamerules::Die& die_;
};

class ResignAction : public BehaviourNode
{
public:
    explicit ResignAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::Resign; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

class LeaveGameAction : public BehaviourNode
{
public:
    explicit LeaveGameAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::LeaveGame; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

class SetBackAction : public BehaviourNode
{
public:
    explicit SetBackAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::SetBack; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

class PlanAction : public BehaviourNode
{
public:
    explicit PlanAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::Plan; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

} // namespace behaviours
