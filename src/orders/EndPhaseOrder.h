// The order to end the current phase (the deployment phase among them), given
// to the turn-counter entity, whose turn actions carry it out.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class EndPhaseOrder : public Order
{
public:
    // entity: the turn-counter entity.
    explicit EndPhaseOrder(uint32_t entity);

    OrderType type() const override { return OrderType::EndPhase; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Every order of this type is the same order.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

private:
    uint32_t entity_;
};

} // namespace orders
