// The order to turn a unit to a facing, given by the in-game interface and
// carried out by the facing actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class FaceOrder : public Order
{
public:
    FaceOrder(uint32_t entity, float facing);

    OrderType type() const override { return OrderType::Face; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override;
    // Same unit and exactly the same facing.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    float getFacing() const { return facing_; }

private:
    uint32_t entity_;
    float facing_;
};

} // namespace orders
