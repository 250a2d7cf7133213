#include "orders/UnjoinOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

UnjoinOrder::UnjoinOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string UnjoinOrder::describe() const
{
    return fmt::format("Unjoin {}", entity_);
}

bool UnjoinOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const UnjoinOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> UnjoinOrder::clone() const
{
    return std::make_shared<UnjoinOrder>(*this);
}

uint32_t UnjoinOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Unjoin);
    return wire::CreateUnjoin(builder, entity_).o;
}

} // namespace orders
