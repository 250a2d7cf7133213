// An aircraft with eyes wants the moves from which an enemy is within its sight.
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

class ObserveEnemies : public OrderFilterNode
{
public:
    // enemyDistances: the decision's cache, all-seeing; null scores nothing.
    ObserveEnemies(
        state::EntityManager& entities, logic::PositionInfo& positions, EnemyDistanceCache* enemyDistances);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "observe enemies"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    EnemyDistanceCache* enemyDistances_;
};

} // namespace ai
