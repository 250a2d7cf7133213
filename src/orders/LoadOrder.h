// The order for a transporter to come back and take a unit aboard; carried
// out by the transport actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class LoadOrder : public Order
{
public:
    // entity: the transporter, whose behaviour tree receives the order.
    LoadOrder(uint32_t entity, uint32_t unit);

    OrderType type() const override { return OrderType::Load; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same transporter, whichever unit it takes aboard.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    // The unit to take aboard.
    uint32_t getUnit() const { return unit_; }

private:
    uint32_t entity_;
    uint32_t unit_;
};

} // namespace orders
