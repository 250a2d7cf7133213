// An air transport carrying a ground unit heads for a place to drop it: moves
// beyond its allowance from the enemy rank by how near they bring it; within
// it, it wants the places where its cargo may stand.
#pragma once

#include "ai/OrderFilterNode.h"

namespace logic
{
class EntityInfo;
}
namespace state
{
class EntityManager;
}

namespace ai
{

class EnemyDistanceCache;

class ApproachDropZone : public OrderFilterNode
{
public:
    // enemyDistances: the decision's cache, all-seeing; null scores nothing.
    ApproachDropZone(
        state::EntityManager& entities, logic::EntityInfo& entityInfo, EnemyDistanceCache* enemyDistances);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "approach drop zone"; }

private:
    state::EntityManager& entities_;
    logic::EntityInfo& entityInfo_;
    EnemyDistanceCache* enemyDistances_;
};

} // namespace ai
