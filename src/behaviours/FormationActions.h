// Three nodes that change a unit's order and formation without an order from
// the player: GoUnformedAction waits after a failed leadership test or a lost
// close combat and then says whether the unit can fall out of formation (the
// tree follows it with an unformed morph); GoDisruptedAction disrupts the
// unit; AutoReformAction puts a unit back into line or column a few steps after
// the ground forced it out.
#pragma once

#include "components/DefenceEnums.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>

namespace components
{
class BlueprintManager;
}
namespace logic
{
class EntityInfo;
}
namespace state
{
class EntityManager;
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

class GoUnformedActionData : public NodeData
{
public:
    // Seconds left of the wait; -1 while idle.
    float timer = -1.0f;
};

class AutoReformActionData : public NodeData
{
public:
    // Updates left before the reform; -1 while idle.
    int32_t countdown = -1;
    components::NapoleonicFormation formation = components::NapoleonicFormation::Line;
};

class GoUnformedAction : public BehaviourNode
{
public:
    GoUnformedAction(int32_t id, bool acceptDisrupted);

    NodeType nodeType() const override { return NodeType::GoUnformed; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // A formed unit whose morph cycle has an unformed form can fall out of
    // formation; with acceptDisrupted, so can one that may still be disrupted.
    static bool canGoUnformed(
        state::EntityManager& entities, logic::EntityInfo& entityInfo, uint32_t entity, bool acceptDisrupted);

private:
    bool acceptDisrupted_;
};

class GoDisruptedAction : public BehaviourNode
{
public:
    GoDisruptedAction(int32_t id, const staticmodel::Mod& mod);

    NodeType nodeType() const override { return NodeType::GoDisrupted; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    const staticmodel::Mod& mod_;
};

class AutoReformAction : public BehaviourNode
{
public:
    static constexpr int32_t kSteps = 5;

    AutoReformAction(int32_t id, components::BlueprintManager& blueprints, state::ReplayRecords& replay,
        state::Spawner& spawner, const staticmodel::Mod& mod);

    NodeType nodeType() const override { return NodeType::AutoReform; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

private:
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
    const staticmodel::Mod& mod_;
};

} // namespace behaviours
