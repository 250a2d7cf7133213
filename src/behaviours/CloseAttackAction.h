// Strikes the blow of a melee or charge order once the attacker stands next to
// its target: announces the attack, waits until the blow of the attacker's melee
// lands (as its rules' figures time it), then hands the attack to the close weapon
// system, marks the close weapon used and clears the order; the next update succeeds.
#pragma once

#include "simtypes/BehaviourNode.h"
#include "simtypes/NodeData.h"

#include <cstdint>
#include <map>

namespace components
{
class BehaviourTreeComponent;
} // namespace components
namespace staticmodel
{
class FigureRules;
}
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

// Seconds into a melee animation at which its blow lands.
float meleeBlowTime(const MeleeAnimation& animation);
// The countdown a melee animation asks for, in the behaviour system's time.
float meleeCountdown(const MeleeAnimation& animation);

// The rules' figures of the entity and of the children its ChildLinks name, by
// entity id: the ones whose blows the melee waits for.
void collectFigures(const state::EntityManager& entities, uint32_t entity,
    std::map<uint32_t, const staticmodel::FigureRules*>& out);

class CloseAttackAction : public BehaviourNode
{
public:
    // The countdown comes from the entity information's animation timings: without
    // them the blow falls at once.
    explicit CloseAttackAction(int32_t id);

    NodeType nodeType() const override { return NodeType::CloseAttack; }
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

    static CloseAttackActionData& getData(components::BehaviourTreeComponent& component);
};

} // namespace behaviours
