#include "ai/OccupyControlPoint.h"

#include "ai/PlanStepSupport.h"
#include "components/ComponentType.h"
#include "logic/PositionInfo.h"

namespace ai
{

OccupyControlPoint::OccupyControlPoint(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

void OccupyControlPoint::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World&)
{
    const auto kind = movementKindOf(entities_, entity);
    if (!kind || *kind == components::MovementAbilityType::Air)
        return;
    const uint64_t point = components::componentMask(
        components::ComponentType::VictoryPoints, components::ComponentType::ControlPoint);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        scores[i] = destination >= 0 && positions_.hexHasEntityWith(destination, point) ? -1.0f : 0.0f;
    }
}

} // namespace ai
