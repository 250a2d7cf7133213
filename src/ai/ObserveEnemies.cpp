/*
 * Gives -1 to aircraft moves that end where the nearest enemy distance is no more than the unit's
 * vision range. Other scores are left as they came in, not set to 0, so the caller's starting
 * values stand.
 */
#include "ai/ObserveEnemies.h"

#include "ai/PlanStepSupport.h"
#include "components/ComponentType.h"
#include "components/VisionComponent.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

namespace ai
{

ObserveEnemies::ObserveEnemies(
    state::EntityManager& entities, logic::PositionInfo& positions, EnemyDistanceCache* enemyDistances)
    : entities_(entities)
    , positions_(positions)
    , enemyDistances_(enemyDistances)
{
}

void ObserveEnemies::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World&)
{
    using components::ComponentType;
    if (!enemyDistances_
        || !entities_.hasComponents(entity,
            components::componentMask(
                ComponentType::Allegiance, ComponentType::Mobility, ComponentType::Vision)))
        return;
    const int32_t own = positions_.getHexIndex(entity);
    const auto kind = movementKindOf(entities_, entity);
    // A unit with no movement kind also differs from Air and leaves here.
    if (own < 0 || kind != components::MovementAbilityType::Air)
        return;
    const bool airborne = positions_.isAirborne(entity);
    const int32_t sight = entities_.peek<components::VisionComponent>(entity)->range;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        // Staying on the own hex counts only while airborne; an aircraft on the ground gains
        // nothing by remaining there.
        if (destination < 0 || (destination == own && !airborne))
            continue;
        // The limit is inclusive: with range 5, an enemy 5 hexes from the destination counts and
        // one at 6 does not.
        if (sight >= enemyDistances_->getDistance(destination))
            scores[i] = -1.0f;
    }
}

} // namespace ai
