/*
 * Scores moves by how far they take the unit from its present hex. Staying gets -1, and orders
 * without a destination keep the score they had.
 */
#include "ai/StayInSamePlace.h"

#include "ai/PlanStepSupport.h"
#include "components/PositionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace ai
{

namespace
{

constexpr float kScoreBase = 100000.0f;

} // namespace

StayInSamePlace::StayInSamePlace(state::EntityManager& entities)
    : entities_(entities)
{
}

void StayInSamePlace::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World& world)
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    // Without a position or a hex under it there is nothing to measure from, so no score is
    // changed.
    const staticmodel::Hex* own = position ? world.getHexAt({ position->x, position->y }) : nullptr;
    if (!own)
        return;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        if (destination < 0)
            continue;
        if (destination == own->getIndex())
            scores[i] = -1.0f;
        else if (const staticmodel::Hex* hex = world.getHex(destination))
            scores[i] = kScoreBase - static_cast<float>(own->distanceTo(hex));
    }
}

} // namespace ai
