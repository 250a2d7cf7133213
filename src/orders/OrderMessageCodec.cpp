/*
 * Passes both directions on to OrderMessage, writing header 0 and ignoring the header it reads; a
 * failed decode leaves the caller's order as it was.
 */
#include "orders/OrderMessageCodec.h"

#include "orders/OrderMessage.h"

namespace orders
{

OrderMessageCodec::OrderMessageCodec(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

std::vector<uint8_t> OrderMessageCodec::encode(const Order& order) const
{
    return OrderMessage(order, 0).encode();
}

bool OrderMessageCodec::decode(const std::vector<uint8_t>& bytes, std::shared_ptr<Order>& order) const
{
    OrderMessage message;
    if (!OrderMessage::decode(bytes.data(), bytes.size(), weapons_, message))
        return false;
    order = message.getOrder();
    return true;
}

} // namespace orders
