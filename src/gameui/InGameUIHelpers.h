// Small look-ups shared by the files that define InGameUI's member functions: the
// game's turn counter and the tests a tap makes of the orders it is offered.
#pragma once

#include "components/ComponentType.h"
#include "components/ObstructionComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/PossibleOrders.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>

namespace gameui::ingameui
{

inline const components::TurnCounterComponent* findHubTurnCounter(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

// A shot whose expected losses are not above this has no effect.
inline constexpr float kTapNoEffect = 1.1920929e-7f;
// A unit off the map is hit by a tap closer than this (hex units) to its position.
inline constexpr float kTapOffMapReach = 0.57735026f;

inline bool tapIsOfType(const std::shared_ptr<orders::PossibleOrder>& possible, orders::OrderType type)
{
    return possible && possible->order && possible->order->type() == type;
}

inline float tapEffectivenessOf(const orders::PossibleOrder& possible)
{
    // Every generator offers ranged attacks with their effectiveness.
    return possible.order && possible.order->type() == orders::OrderType::RangedAttack
        ? static_cast<const orders::PossibleRangedAttack&>(possible).effectiveness
        : 0.0f;
}

inline uint32_t tapRangedTargetOf(const orders::PossibleOrder& possible)
{
    const auto* order = dynamic_cast<const orders::RangedAttackOrder*>(possible.order.get());
    return order ? order->getTarget() : 0xFFFFFFFFu;
}

// The entity whose obstruction covers neighbouring hexes.
inline bool tapHasCoveredEdges(const state::EntityManager& entities, uint32_t entity)
{
    const auto* obstruction = entities.peek<components::ObstructionComponent>(entity);
    return obstruction && obstruction->occupiedNeighbours != 0;
}

inline void tapAddNeighbours(const staticmodel::Hex* hex, std::set<int32_t>& out)
{
    if (!hex)
        return;
    for (int direction = 0; direction < 6; ++direction)
        if (const staticmodel::Hex* next = hex->getNeighbour(direction))
            out.insert(next->getIndex());
}

inline float tapSquaredDistance(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace gameui::ingameui
