/*
 * Marks with -1.0f each move whose destination shelters the unit at least as well as the hex it is
 * in, and leaves the other scores as they came in.
 */
#include "ai/HoldDefensivePosition.h"

#include "ai/PlanStepSupport.h"
#include "ai/PositionChecks.h"
#include "components/ComponentType.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

namespace ai
{

HoldDefensivePosition::HoldDefensivePosition(logic::PositionInfo& positions, state::EntityManager& entities)
    : positions_(positions)
    , entities_(entities)
{
}

void HoldDefensivePosition::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World& world)
{
    using components::ComponentType;
    const int32_t own = positions_.getHexIndex(entity);
    if (own < 0
        || !entities_.hasAnyComponent(
            entity, components::componentMask(ComponentType::TankDefence, ComponentType::NapoleonicDefence)))
        return;
    const int32_t here = defensiveValueOf(entity, own, positions_, entities_, world);
    // With 0 here, any destination worth 0 or more would pass the test below, so a unit without
    // cover states no wish.
    if (here == 0)
        return;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // An empty candidate gets -1 and is passed over.
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        if (destination >= 0 && defensiveValueOf(entity, destination, positions_, entities_, world) >= here)
            scores[i] = -1.0f;
    }
}

} // namespace ai
