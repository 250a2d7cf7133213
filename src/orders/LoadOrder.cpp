/*
 * Carries a transporter and its intended cargo; both ids go into copies and messages, while the
 * transporter alone decides equality.
 */
#include "orders/LoadOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

LoadOrder::LoadOrder(uint32_t entity, uint32_t unit)
    : entity_(entity)
    , unit_(unit)
{
}

std::string LoadOrder::describe() const
{
    // The cargo is left out of the text: transporter 4 taking unit 9 aboard reads "Load 4".
    return fmt::format("Load {}", entity_);
}

bool LoadOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const LoadOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> LoadOrder::clone() const
{
    return std::make_shared<LoadOrder>(*this);
}

uint32_t LoadOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Load);
    return wire::CreateLoad(builder, entity_, unit_).o;
}

} // namespace orders
