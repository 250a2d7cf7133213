// The order by which the plan view marks a hex that a unit is to attack on a
// later turn.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class PlanOrder : public Order
{
public:
    PlanOrder(uint32_t entity, int32_t turn, int32_t hex);

    OrderType type() const override { return OrderType::Plan; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override;
    // Same unit, turn and hex.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    int32_t getTurn() const { return turn_; }
    int32_t getHex() const { return hex_; }

private:
    uint32_t entity_;
    int32_t turn_;
    int32_t hex_;
};

} // namespace orders
