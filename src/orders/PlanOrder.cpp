/*
 * Keeps a unit, a turn and a hex as plain values and turns them into text, a copy or a message
 * table.
 */
#include "orders/PlanOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

PlanOrder::PlanOrder(uint32_t entity, int32_t turn, int32_t hex)
    : entity_(entity)
    , turn_(turn)
    , hex_(hex)
{
}

std::string PlanOrder::describe() const
{
    return fmt::format("Plan for {}: on turn {}, attack hex {}", entity_, turn_, hex_);
}

bool PlanOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const PlanOrder*>(&other);
    return o && entity_ == o->entity_ && turn_ == o->turn_ && hex_ == o->hex_;
}

std::shared_ptr<Order> PlanOrder::clone() const
{
    return std::make_shared<PlanOrder>(*this);
}

uint32_t PlanOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    // Must name the kind of the table created below, since a reader picks the order class by this
    // code alone.
    unionCode = static_cast<uint8_t>(wire::Body::Plan);
    return wire::CreatePlan(builder, entity_, turn_, hex_).o;
}

} // namespace orders
