// What the order dispatcher asks of the map when an order is carried out: to show the
// order's action-point cost over its unit. The floating-item system implements it; a
// headless game has none.
#pragma once

namespace orders
{

class Order;

class OrderCostDisplay
{
public:
    virtual void showOrderCost(const Order& order) = 0;

protected:
    OrderCostDisplay() = default;
    OrderCostDisplay(const OrderCostDisplay&) = default;
    OrderCostDisplay& operator=(const OrderCostDisplay&) = default;
    ~OrderCostDisplay() = default;
};

} // namespace orders
