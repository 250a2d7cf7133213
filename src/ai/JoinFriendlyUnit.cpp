/*
 * Scores a unit's moves so that it ends up with a friendly unit, taking the first of three cases
 * that applies. A unit that already has a parent is told to stay in its hex; failing that, a move
 * that joins a leader at once is picked out; failing that, long paths are planned to nearby
 * friends and the moves are ranked by the cost left. In the first two cases -1.0f marks the wanted
 * moves and kLongPathScoreBase the rest, and the function returns before any path search.
 */
#include "ai/JoinFriendlyUnit.h"

#include "ai/LongPathScoring.h"
#include "ai/PathQuery.h"
#include "ai/PlanStepSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/MovementAbility.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <tuple>

namespace ai
{

namespace
{

constexpr size_t kGoalsKept = 3;

struct Friend {
    int32_t distance;
    uint32_t id;
    int32_t hex;
};

} // namespace

JoinFriendlyUnit::JoinFriendlyUnit(
    state::EntityManager& entities, logic::EntityInfo& entityInfo, PathFinder& finder)
    : entities_(entities)
    , entityInfo_(entityInfo)
    , finder_(finder)
{
}

void JoinFriendlyUnit::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t player, const staticmodel::World& world)
{
    using components::ComponentType;
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    const staticmodel::Hex* own = position ? world.getHexAt({ position->x, position->y }) : nullptr;
    // Without a movement ability there is no path to plan.
    if (!own || !movementKindOf(entities_, entity))
        return;

    const auto* parent = entities_.peek<components::ParentLinkComponent>(entity);
    if (parent && parent->parent != state::kNoEntity) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
            if (destination >= 0)
                scores[i] = destination == own->getIndex() ? -1.0f : kLongPathScoreBase;
        }
        return;
    }

    bool joins = false;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i] || !isMove(*candidates[i]))
            continue;
        const bool joining = static_cast<const orders::PossibleMove&>(*candidates[i]).moveKind
            == static_cast<uint32_t>(gamerules::MoveKind::JoinLeader);
        scores[i] = joining ? -1.0f : kLongPathScoreBase;
        joins = joins || joining;
    }
    // Without a joining move, the base scores just written are replaced at the end by
    // scoreMovesByRemainingCost.
    if (joins)
        return;

    std::vector<Friend> joinable;
    std::vector<Friend> others;
    const uint64_t placed = components::componentMask(ComponentType::Position, ComponentType::Allegiance);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Allegiance)) {
        (void)component;
        if (id == entity || !entities_.hasComponents(id, placed)
            || entities_.peek<components::AllegianceComponent>(id)->side != player)
            continue;
        const auto* at = entities_.peek<components::PositionComponent>(id);
        const staticmodel::Hex* hex = world.getHexAt({ at->x, at->y });
        if (!hex)
            continue;
        const Friend unit { own->distanceTo(hex), id, hex->getIndex() };
        others.push_back(unit);
        if (entityInfo_.getLeaderVariantBlueprint(id))
            joinable.push_back(unit);
    }
    // Units with a leader variant blueprint are preferred as a group: one of them ten hexes away
    // displaces every nearer unit without one.
    std::vector<Friend>& friends = joinable.empty() ? others : joinable;
    // Equally near units are taken by id, so every machine picks the same three.
    std::sort(friends.begin(), friends.end(), [](const Friend& a, const Friend& b) {
        return std::tie(a.distance, a.id, a.hex) < std::tie(b.distance, b.id, b.hex);
    });
    if (friends.size() > kGoalsKept)
        friends.resize(kGoalsKept);

    RemainingCosts costs;
    PathQuery query;
    // A friend in the unit's own hex gets no path, as there is nothing left to travel. The paths
    // share one cost table, where a hex on several paths keeps its smallest cost.
    if (!friends.empty() && makeLongPathQuery(entities_, entity, world, nullptr, false, query))
        for (const Friend& unit : friends)
            if (unit.hex != own->getIndex())
                planLongPath(finder_, world, *own, unit.hex, query, false, costs);
    // With no friend or no path found the table is empty, and this sets every score to 0.
    scoreMovesByRemainingCost(candidates, scores, costs);
}

} // namespace ai
