#include "ai/OccupyControlPoint.h"

#include "ai/PlanStepSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

#include <vector>

namespace ai
{

OccupyControlPoint::OccupyControlPoint(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

uint32_t OccupyControlPoint::holderOf(int32_t hexIndex, uint32_t player)
{
    std::vector<uint32_t> found;
    positions_.getEntitiesInHexIndex(hexIndex,
        components::componentMask(components::ComponentType::Allegiance, components::ComponentType::Mobility,
            components::ComponentType::BehaviourTree, components::ComponentType::HitPoints),
        found);
    // Ascending id order: the first own unit that can hold a point (it has hit points)
    // and stands on its own (not carried) holds it.
    for (uint32_t id : found) {
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        if (allegiance && allegiance->side == player && (!parent || parent->parent == state::kNoEntity))
            return id;
    }
    return state::kNoEntity;
}

void OccupyControlPoint::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World&)
{
    const auto kind = movementKindOf(entities_, entity);
    if (!kind || *kind == components::MovementAbilityType::Air)
        return;
    const uint64_t point = components::componentMask(
        components::ComponentType::VictoryPoints, components::ComponentType::ControlPoint);
    // A holder keeps its point rather than leave it for another.
    const int32_t here = positions_.getHexIndex(entity);
    const bool holding
        = here >= 0 && positions_.hexHasEntityWith(here, point) && holderOf(here, player) == entity;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        bool wanted = destination >= 0 && positions_.hexHasEntityWith(destination, point);
        // One unit holds a point; the others that stand there or could go there
        // are free for the fight, or a side would park its whole force on its
        // points and never act again.
        if (wanted && holding)
            wanted = destination == here;
        else if (wanted) {
            const uint32_t holder = holderOf(destination, player);
            wanted = holder == state::kNoEntity || holder == entity;
        }
        scores[i] = wanted ? -1.0f : 0.0f;
    }
}

} // namespace ai
