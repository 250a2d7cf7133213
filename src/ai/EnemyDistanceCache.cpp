/*
 * Answers how far a hex is from the nearest enemy of one side, working out each hex on first
 * request and remembering the result. Enemies are entities of another side that have a position
 * and hit points, and unless the cache is all-seeing they must stand on a hex that the side sees.
 */
#include "ai/EnemyDistanceCache.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace ai
{

EnemyDistanceCache::EnemyDistanceCache(
    const state::EntityManager& entities, const staticmodel::World& world, uint32_t side, bool allSeeing)
    : sideComponent_(entities.get<components::SideComponent>(side))
    , entities_(entities)
    , world_(world)
    , allSeeing_(allSeeing)
    , side_(side)
{
    memo_.max_load_factor(1.0f);
}

int32_t EnemyDistanceCache::getDistance(int32_t hexIndex)
{
    // A remembered distance is returned without another look at the entities, so it reflects their
    // positions at the time of the first request. The "no enemy" answer is remembered as well.
    const auto found = memo_.find(hexIndex);
    if (found != memo_.end())
        return found->second;
    const int32_t distance = compute(hexIndex);
    memo_.emplace(hexIndex, distance);
    return distance;
}

int32_t EnemyDistanceCache::compute(int32_t hexIndex) const
{
    const staticmodel::Hex* target = world_.getHex(hexIndex);
    if (!target)
        return kNoEnemy;
    // A side without its record sees nothing, so only an all-seeing cache finds enemies for it.
    if (!allSeeing_ && !sideComponent_)
        return kNoEnemy;
    const uint64_t needed = components::componentMask(
        components::ComponentType::Position, components::ComponentType::HitPoints);
    // Starting from the "no enemy" value lets the minimum below replace it, and it is returned
    // unchanged if nobody qualifies.
    int32_t best = kNoEnemy;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Allegiance)) {
        if (!entities_.hasComponents(id, needed))
            continue;
        if (static_cast<const components::AllegianceComponent&>(*component).side == side_)
            continue;
        // Needs no null check because the mask above already demanded a position.
        const auto* position = entities_.get<components::PositionComponent>(id);
        const staticmodel::Hex* at = world_.getHexAt({ position->x, position->y });
        if (!at)
            continue;
        if (!allSeeing_) {
            const std::vector<bool>& seen = sideComponent_->visibility;
            const auto index = static_cast<size_t>(at->getIndex());
            // A hex beyond the end of the visibility list counts as unseen.
            if (index >= seen.size() || !seen[index])
                continue;
        }
        best = std::min(best, at->distanceTo(target));
    }
    return best;
}

} // namespace ai
