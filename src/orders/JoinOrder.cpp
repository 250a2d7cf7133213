/*
 * Turns a leader and the unit it joins into text, a copy or a message; the two ids are the whole
 * state, so a clone equals its source.
 */
#include "orders/JoinOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

JoinOrder::JoinOrder(uint32_t entity, uint32_t otherEntity)
    : entity_(entity)
    , otherEntity_(otherEntity)
{
}

std::string JoinOrder::describe() const
{
    // The unit comes first: leader 7 joining unit 12 reads "Join 12 with 7".
    return fmt::format("Join {} with {}", otherEntity_, entity_);
}

bool JoinOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const JoinOrder*>(&other);
    return o && entity_ == o->entity_ && otherEntity_ == o->otherEntity_;
}

std::shared_ptr<Order> JoinOrder::clone() const
{
    return std::make_shared<JoinOrder>(*this);
}

uint32_t JoinOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Join);
    return wire::CreateJoin(builder, entity_, otherEntity_).o;
}

} // namespace orders
