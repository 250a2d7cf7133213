/*
 * Turns planned paths into move scores through a table of the cost left from each hex. The table
 * is filled by planLongPath, which runs the pooled long-distance search on a query such as
 * makeLongPathQuery builds, or by seedFromRuleSidePath, which uses the rules' own search. Both
 * walk the found path from its end back to its start, and enterRemainingCost keeps the lowest cost
 * where paths meet. scoreMovesByRemainingCost then reads the table, so it has to run after the
 * paths are entered.
 */
#include "ai/LongPathScoring.h"

#include "ai/PathFinder.h"
#include "ai/PlanStepSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/HexPathQuery.h"
#include "gamerules/HexPathSearch.h"
#include "logic/EnemyDistanceCache.h"
#include "orders/MoveQuery.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace ai
{

void enterRemainingCost(RemainingCosts& costs, int32_t hexIndex, float cost)
{
    // try_emplace leaves an existing entry alone, so a hex entered at 5 and then at 3 ends at 3,
    // and a later 7 changes nothing.
    const auto [entry, added] = costs.try_emplace(hexIndex, cost);
    if (!added && entry->second > cost)
        entry->second = cost;
}

bool makeLongPathQuery(const state::EntityManager& entities, uint32_t entity, const staticmodel::World& world,
    const staticmodel::Area* avoid, bool withStrategic, PathQuery& out)
{
    const auto* mobility = entities.peek<components::MobilityComponent>(entity);
    // On false, out has not been written, so the caller must not search with it.
    if (!mobility || !mobility->movementAbility)
        return false;
    const auto* obstruction = entities.peek<components::ObstructionComponent>(entity);
    out.ability = mobility->movementAbility;
    out.endsMoveCost = mobility->allowance + (withStrategic ? mobility->sa : 0.0f);
    out.world = &world;
    out.interpenetrationType = obstruction ? obstruction->interpenetrationType : nullptr;
    out.avoidArea = avoid;
    out.stepFlag = obstruction && obstruction->occupiedNeighbours != 0;
    return true;
}

bool planLongPath(PathFinder& finder, const staticmodel::World& world, const staticmodel::Hex& start,
    int32_t goal, const PathQuery& query, bool closeOnGenerate, RemainingCosts& costs)
{
    // The goal is cast to unsigned below, where -1 would become a huge hex index.
    if (goal < 0)
        return false;
    finder.acquirePool();
    bool exhausted = false;
    const int64_t end
        = finder.findPath(static_cast<uint32_t>(goal), world, exhausted, closeOnGenerate, start, query);
    if (end >= 0) {
        const std::vector<PathNode>& nodes = finder.getPathPool();
        const float total = nodes[static_cast<size_t>(end)].cost;
        for (int64_t at = end; at >= 0; at = nodes[static_cast<size_t>(at)].parent) {
            const PathNode& node = nodes[static_cast<size_t>(at)];
            // With a total of 7, the end gets 0, a node reached at cost 3 gets 4 and the start
            // gets 7.
            enterRemainingCost(costs, node.hex->getIndex(), total - node.cost);
        }
    }
    // Released only now, since the nodes may be reused afterwards. This also runs when no path was
    // found, so each acquire has its release.
    finder.releasePool();
    return end >= 0;
}

void scoreMovesByRemainingCost(
    const Candidates& candidates, std::vector<float>& scores, const RemainingCosts& costs)
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = 0.0f;
        if (!candidates[i] || !isMove(*candidates[i]))
            continue;
        const auto entry = costs.find(moveDestination(*candidates[i]));
        // A cost left of 4 scores 99996, so the less there is to go from a destination, the higher
        // it ranks.
        if (entry != costs.end())
            scores[i] = kLongPathScoreBase - entry->second;
    }
}

bool seedFromRuleSidePath(uint32_t entity, const std::vector<int32_t>& goals, state::EntityManager& entities,
    const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod, RemainingCosts& costs)
{
    using components::ComponentType;
    if (!entities.hasComponents(entity,
            components::componentMask(
                ComponentType::Position, ComponentType::Allegiance, ComponentType::Mobility)))
        return false;
    const auto* position = entities.peek<components::PositionComponent>(entity);
    const staticmodel::Hex* hex = world.getHexAt({ position->x, position->y });
    // The component check above is why position, mobility and allegiance are used without a null
    // test.
    const auto* mobility = entities.peek<components::MobilityComponent>(entity);
    if (!hex || !mobility->movementAbility || goals.empty())
        return false;
    const uint32_t side = entities.peek<components::AllegianceComponent>(entity)->side;
    EnemyDistanceCache enemyDistances(entities, world, side, false);
    // Allowance 1 gives 4, raised to 6; allowance 3 gives 12; allowance 5 gives 20, cut to 16.
    const float limit = std::clamp(4.0f * mobility->allowance, 6.0f, 16.0f);
    std::optional<gamerules::HexPathQuery> query
        = orders::buildMoveQuery(entity, limit, entities, world, enemyDistances, entityInfo, moveInfo, mod);
    if (!query)
        return false;
    for (int32_t goal : goals)
        query->addGoal(goal);
    query->leastTerrainCost = gamerules::leastTerrainCostOf(mod.getSecondaryHexTerrainList());
    gamerules::StandardHexPathContext context;
    const gamerules::StandardHexPath start(hex->getIndex(), *query);
    const gamerules::StandardHexPath* found = gamerules::findHexPathToGoal(context, start, world);
    if (!found)
        return false;
    const float total = found->getCost();
    for (const gamerules::StandardHexPath* node = found; node; node = node->getPrevious())
        enterRemainingCost(costs, node->getHex(), total - node->getCost());
    return true;
}

} // namespace ai
