// The nodes that carry out the leader orders and the force-march rolls: a
// leader joins a unit (which becomes its "-leader" variant and carries him),
// leaves it again or rallies its morale; a unit rolls against its morale
// points to force-march, and after the march a second roll may cost it a
// point or the whole unit.
#pragma once

#include "simtypes/BehaviourNode.h"

#include <cstdint>

namespace components
{
class BlueprintManager;
}
namespace core
{
class PlayerManager;
}
namespace gamerules
{
class Die;
}
namespace state
{
class ReplayRecords;
class Spawner;
} // namespace state
namespace staticmodel
{
class Mod;
}

namespace behaviours
{

// The references a leader action needs to build its temporary morph.
struct MorphParts {
    components::BlueprintManager& blueprints;
    state::ReplayRecords& replay;
    state::Spawner& spawner;
    const staticmodel::Mod& mod;
};

class JoinAction : public BehaviourNode
{
public:
    // players may be null: then no unit counts as computer-played.
    JoinAction(int32_t id, MorphParts parts, const core::PlayerManager* players);

    NodeType nodeType() const override { return NodeType::Join; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    MorphParts parts_;
    const core::PlayerManager* players_;
};

class UnjoinAction : public BehaviourNode
{
public:
    UnjoinAction(int32_t id, MorphParts parts);

    NodeType nodeType() const override { return NodeType::Unjoin; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    MorphParts parts_;
};

class RallyAction : public BehaviourNode
{
public:
    explicit RallyAction(int32_t id)
        : BehaviourNode(id)
    {
    }

    NodeType nodeType() const override { return NodeType::Rally; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

class ForceMarchRollAction : public BehaviourNode
{
public:
    ForceMarchRollAction(int32_t id, gamerules::Die& die);

    NodeType nodeType() const override { return NodeType::ForceMarchRoll; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    gamerules::Die& die_;
};

class PostForceMarchRollAction : public BehaviourNode
{
public:
    // A roll of this or more costs the unit a morale point.
    static constexpr int32_t kFatigueRoll = 4;

    PostForceMarchRollAction(int32_t id, gamerules::Die& die);

    NodeType nodeType() const override { return NodeType::PostForceMarchRoll; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    gamerules::Die& die_;
};

} // namespace behaviours
