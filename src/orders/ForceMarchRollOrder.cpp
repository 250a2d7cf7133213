#include "orders/ForceMarchRollOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

ForceMarchRollOrder::ForceMarchRollOrder(uint32_t entity)
    : entity_(entity)
{
}

std::string ForceMarchRollOrder::describe() const
{
    return fmt::format("Entity {} performs roll for force march", entity_);
}

bool ForceMarchRollOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const ForceMarchRollOrder*>(&other);
    return o && entity_ == o->entity_;
}

std::shared_ptr<Order> ForceMarchRollOrder::clone() const
{
    auto copy = std::make_shared<ForceMarchRollOrder>(*this);
    copy->rollResult_ = NOT_ROLLED;
    return copy;
}

uint32_t ForceMarchRollOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::ForceMarchRoll);
    // The roll is made where the order is carried out: it is always written as 0, so never present.
    return wire::CreateForceMarchRoll(builder, entity_, 0).o;
}

} // namespace orders
