// What the order dispatcher tells the after-action game log: each order it carries out,
// and whether the log has been closed for the run (no order is taken after that). The
// game log implements it; the composition root hands it in.
#pragma once

#include <cstdint>

namespace orders
{

class Order;

class OrderLog
{
public:
    // A dispatched order; remoteOrReplay: it came from another device or a replay, whose
    // events the log does not write again.
    virtual void logOrder(const Order& order, uint32_t side, bool remoteOrReplay) = 0;
    virtual bool isFinished() const = 0;

protected:
    OrderLog() = default;
    OrderLog(const OrderLog&) = default;
    OrderLog& operator=(const OrderLog&) = default;
    ~OrderLog() = default;
};

} // namespace orders
