/*
 * Scores a unit's candidate orders in one of two ways, depending on whether its hex already lies
 * in the destination area. Inside, a plain -1 or 0 per candidate is enough. Outside, the area's
 * hexes become path goals, remaining costs are gathered for them in one shared RemainingCosts, and
 * the moves are scored from that. Costs come from the rule-side path when enough goals are close,
 * otherwise from one long-distance plan per goal.
 */
#include "ai/MoveToArea.h"

#include "ai/LongPathScoring.h"
#include "ai/PathQuery.h"
#include "ai/PlanStepSupport.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace ai
{

namespace
{

constexpr int32_t kNear = 7;

// A null name yields null without a lookup; score stops on that for the destination but carries on
// for the area to avoid.
const staticmodel::Area* namedArea(const staticmodel::World& world, t2d::utils::InternedString name)
{
    return name ? world.getArea(t2d::utils::internedCString(name)) : nullptr;
}

} // namespace

MoveToArea::MoveToArea(state::EntityManager& entities, logic::PositionInfo& positions, SharedAICache& shared,
    PathFinder& finder, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo, const staticmodel::Mod& mod)
    : entities_(entities)
    , positions_(positions)
    , shared_(shared)
    , finder_(finder)
    , entityInfo_(entityInfo)
    , moveInfo_(moveInfo)
    , mod_(mod)
{
}

void MoveToArea::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity, uint32_t,
    const staticmodel::World& world)
{
    using components::ComponentType;
    // This test must come first: the component pointers fetched below are dereferenced without
    // null checks.
    if (!entities_.hasComponents(entity,
            components::componentMask(
                ComponentType::Mobility, ComponentType::Obstruction, ComponentType::AI)))
        return;
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    const staticmodel::Hex* own = positions_.getHex(entity);
    const auto* ai = entities_.peek<components::AIComponent>(entity);
    const staticmodel::Area* area = namedArea(world, ai->destinationArea);
    // Without a movement ability there is no path to plan.
    if (!own || !area || !mobility->movementAbility)
        return;

    if (area->hexIndexes.count(own->getIndex())) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            const bool move = candidates[i] && isMove(*candidates[i]);
            // Orders that are not moves, and null entries, also get -1, so only a move out of the
            // area gets 0.
            scores[i] = !move || area->hexIndexes.count(moveDestination(*candidates[i])) ? -1.0f : 0.0f;
        }
        return;
    }

    const staticmodel::Area* avoid = namedArea(world, ai->avoidArea);
    const auto* type = entities_.peek<components::ObstructionComponent>(entity)->interpenetrationType;
    const HexRegionPartition* regions
        = type ? &shared_.getRegions(*mobility->movementAbility, type, avoid) : nullptr;
    std::vector<int32_t> goals;
    size_t near = 0;
    for (int32_t hex : area->hexIndexes) {
        // Goals in another region are dropped before any planning; without an interpenetration
        // type there is no partition and every hex stays.
        if (regions && !regions->isSameRegion(own->getIndex(), hex))
            continue;
        goals.push_back(hex);
        if (own->distanceTo(world.getHex(hex)) < kNear)
            ++near;
    }

    RemainingCosts costs;
    // With 5 goals, 3 of them at most 6 hexes away, the rule-side path is tried; with 2 of 5 it is
    // not, but with 2 of 2 it is. If it returns false, the long plans take over.
    const bool seeded = (near > 2 || near == goals.size())
        && seedFromRuleSidePath(entity, goals, entities_, world, entityInfo_, moveInfo_, mod_, costs);
    if (!seeded) {
        PathQuery query;
        if (makeLongPathQuery(entities_, entity, world, avoid, true, query))
            for (int32_t goal : goals)
                planLongPath(finder_, world, *own, goal, query, false, costs);
    }
    scoreMovesByRemainingCost(candidates, scores, costs);
}

} // namespace ai
