// An order as one step of a replay or a network game: the game-state hash taken
// when the order was dispatched (the header) and a clone of the order. The
// replay system records one per dispatched order; the remote step queue
// decodes the opponent's steps into them.
//
// Bytes: the header as 8 little-endian bytes, then a FlatBuffers buffer
// (schemas/OrderMessage.fbs) without file identifier or size prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace staticmodel
{
class WeaponSpecManager;
}

namespace orders
{

class Order;

class OrderMessage
{
public:
    static constexpr size_t HEADER_SIZE = 8;

    // No header, no order: what a failed decode leaves.
    OrderMessage() = default;
    // Keeps a clone of order, so later changes to it (a force-march roll) stay out.
    OrderMessage(const Order& order, uint64_t header);

    uint64_t getHeader() const { return header_; }
    // Empty after a failed decode.
    const std::shared_ptr<Order>& getOrder() const { return order_; }

    // The message's bytes; empty when there is no order or the order cannot be
    // written (a weapon index or a waypoint list the message has no room for).
    std::vector<uint8_t> encode() const;

    // Reads a message from size bytes. The buffer is verified before anything is
    // read. False, leaving message without an order, for fewer than 9 bytes, a
    // buffer that fails verification, an order code other than 1-19, an order
    // whose table lacks what it needs, more waypoints than a path move may have,
    // or a weapon name that is not one of the mod's weapon files; the last ones
    // are logged. Weapon names are looked up among the listed weapon files only.
    static bool decode(
        const uint8_t* bytes, size_t size, staticmodel::WeaponSpecManager& weapons, OrderMessage& message);

private:
    uint64_t header_ = 0;
    std::shared_ptr<Order> order_;
};

} // namespace orders
