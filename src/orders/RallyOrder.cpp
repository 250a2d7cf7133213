/*
 * Stores, compares, copies and writes out the pairing of a leader with the unit it rallies.
 */
#include "orders/RallyOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

RallyOrder::RallyOrder(uint32_t leader, uint32_t entity)
    : entity_(entity)
    , leader_(leader)
{
}

std::string RallyOrder::describe() const
{
    return fmt::format("Leader entity {} rallies {}", leader_, entity_);
}

bool RallyOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const RallyOrder*>(&other);
    return o && entity_ == o->entity_ && leader_ == o->leader_;
}

std::shared_ptr<Order> RallyOrder::clone() const
{
    return std::make_shared<RallyOrder>(*this);
}

uint32_t RallyOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Rally);
    // The entity goes first here, but the constructor takes the leader first. Both are uint32_t,
    // so a swap would compile unnoticed.
    return wire::CreateRally(builder, entity_, leader_).o;
}

} // namespace orders
