// The order for an infantry unit to roll for a force march. Its action fills
// in the roll; messages never carry it, so a replay rolls again.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class ForceMarchRollOrder : public Order
{
public:
    // Not rolled yet.
    explicit ForceMarchRollOrder(uint32_t entity);

    OrderType type() const override { return OrderType::ForceMarchRoll; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override;
    // Same unit, whatever the roll.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 1; }
    // Not rolled, whatever this order's roll.
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    static constexpr int32_t NOT_ROLLED = -1;

    int32_t getRollResult() const { return rollResult_; }
    // Called by the force-march action on the dispatched order.
    void setRollResult(int32_t result) { rollResult_ = result; }

private:
    uint32_t entity_;
    int32_t rollResult_ = NOT_ROLLED;
};

} // namespace orders
