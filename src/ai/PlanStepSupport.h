// Small readings that several plan steps share: what a candidate is and where a
// move goes, whether the computer plays weakly this decision, and the kind of
// mover a unit is.
#pragma once

#include "ai/OrderFilterNode.h"
#include "components/MovementEnums.h"
#include "simtypes/OrderType.h"

#include <cstdint>
#include <optional>

namespace state
{
class EntityManager;
}

namespace ai
{

class AIRandom;

// Every candidate is the record its order's type calls for: a Move candidate is
// an orders::PossibleMove (the stay candidate too), a melee an orders::PossibleMelee,
// a charge an orders::PossibleCharge, a ranged attack an orders::PossibleRangedAttack.

// The candidate's order type; COUNT for a candidate without an order.
orders::OrderType orderTypeOf(const orders::PossibleOrder& candidate);
bool isMove(const orders::PossibleOrder& candidate);
// The destination hex of a Move; -1 for any other order.
int32_t moveDestination(const orders::PossibleOrder& candidate);
// A Move whose path costs more than the unit's ordinary allowance.
bool isStrategicMove(const orders::PossibleOrder& candidate);

// Casual always plays weakly, Standard one decision in ten (the only case that
// draws), Hard and a side without a Side record never.
bool isWeakMode(const state::EntityManager& entities, uint32_t player, AIRandom& random);

// The kind of the unit's movement ability; none without Mobility or without an ability.
std::optional<components::MovementAbilityType> movementKindOf(
    const state::EntityManager& entities, uint32_t entity);

} // namespace ai
