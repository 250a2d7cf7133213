/*
 * Implements the order to end the phase, which carries nothing but the entity it is given to.
 */
#include "orders/EndPhaseOrder.h"

#include "OrderMessage_generated.h"

namespace orders
{

EndPhaseOrder::EndPhaseOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string EndPhaseOrder::describe() const
{
    return "End the phase";
}

bool EndPhaseOrder::equals(const Order& other) const
{
    // The type alone decides, so orders given to different entities still match and no cast is
    // needed.
    return other.type() == OrderType::EndPhase;
}

std::shared_ptr<Order> EndPhaseOrder::clone() const
{
    return std::make_shared<EndPhaseOrder>(*this);
}

uint32_t EndPhaseOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::EndPhase);
    return wire::CreateEndPhase(builder, entity_).o;
}

} // namespace orders
