// The node that attaches a unit that has arrived in a hex to another there: a
// leader joins a unit (which becomes its "-leader" variant), a gun joins a
// unit that can take artillery, a unit boards a transporter with room, or two
// units that may merge become one.
#pragma once

#include "behaviours/LeaderActions.h"
#include "components/ObstructionComponent.h"
#include "simtypes/BehaviourNode.h"

#include <cstdint>

namespace behaviours
{

class LoadAction : public BehaviourNode
{
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    LoadAction(int32_t id, MorphParts parts);

    NodeType nodeType() const override { return NodeType::Load; }
    // Succeeded after a join or boarding (or when there is nothing to join);
    // Running after a merge, which destroys the entity.
    NodeStatus update(components::BehaviourTreeComponent& component, BehaviourContext& context,
        uint32_t entity, float dt) const override;

private:
    // excluded: an entity that is no candidate (the unit that is merging away).
    NodeStatus load(components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity,
        float dt, uint32_t excluded) const;
    void attach(BehaviourContext& context, uint32_t entity, uint32_t unit, components::MorphTo kind,
        bool leader, float dt) const;
    void merge(components::BehaviourTreeComponent& component, BehaviourContext& context, uint32_t entity,
        uint32_t into, float dt) const;

    MorphParts parts_;
};

} // namespace behaviours
