// Two offers that stand outside the order families: a force-march roll for an
// infantry unit that has not acted yet, and the circling flight that keeps an
// idle aircraft that must fly in the air where it is.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}

namespace orders
{

class PathMoveOrder;
class PossibleOrders;

// Appends a force-march roll for the entity when it may make one now.
void addPossibleForceMarchRoll(uint32_t entity, state::EntityManager& entities, logic::CombatInfo& combatInfo,
    std::vector<std::shared_ptr<PossibleOrder>>& out);

// The circling flights of every idle aircraft of the phasing side that must keep
// flying, in the store's order: six hexes around its own, ending there; empty
// when none qualifies or the game is not being played.
std::vector<std::shared_ptr<PathMoveOrder>> findIdleAircraftCircles(
    state::EntityManager& entities, logic::PositionInfo& positionInfo);

// The first of those flights; null when there is none.
std::shared_ptr<PathMoveOrder> findIdleAircraftCircle(
    state::EntityManager& entities, logic::PositionInfo& positionInfo);

// Issues the first of those flights the player may give now, one at most; false
// when none was accepted, so the caller does not wait for a flight that never starts.
bool circleIdleAircraft(
    PossibleOrders& player, state::EntityManager& entities, logic::PositionInfo& positionInfo);

} // namespace orders
