/*
 * Carries a side's wish to give up, with nothing beyond an entity id to write out.
 */
#include "orders/ResignOrder.h"

#include "OrderMessage_generated.h"

namespace orders
{

ResignOrder::ResignOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string ResignOrder::describe() const
{
    return "Resign";
}

bool ResignOrder::equals(const Order& other) const
{
    // The entity is left out of the comparison: any two resign orders are equal, even with
    // different ids.
    return other.type() == OrderType::Resign;
}

std::shared_ptr<Order> ResignOrder::clone() const
{
    return std::make_shared<ResignOrder>(*this);
}

uint32_t ResignOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Resign);
    return wire::CreateResign(builder, entity_).o;
}

} // namespace orders
