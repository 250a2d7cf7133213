// The nodes that turn a unit on the spot: towards what its order attacks or
// the facing it names, towards an enemy that shot at it or is about to charge
// it, and a transport on water towards land. Each asks the move system to turn
// the unit through the turn-request queue until it points the right way.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <string>

namespace logic
{
class CombatInfo;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
class ReplayRecords;
} // namespace state
namespace staticmodel
{
class WeaponSpecManager;
}

namespace behaviours
{

class FaceTargetActionData : public NodeData
{
public:
    static constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
    // kNoTarget when the facing comes from angle.
    uint32_t target = 0;
    bool active = false;
    // Radians.
    float angle = 0;
};

class FaceTargetAction : public BehaviourNode
{
public:
    FaceTargetAction(int32_t id, state::ReplayRecords& replay);
    NodeType nodeType() const override { return NodeType::FaceTarget; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    state::ReplayRecords& replay_;
};

class FaceAttackerActionData : public NodeData
{
public:
    bool active = false;
    float x = 0;
    float y = 0;
    float z = 0;
};

class FaceAttackerAction : public BehaviourNode
{
public:
    // Listens to Hit and Miss until it is destroyed.
    FaceAttackerAction(int32_t id, scripting::EventManager& events,
        staticmodel::WeaponSpecManager& weaponSpecs, state::EntityManager& entities,
        logic::CombatInfo& combat);
    ~FaceAttackerAction() override;

    NodeType nodeType() const override { return NodeType::FaceAttacker; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // Notes in the unit's data to turn towards the attacker when the unit may.
    void onShotAt(
        uint32_t attacker, uint32_t unit, unsigned indirectFire, const std::string& weaponName) const;

private:
    scripting::EventManager& events_;
    staticmodel::WeaponSpecManager& weaponSpecs_;
    state::EntityManager& entities_;
    logic::CombatInfo& combat_;
};

class FaceShoreAction : public BehaviourNode
{
public:
    explicit FaceShoreAction(int32_t id);
    NodeType nodeType() const override { return NodeType::FaceShore; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
};

} // namespace behaviours
