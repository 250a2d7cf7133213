// A unit being charged fires one last shot at the charger as it closes in, or
// forms square against horse. Warned of the charger's approach, the node arms
// the unit's record; the following updates turn the unit towards the charge
// hex, test its leadership once the charger is near it, and then either fire
// after a short delay or morph into square at once.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <set>

namespace components
{
class BlueprintManager;
}
namespace gamerules
{
class Die;
class LeadershipModifiers;
} // namespace gamerules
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

class ImpactSupportShootingActionData : public NodeData
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The charging unit to react to.
    uint32_t charger = kNone;
    int32_t chargeHex = -1;
    // Time left until the shot; negative: no shot pending.
    float fireCountdown = -1.0f;
    bool formSquare = false;
};

class ImpactSupportShootingAction : public BehaviourNode
{
public:
    // The share of the shooting animation before the shot leaves.
    static constexpr float kShotDelayShare = 0.125f;
    // A charger faster than this makes the unit turn much faster.
    static constexpr float kFastCharger = 0.62f;

    ImpactSupportShootingAction(int32_t id, const gamerules::LeadershipModifiers& leadership,
        components::BlueprintManager& blueprints, state::ReplayRecords& replay, state::Spawner& spawner,
        gamerules::Die& die, const staticmodel::Mod& mod);

    NodeType nodeType() const override { return NodeType::ImpactSupportShooting; }
    void addEventTypes(std::set<int32_t>& types) const override;
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;
    void onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& component,
        BehaviourContext& context, uint32_t entity) const override;

    // The unit's record, made when missing.
    static ImpactSupportShootingActionData& getData(components::BehaviourTreeComponent& component);
    // How near the charge hex's centre a charger of that top speed must come.
    static float reachRadius(float maxSpeed);

private:
    const gamerules::LeadershipModifiers& leadership_;
    components::BlueprintManager& blueprints_;
    state::ReplayRecords& replay_;
    state::Spawner& spawner_;
    gamerules::Die& die_;
    const staticmodel::Mod& mod_;
};

} // namespace behaviours
