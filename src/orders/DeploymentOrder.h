// The order to put a unit on a hex before the game or as a reinforcement:
// offered by the possible deployments, carried out by the deployment action.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class DeploymentOrder : public Order
{
public:
    // cost: the action points the deployment costs (the Deployment component's).
    DeploymentOrder(uint32_t entity, uint32_t hex, uint32_t cost);

    OrderType type() const override { return OrderType::Deployment; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit and hex, whatever the cost.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return static_cast<int>(cost_); }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    uint32_t getHex() const { return hex_; }
    uint32_t getCost() const { return cost_; }

private:
    uint32_t entity_;
    uint32_t cost_;
    uint32_t hex_;
};

} // namespace orders
