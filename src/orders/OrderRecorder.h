// What the order dispatcher tells the replay of each order it carries out: that one is
// starting (before it changes anything) and the order itself, which a network game sends
// as a step. systems::ReplaySystem implements it; the composition root hands it in.
#pragma once

#include <cstdint>

namespace orders
{

class Order;

class OrderRecorder
{
public:
    // Before the order changes anything (its points, the other units' orders).
    virtual void orderStarting(uint32_t side, bool replayed) = 0;
    // The order given to a unit, before it changes anything; replayed: the replay gave it again.
    virtual void recordOrder(const Order& order, uint32_t side, bool replayed) = 0;

protected:
    OrderRecorder() = default;
    OrderRecorder(const OrderRecorder&) = default;
    OrderRecorder& operator=(const OrderRecorder&) = default;
    ~OrderRecorder() = default;
};

} // namespace orders
