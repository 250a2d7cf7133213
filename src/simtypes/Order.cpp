/*
 * Compares two shared orders by content, not by pointer identity.
 */
#include "simtypes/Order.h"

namespace orders
{

bool ordersEqual(const std::shared_ptr<Order>& a, const std::shared_ptr<Order>& b)
{
    return a->equals(*b);
}

} // namespace orders
