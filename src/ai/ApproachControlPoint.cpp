/*
 * Collects the hexes of control points held by another side within the unit's own region, plans a
 * long path to each and scores the moves from the costs gathered. The plans all add to one cost
 * table, which is read only after the last of them. A unit without the needed components, hex or
 * movement kind returns early and leaves the scores untouched.
 */
#include "ai/ApproachControlPoint.h"

#include "ai/HexRegionPartition.h"
#include "ai/LongPathScoring.h"
#include "ai/PathQuery.h"
#include "ai/PlanStepSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace ai
{

ApproachControlPoint::ApproachControlPoint(state::EntityManager& entities, logic::PositionInfo& positions,
    const HexRegionPartition& regions, PathFinder& finder)
    : entities_(entities)
    , positions_(positions)
    , regions_(regions)
    , finder_(finder)
{
}

void ApproachControlPoint::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World& world)
{
    using components::ComponentType;
    if (!entities_.hasComponents(
            entity, components::componentMask(ComponentType::Mobility, ComponentType::Obstruction)))
        return;
    const staticmodel::Hex* own = positions_.getHex(entity);
    const auto kind = movementKindOf(entities_, entity);
    if (!own || !kind)
        return;
    const int32_t ownIndex = positions_.getHexIndex(entity);

    // Aircraft take no control points.
    std::vector<int32_t> goals;
    // An aircraft goes on with no goals, so its moves are still scored, from an empty cost table.
    if (*kind != components::MovementAbilityType::Air) {
        for (const auto& [id, component] : entities_.getComponents(ComponentType::ControlPoint)) {
            (void)component;
            const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
            if (!allegiance || allegiance->side == player)
                continue;
            const int32_t hex = positions_.getHexIndex(id);
            // The sign is tested first, so a control point without a hex never reaches the region
            // lookup.
            if (hex >= 0 && hex != ownIndex && regions_.isSameRegion(ownIndex, hex))
                goals.push_back(hex);
        }
    }
    // unique drops only neighbouring repeats, hence the sort: 9, 4, 9 becomes 4, 9, and a hex with
    // two control points is planned once.
    std::sort(goals.begin(), goals.end());
    goals.erase(std::unique(goals.begin(), goals.end()), goals.end());

    RemainingCosts costs;
    PathQuery query;
    if (!goals.empty() && makeLongPathQuery(entities_, entity, world, nullptr, false, query))
        for (int32_t goal : goals)
            planLongPath(finder_, world, *own, goal, query, false, costs);
    scoreMovesByRemainingCost(candidates, scores, costs);
}

} // namespace ai
