#include "orders/MoveOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

MoveOrder::MoveOrder(uint32_t entity, uint32_t hex)
    : entity_(entity)
    , hex_(hex)
    , actionPoints_(1)
{
}

MoveOrder::MoveOrder(uint32_t entity, uint32_t hex, uint32_t actionPoints)
    : entity_(entity)
    , hex_(hex)
    , actionPoints_(actionPoints)
{
}

std::string MoveOrder::describe() const
{
    return fmt::format("Move {} to {}", entity_, hex_);
}

bool MoveOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const MoveOrder*>(&other);
    return o && entity_ == o->entity_ && hex_ == o->hex_;
}

std::shared_ptr<Order> MoveOrder::clone() const
{
    return std::make_shared<MoveOrder>(*this);
}

uint32_t MoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Move);
    return wire::CreateMove(
        builder, entity_, static_cast<int32_t>(hex_), static_cast<uint8_t>(actionPoints_), leaderAssisted_)
        .o;
}

} // namespace orders
