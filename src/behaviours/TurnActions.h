// The three actions in the tree of the entity that holds the turn counter:
// the start of the game, the end of a side's turn with the change to the next
// side (and the end-of-turn rules between the two), and the end of the
// pre-game deployment phase.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>

namespace components
{
class BlueprintManager;
class TurnCounterComponent;
} // namespace components
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace replay
{
class GameLogWriter;
}
namespace state
{
class Spawner;
}
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class StartGameAction : public BehaviourNode
{
public:
    StartGameAction(int32_t id, core::PlayerManager* players);

    NodeType nodeType() const override { return NodeType::StartGame; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    [[maybe_unused]] core::PlayerManager* players_;
};

// The end turn's record, kept by node type.
class EndTurnActionData : public NodeData
{
public:
    // Aircraft of the ending side fly off; the turn changes once they are gone.
    bool waitingForDepartures = false;
};

class EndTurnAction : public BehaviourNode
{
public:
    EndTurnAction(int32_t id, const staticmodel::Mod& mod, state::Spawner& spawner,
        components::BlueprintManager& blueprints, gamerules::Die& die, replay::GameLogWriter& gameLog);

    NodeType nodeType() const override { return NodeType::EndTurn; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    // Hands the turn to the next side; the rules apply in between during play.
    void changeTurn(uint32_t counterEntity, BehaviourContext& context) const;

private:
    const staticmodel::Mod& mod_;
    state::Spawner& spawner_;
    components::BlueprintManager& blueprints_;
    gamerules::Die& die_;
    replay::GameLogWriter& gameLog_;
};

class EndPhaseAction : public BehaviourNode
{
public:
    EndPhaseAction(int32_t id, state::Spawner& spawner, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, gamerules::Die& die, core::PlayerManager* players);

    NodeType nodeType() const override { return NodeType::EndPhase; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    [[maybe_unused]] state::Spawner& spawner_;
    [[maybe_unused]] components::BlueprintManager& blueprints_;
    [[maybe_unused]] const staticmodel::Mod& mod_;
    [[maybe_unused]] gamerules::Die& die_;
    [[maybe_unused]] core::PlayerManager* players_;
};

} // namespace behaviours
