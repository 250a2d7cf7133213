/*
 * Scores the candidate orders of a unit against the area named in its AI record, where -1 marks a
 * wanted order and 0 an unwanted one. A unit without the needed components, a hex, or a known area
 * to avoid leaves the scores as they were handed in.
 */
#include "ai/AvoidArea.h"

#include "ai/PlanStepSupport.h"
#include "components/AIComponent.h"
#include "components/ComponentType.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

namespace ai
{

AvoidArea::AvoidArea(
    state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache&, PathFinder&)
    : entities_(entities)
    , positions_(positions)
{
}

void AvoidArea::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t,
    const staticmodel::World& world)
{
    using components::ComponentType;
    if (!entities_.hasComponents(entity,
            components::componentMask(
                ComponentType::Mobility, ComponentType::Obstruction, ComponentType::AI)))
        return;
    const int32_t own = positions_.getHexIndex(entity);
    const auto* ai = entities_.peek<components::AIComponent>(entity);
    if (own < 0 || !ai || !ai->avoidArea)
        return;
    const staticmodel::Area* area = world.getArea(t2d::utils::internedCString(ai->avoidArea));
    // A unit already inside gets no scores here, since otherwise its moves within the area,
    // perhaps its first steps out, would be marked 0.
    if (!area || area->hexIndexes.count(own))
        return;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        const bool move = candidates[i] && isMove(*candidates[i]);
        // Only the destination is tested, not the hexes crossed.
        scores[i] = move && area->hexIndexes.count(destination) ? 0.0f : -1.0f;
    }
}

} // namespace ai
