// Wants the unloads of a transporter, but an air transporter only once an enemy
// is within its allowance.
#pragma once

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

class EnemyDistanceCache;

class Unload : public OrderFilterNode
{
public:
    // enemyDistances: the decision's cache, all-seeing; null scores nothing.
    Unload(
        state::EntityManager& entities, EnemyDistanceCache* enemyDistances, logic::PositionInfo& positions);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "unload"; }

private:
    state::EntityManager& entities_;
    EnemyDistanceCache* enemyDistances_;
    logic::PositionInfo& positions_;
};

} // namespace ai
