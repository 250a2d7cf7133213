// Wants the moves to hexes from which the unit's best attack is clearly better
// than from where it stands. Never wants any other order.
#pragma once

#include "ai/AICache.h"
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
namespace staticmodel
{
class Mod;
}

namespace ai
{

class PositionForBetterAttack : public OrderFilterNode
{
public:
    PositionForBetterAttack(state::EntityManager& entities, logic::PositionInfo& positions, AICache& cache,
        const staticmodel::Mod& mod, AIRandom& random);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "position for better attack"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    AICache& cache_;
    const staticmodel::Mod& mod_;
    AIRandom& random_;
};

} // namespace ai
