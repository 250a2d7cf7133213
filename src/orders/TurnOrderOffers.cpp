/*
 * Makes two kinds of turn-dependent offers: the force march roll for infantry, and a closed flight
 * path for aircraft of the phasing side that have not moved yet. The circles are first gathered
 * for all suitable aircraft; the callers then take the first one or issue them in turn until one
 * is accepted. Only circleIdleAircraft issues orders, the other functions just build them.
 */
#include "orders/TurnOrderOffers.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"

namespace orders
{

using components::ComponentType;

namespace
{

const components::TurnCounterComponent* findOffersTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

// Six steps around the hex, turning by turn (+1 or -1) after each; empty when one leaves the map.
std::vector<PathMoveOrder::Waypoint> loopAround(const staticmodel::Hex& own, int direction, int turn)
{
    std::vector<PathMoveOrder::Waypoint> waypoints;
    const staticmodel::Hex* at = &own;
    for (int step = 0; step < 6; ++step) {
        at = at->getNeighbour(direction);
        // One missing neighbour discards the whole path, so a caller gets either six waypoints or
        // none.
        if (!at)
            return {};
        waypoints.push_back({ at->getIndex(), 0 });
        // Adding 6 keeps the remainder from going negative: from direction 0 with turn -1 it gives
        // 5, where -1 % 6 would be -1. Over six steps each direction is used once, which brings
        // the path back to its start.
        direction = (direction + turn + 6) % 6;
    }
    return waypoints;
}

} // namespace

void addPossibleForceMarchRoll(uint32_t entity, state::EntityManager& entities, logic::CombatInfo& combatInfo,
    std::vector<std::shared_ptr<PossibleOrder>>& out)
{
    // This mask is what lets the allegiance, defence and mobility below be read without null
    // checks.
    if (!entities.hasComponents(entity,
            components::componentMask(ComponentType::Allegiance, ComponentType::BehaviourTree,
                ComponentType::Mobility, ComponentType::NapoleonicDefence, ComponentType::MoralePoints)))
        return;
    const auto* points
        = entities.getSideActionPoints(entities.get<components::AllegianceComponent>(entity)->side);
    // The side needs at least two points, so 1 is refused and 2 is enough. A side without action
    // points gets no offer.
    if (!points || points->points < 2)
        return;
    if (entities.get<components::NapoleonicDefenceComponent>(entity)->troopType
        != staticmodel::NapoleonicTroopType::Infantry)
        return;
    const auto* mobility = entities.get<components::MobilityComponent>(entity);
    // One roll per unit: a unit that has moved, marched or already rolled is out.
    if (mobility->movedThisTurn != components::MovedThisTurn::No || mobility->forceMarched
        || mobility->forceMarchRolled)
        return;
    if (combatInfo.hasCloseWeaponAttacked(entity) || combatInfo.hasAnyWeaponFired(entity))
        return;
    out.push_back(std::make_shared<PossibleOrder>(std::make_shared<ForceMarchRollOrder>(entity)));
}

std::vector<std::shared_ptr<PathMoveOrder>> findIdleAircraftCircles(
    state::EntityManager& entities, logic::PositionInfo& positionInfo)
{
    std::vector<std::shared_ptr<PathMoveOrder>> circles;
    const components::TurnCounterComponent* counter = findOffersTurnCounter(entities);
    // Outside the playing stage no aircraft is sent round.
    if (!counter || counter->stage != components::TurnCounterStage::Playing)
        return circles;
    constexpr uint64_t kNeeded = components::componentMask(
        ComponentType::Facing, ComponentType::Move, ComponentType::BehaviourTree, ComponentType::Mobility);
    std::vector<uint32_t> ids;
    for (const auto& entry : entities.getComponents(ComponentType::Allegiance))
        ids.push_back(entry.first);
    // Works on a copy of the ids, so the store's own map is not being walked while other lookups
    // are made.
    for (uint32_t id : ids) {
        if (!entities.hasComponents(id, kNeeded)
            || entities.get<components::AllegianceComponent>(id)->side != counter->phasingSide)
            continue;
        const auto* tree = entities.get<components::BehaviourTreeComponent>(id);
        const auto* mobility = entities.get<components::MobilityComponent>(id);
        // The aircraft must be able to take the order as well as fly it: its behaviour tree has to
        // accept path moves and orders must not be disabled. Of the air units only those with fwom
        // set are circled.
        if (!tree->tree || !behaviours::acceptsOrderType(tree->tree->getRoot(), OrderType::PathMove)
            || tree->ordersDisabled || mobility->movedThisTurn != components::MovedThisTurn::No
            || !mobility->movementAbility
            || mobility->getMovementAbilityType() != components::MovementAbilityType::Air || !mobility->fwom)
            continue;
        const staticmodel::Hex* own = positionInfo.getHex(id);
        if (!own)
            continue;
        const auto* facing = entities.get<components::FacingComponent>(id);
        const int direction = staticmodel::facingFromVector({ facing->x, facing->y });
        std::vector<PathMoveOrder::Waypoint> waypoints = loopAround(*own, direction, 1);
        // Near the map edge a circle to one side may fail where the other fits. Both begin with
        // the same step along the facing, so an aircraft whose hex ahead is off the map gets no
        // circle at all.
        if (waypoints.empty())
            waypoints = loopAround(*own, direction, -1);
        if (waypoints.empty())
            continue;
        circles.push_back(std::make_shared<PathMoveOrder>(id, std::move(waypoints)));
    }
    return circles;
}

std::shared_ptr<PathMoveOrder> findIdleAircraftCircle(
    state::EntityManager& entities, logic::PositionInfo& positionInfo)
{
    std::vector<std::shared_ptr<PathMoveOrder>> circles = findIdleAircraftCircles(entities, positionInfo);
    // The list is local, so its first order can be moved out; null means that no aircraft
    // qualifies.
    return circles.empty() ? nullptr : std::move(circles.front());
}

// Flies at most one aircraft per call and returns true as soon as an order is accepted. False
// means that there was no circle to fly or that each one was refused.
bool circleIdleAircraft(
    PossibleOrders& player, state::EntityManager& entities, logic::PositionInfo& positionInfo)
{
    // A refused flight is no flight: the next aircraft gets its turn.
    for (std::shared_ptr<PathMoveOrder>& circle : findIdleAircraftCircles(entities, positionInfo))
        if (player.issueOrder(std::move(circle), {}))
            return true;
    return false;
}

} // namespace orders
