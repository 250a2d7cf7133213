// Where an order leads, read from the order kinds that have a place: the hex
// a move or path move ends on, the entity a ranged attack aims at. Used by the
// dispatcher's camera and by the AI accelerator.
#pragma once

#include <cstdint>

namespace orders
{

class Order;

// A move's destination, a path move's last waypoint; -1 for any other order
// and for a path move without waypoints.
int32_t destinationHex(const Order& order);
// The target of a ranged attack; all ones for any other order.
uint32_t targetEntity(const Order& order);

} // namespace orders
