/*
 * Carries a single unit id as the order to morph; text, equality and message all rest on that id,
 * and no target form is stored, so two orders for one unit are always equal.
 */
#include "orders/MorphOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

MorphOrder::MorphOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string MorphOrder::describe() const
{
    return fmt::format("Morph {}", entity_);
}

bool MorphOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const MorphOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> MorphOrder::clone() const
{
    return std::make_shared<MorphOrder>(*this);
}

uint32_t MorphOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Morph);
    return wire::CreateMorph(builder, entity_).o;
}

} // namespace orders
