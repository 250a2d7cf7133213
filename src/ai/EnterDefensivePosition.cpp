/*
 * Marks with -1 the moves that lead to a hex offering cover of the kind the unit can use, and
 * leaves all other scores as they came in. Cover comes from the hex's secondary terrain and from
 * entities lying there, and the unit's armour decides which of the two kinds is read.
 */
#include "ai/EnterDefensivePosition.h"

#include "ai/PlanStepSupport.h"
#include "ai/PositionChecks.h"
#include "components/ComponentType.h"
#include "components/CoverComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace ai
{

EnterDefensivePosition::EnterDefensivePosition(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

void EnterDefensivePosition::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World& world)
{
    // The tank defence record is only a gate: units without it get no scores from here.
    if (!entities_.peek<components::TankDefenceComponent>(entity))
        return;
    const bool armoured = isArmoured(entities_, entity);
    const int32_t own = positions_.getHexIndex(entity);
    std::vector<uint32_t> covers;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        const staticmodel::Hex* hex = world.getHex(destination);
        // Staying on the own hex is not entering a position, so it earns no mark even if that hex
        // has cover.
        if (!hex || destination == own)
            continue;
        const staticmodel::SecondaryHexTerrain& terrain = hex->getSecondaryTerrain();
        int32_t cover = static_cast<int32_t>(armoured ? terrain.getHardCover() : terrain.getSoftCover());
        covers.clear();
        positions_.getEntitiesInHexIndex(
            destination, components::componentMask(components::ComponentType::Cover), covers);
        // Terrain and items do not add up, the greatest single value counts: terrain 1 with items
        // of 2 and 3 gives 3.
        for (uint32_t id : covers)
            if (const auto* item = entities_.peek<components::CoverComponent>(id))
                cover = std::max(cover, static_cast<int32_t>(armoured ? item->h : item->s));
        if (cover != 0)
            scores[i] = -1.0f;
    }
}

} // namespace ai
