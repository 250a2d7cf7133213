// The order for a transporter to set down the unit it carries and leave;
// carried out by the transport actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class UnloadOrder : public Order
{
public:
    // entity: the transporter.
    explicit UnloadOrder(uint32_t entity);

    OrderType type() const override { return OrderType::Unload; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

private:
    uint32_t entity_;
};

} // namespace orders
