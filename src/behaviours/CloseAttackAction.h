// Strikes the blow of a melee or charge order once the attacker stands next to
// its target: announces the attack, waits as long as the attacker's melee
// animation, then hands the attack to the close weapon system, marks the close
// weapon used and clears the order; the next update succeeds.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeData.h"

#include <cstdint>
#include <functional>
#include <map>

namespace components
{
class BehaviourTreeComponent;
class ModelDrawComponent;
} // namespace components
namespace state
{
class EntityManager;
}

namespace behaviours
{

// One record per unit, shared by every CloseAttack node of its tree.
class CloseAttackActionData : public NodeData
{
public:
    // Time left until the attack is handed over; negative: no attack under way.
    float countdown = -1.0f;
    // Handed over in an earlier update: the next one succeeds.
    bool finished = false;
};

// The timing of a model's melee animation.
struct MeleeAnimation {
    int32_t frameCount = 0;
    float duration = 0.0f;
    // The frame at which the blow lands; below 1 for the end of the animation.
    int32_t meleeAttackTime = 0;
};

// The melee animation of a drawn model; false when it has none.
using MeleeAnimationLookup
    = std::function<bool(const components::ModelDrawComponent& draw, MeleeAnimation& out)>;

// The countdown a melee animation asks for, in the behaviour system's time.
float meleeCountdown(const MeleeAnimation& animation);

// The ModelDraw components of the entity and of the children its ChildLinks name, by entity id.
void collectModelDraws(const state::EntityManager& entities, uint32_t entity,
    std::map<uint32_t, const components::ModelDrawComponent*>& out);

class CloseAttackAction : public BehaviourNode
{
public:
    // Without a lookup no model has a melee animation and the blow falls at once.
    explicit CloseAttackAction(int32_t id, MeleeAnimationLookup animations = {});

    NodeType nodeType() const override { return NodeType::CloseAttack; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    static CloseAttackActionData& getData(components::BehaviourTreeComponent& component);

private:
    MeleeAnimationLookup animations_;
};

} // namespace behaviours
