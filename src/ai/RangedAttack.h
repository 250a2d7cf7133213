// Wants the one ranged attack worth most (above nothing); weak play wants the
// one worth least.
#pragma once

#include "ai/AIRandom.h"
#include "ai/OrderFilterNode.h"

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}

namespace ai
{

class RangedAttack : public OrderFilterNode
{
public:
    // The positions are not asked.
    RangedAttack(state::EntityManager& entities, logic::PositionInfo& positions, AIRandom& random);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "ranged attack"; }

private:
    state::EntityManager& entities_;
    AIRandom& random_;
};

} // namespace ai
