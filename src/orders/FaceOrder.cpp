/*
 * Implements the facing order as a plain value of unit and facing, with its text, comparison, copy
 * and message form.
 */
#include "orders/FaceOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

FaceOrder::FaceOrder(uint32_t entity, float facing)
    : entity_(entity)
    , facing_(facing)
{
}

std::string FaceOrder::describe() const
{
    return fmt::format("Change facing of {} to {}", entity_, facing_);
}

bool FaceOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const FaceOrder*>(&other);
    // The floats are compared without tolerance, so a facing that differs by a rounding error
    // makes another order.
    return o && entity_ == o->entity_ && facing_ == o->facing_;
}

std::shared_ptr<Order> FaceOrder::clone() const
{
    return std::make_shared<FaceOrder>(*this);
}

uint32_t FaceOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Face);
    return wire::CreateFace(builder, entity_, facing_).o;
}

} // namespace orders
