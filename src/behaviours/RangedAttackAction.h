// Carries out a unit's ranged attack on a unit or on a hex: times the shot to
// the shooting animation, tells the presentation when the weapon goes off,
// leaves a fire request for the ranged weapon system at the release and lets
// the animation run out.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>

namespace components
{
class BlueprintManager;
}
namespace staticmodel
{
class Mod;
}

namespace state
{
class Spawner;
}

namespace behaviours
{

class RangedAttackActionData : public NodeData
{
public:
    static constexpr float kReleased = 3.4028235e38f;
    float elapsed = 0;
    float releaseAt = 0;
    // -1: no attack under way.
    float duration = -1;
    int32_t postAttackCountdown = -1;
};

// When the shot is released and when the attack ends, in the behaviour
// system's time: the animation's length and firing time, and the weapon's
// muzzle-flash frame at 30 frames a second.
struct ShotTiming {
    float releaseAt = 0;
    float duration = 0;
    // The muzzle flash times the release.
    bool muzzleFlash = false;
};
ShotTiming shotTiming(float animationLength, float firingTime, int32_t muzzleFlashReleaseFrame);

class RangedAttackAction : public BehaviourNode
{
public:
    RangedAttackAction(int32_t id, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        state::Spawner& spawner);
    NodeType nodeType() const override { return NodeType::RangedAttack; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    const staticmodel::Mod& mod_;
    components::BlueprintManager& blueprints_;
    state::Spawner& spawner_;
};

} // namespace behaviours
