/*
 * Implements an order that holds just the transporter's id, from which its text, equality, copy
 * and wire message are made.
 */
#include "orders/UnloadOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

UnloadOrder::UnloadOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string UnloadOrder::describe() const
{
    return fmt::format("Unload {}", entity_);
}

bool UnloadOrder::equals(const Order& other) const
{
    // An order of another class casts to null and so compares unequal, even for the same entity.
    const auto* o = dynamic_cast<const UnloadOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> UnloadOrder::clone() const
{
    return std::make_shared<UnloadOrder>(*this);
}

uint32_t UnloadOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    // Code and returned offset describe the same table and must change together.
    unionCode = static_cast<uint8_t>(wire::Body::Unload);
    return wire::CreateUnload(builder, entity_).o;
}

} // namespace orders
