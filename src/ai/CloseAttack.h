// Picks at most one melee or charge whose expected exchange is worth it (or, where
// orders cost action points, now and then a cheap and telling shot instead) and
// wants it. Weak play takes the feeblest acceptable blow instead of the best.
#pragma once

#include "ai/AIRandom.h"
#include "ai/OrderFilterNode.h"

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

class CloseAttack : public OrderFilterNode
{
public:
    CloseAttack(state::EntityManager& entities, const staticmodel::Mod& mod, AIRandom& random);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "close attack"; }

private:
    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    AIRandom& random_;
};

} // namespace ai
