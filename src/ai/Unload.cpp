/*
 * Marks unload orders with -1 and sets all others to 0, after checks that can end the scoring
 * early. For movers of the air kind the distance to the enemy decides whether it goes ahead.
 */
#include "ai/Unload.h"

#include "ai/PlanStepSupport.h"
#include "components/MobilityComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

namespace ai
{

Unload::Unload(
    state::EntityManager& entities, EnemyDistanceCache* enemyDistances, logic::PositionInfo& positions)
    : entities_(entities)
    , enemyDistances_(enemyDistances)
    , positions_(positions)
{
}

void Unload::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t,
    const staticmodel::World&)
{
    // Off the map no distance to the enemy is known, so nothing is decided there.
    const int32_t own = positions_.getHexIndex(entity);
    if (own < 0 || !enemyDistances_)
        return;
    if (movementKindOf(entities_, entity) == components::MovementAbilityType::Air) {
        const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
        // With allowance 6 an enemy at distance 6 lets the scoring go on, while one at 7 returns
        // here and leaves the scores as they were.
        if (mobility->allowance < static_cast<float>(enemyDistances_->getDistance(own)))
            return;
    }
    for (size_t i = 0; i < candidates.size(); ++i)
        scores[i] = candidates[i] && orderTypeOf(*candidates[i]) == orders::OrderType::Unload ? -1.0f : 0.0f;
}

} // namespace ai
