// An order that a unit carries out: given by the order dispatcher and held by
// the unit's behaviour-tree component until it is done. The order kinds build
// on this base.
#pragma once

namespace orders
{

class Order
{
public:
    virtual ~Order() = default;

protected:
    Order() = default;
    Order(const Order&) = default;
    Order& operator=(const Order&) = default;
};

} // namespace orders
