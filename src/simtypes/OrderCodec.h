// Turns an order into the bytes a saved state keeps for it and back. The order
// message does the work; it stands above the components that keep orders, so
// their factory reaches it through this.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orders
{

class Order;

class OrderCodec
{
public:
    virtual ~OrderCodec() = default;
    // Empty when the order cannot be written.
    virtual std::vector<uint8_t> encode(const Order& order) const = 0;
    // False when the bytes are not an order; order is set only on success.
    virtual bool decode(const std::vector<uint8_t>& bytes, std::shared_ptr<Order>& order) const = 0;
};

} // namespace orders
