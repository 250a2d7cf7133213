/*
 * Implements the deployment order as a plain value of unit, hex and cost, with its text,
 * comparison, copy and message form.
 */
#include "orders/DeploymentOrder.h"

#include "OrderMessage_generated.h"

#include <fmt/format.h>

namespace orders
{

DeploymentOrder::DeploymentOrder(uint32_t entity, uint32_t hex, uint32_t cost)
    : entity_(entity)
    , cost_(cost)
    , hex_(hex)
{
}

std::string DeploymentOrder::describe() const
{
    return fmt::format("Entity {} deployed to hex {}", entity_, hex_);
}

bool DeploymentOrder::equals(const Order& other) const
{
    const auto* o = dynamic_cast<const DeploymentOrder*>(&other);
    // The cost is left out, so a match with an offered order says nothing about the price;
    // checkDeploymentOrder compares that separately.
    return o && entity_ == o->entity_ && hex_ == o->hex_;
}

std::shared_ptr<Order> DeploymentOrder::clone() const
{
    return std::make_shared<DeploymentOrder>(*this);
}

uint32_t DeploymentOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const
{
    unionCode = static_cast<uint8_t>(wire::Body::Deployment);
    return wire::CreateDeployment(builder, entity_, static_cast<int32_t>(hex_), static_cast<uint8_t>(cost_))
        .o;
}

} // namespace orders
