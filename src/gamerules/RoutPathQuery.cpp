/*
 * Keeps the shared facts of one flight search and answers the questions its nodes ask about a hex.
 * The blocked and unsafe hexes are two sorted vectors, filled through insertSorted and read by
 * binary search. The company test instead asks the positions for nearby units each time.
 */
#include "gamerules/RoutPathQuery.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/HitPointsComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace gamerules
{

namespace
{

// Inserts at the lower bound, which keeps the order that binary_search depends on; a hex already
// present is left alone.
void insertSorted(std::vector<int32_t>& hexes, int32_t hexIndex)
{
    const auto at = std::lower_bound(hexes.begin(), hexes.end(), hexIndex);
    if (at == hexes.end() || *at != hexIndex)
        hexes.insert(at, hexIndex);
}

} // namespace

RoutPathQuery::RoutPathQuery(const MovementAbility& ability_, const staticmodel::World& world_,
    const MoverRecord& mover_, ai::EnemyDistanceCache& enemyDistances_, logic::PositionInfo& positions,
    const state::EntityManager& entities)
    : mover(mover_)
    , moverEntity(mover_.entity)
    , ability(ability_)
    , world(world_)
    , enemyDistances(enemyDistances_)
    , positions_(positions)
    , entities_(entities)
{
    // These changes touch the query's own record. moverEntity has already taken the real id from
    // the parameter, and hasCompany needs it.
    mover.onlyKnown = false;
    mover.entity = state::kNoEntity;
    mover.disembarkHex = -1;
}

void RoutPathQuery::addBlockedHex(int32_t hexIndex)
{
    insertSorted(blocked_, hexIndex);
}

void RoutPathQuery::addUnsafeHex(int32_t hexIndex)
{
    insertSorted(unsafe_, hexIndex);
}

bool RoutPathQuery::isBlocked(int32_t hexIndex) const
{
    return std::binary_search(blocked_.begin(), blocked_.end(), hexIndex);
}

bool RoutPathQuery::isUnsafe(int32_t hexIndex) const
{
    return std::binary_search(unsafe_.begin(), unsafe_.end(), hexIndex);
}

bool RoutPathQuery::hasCompany(int32_t hexIndex) const
{
    // The buffer is shared by all calls on this query, so two calls must not overlap.
    scratch_.clear();
    positions_.getEntitiesInHexAndNeighbours(world.getHex(hexIndex),
        components::componentMask(
            components::ComponentType::Allegiance, components::ComponentType::HitPoints),
        scratch_);
    for (uint32_t id : scratch_) {
        // The mover may itself stand in or next to the hex, and must not count as its own company.
        if (id == moverEntity)
            continue;
        const auto* allegiance = entities_.get<components::AllegianceComponent>(id);
        const auto* hitPoints = entities_.get<components::HitPointsComponent>(id);
        if (allegiance->side == mover.side && hitPoints->current > 0)
            return true;
    }
    return false;
}

} // namespace gamerules
