/*
 * Tells an order's kind by dynamic_cast and reads the hex or target from it; a kind not tested
 * here gives the none value: -1 for a hex, all ones for an entity.
 */
#include "orders/OrderHexes.h"

#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"

namespace orders
{

int32_t destinationHex(const Order& order)
{
    if (const auto* move = dynamic_cast<const MoveOrder*>(&order))
        return static_cast<int32_t>(move->getHex());
    if (const auto* path = dynamic_cast<const PathMoveOrder*>(&order))
        return path->getWaypoints().empty() ? -1 : path->getWaypoints().back().hex;
    return -1;
}

uint32_t targetEntity(const Order& order)
{
    const auto* attack = dynamic_cast<const RangedAttackOrder*>(&order);
    return attack ? attack->getTarget() : 0xFFFFFFFFu;
}

} // namespace orders
