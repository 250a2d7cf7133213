// A carried unit decides whether to get out of its land transporter: it stays
// (wants staying and every order but a move) until an enemy is within what it
// and its carrier could reach this turn, and never leaves a transporter it can fight from.
#pragma once

#include "ai/OrderFilterNode.h"

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}

namespace ai
{

class EnemyDistanceCache;

class StayInTransport : public OrderFilterNode
{
public:
    // enemyDistances: the decision's cache, all-seeing; null scores nothing.
    StayInTransport(state::EntityManager& entities, logic::PositionInfo& positions, logic::CombatInfo& combat,
        EnemyDistanceCache* enemyDistances);

    void score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t player,
        const staticmodel::World& world) override;
    std::string name() const override { return "stay in transport"; }

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    logic::CombatInfo& combat_;
    EnemyDistanceCache* enemyDistances_;
};

} // namespace ai
