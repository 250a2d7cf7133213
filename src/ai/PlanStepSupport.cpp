/*
 * Tells plan steps what a candidate or a unit is, changing neither. The candidate tests rest on
 * orderTypeOf, so a candidate without an order simply fails them.
 */
#include "ai/PlanStepSupport.h"

#include "ai/AIRandom.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/MovementAbility.h"
#include "orders/MoveOrder.h"
#include "state/EntityManager.h"

namespace ai
{

orders::OrderType orderTypeOf(const orders::PossibleOrder& candidate)
{
    return candidate.order ? candidate.order->type() : orders::OrderType::COUNT;
}

bool isMove(const orders::PossibleOrder& candidate)
{
    return orderTypeOf(candidate) == orders::OrderType::Move;
}

int32_t moveDestination(const orders::PossibleOrder& candidate)
{
    if (!isMove(candidate))
        return -1;
    // isMove has shown that the order exists and is a Move; the dereference and the cast depend on
    // it.
    return static_cast<int32_t>(static_cast<const orders::MoveOrder&>(*candidate.order).getHex());
}

bool isStrategicMove(const orders::PossibleOrder& candidate)
{
    if (!isMove(candidate))
        return false;
    // The cast is of the candidate, not of its order, and relies on every Move candidate being a
    // PossibleMove.
    return static_cast<const orders::PossibleMove&>(candidate).strategic;
}

bool isWeakMode(const state::EntityManager& entities, uint32_t player, AIRandom& random)
{
    const auto* side = entities.peek<components::SideComponent>(player);
    if (!side)
        return false;
    switch (side->aiDifficulty) {
    case components::AIDifficulty::Casual:
        return true;
    case components::AIDifficulty::Standard:
        // Each call draws again, so two calls in one decision may disagree; a draw of 20 means
        // weak, 27 does not.
        return random.draw() % 10 == 0;
    default:
        return false;
    }
}

std::optional<components::MovementAbilityType> movementKindOf(
    const state::EntityManager& entities, uint32_t entity)
{
    const auto* mobility = entities.peek<components::MobilityComponent>(entity);
    if (!mobility || !mobility->movementAbility)
        return std::nullopt;
    return mobility->movementAbility->getKind();
}

} // namespace ai
