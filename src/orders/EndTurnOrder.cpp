/*
 * Implements the order to end the turn, which carries nothing but the entity it is given to.
 */
#include "orders/EndTurnOrder.h"

#include "OrderMessage_generated.h"

namespace orders
{

EndTurnOrder::EndTurnOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string EndTurnOrder::describe() const
{
    return "End the turn";
}

bool EndTurnOrder::equals(const Order& other) const
{
    // The type alone decides, so orders given to different entities still match and no cast is
    // needed.
    return other.type() == OrderType::EndTurn;
}

std::shared_ptr<Order> EndTurnOrder::clone() const
{
    return std::make_shared<EndTurnOrder>(*this);
}

uint32_t EndTurnOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::EndTurn);
    return wire::CreateEndTurn(builder, entity_).o;
}

} // namespace orders
