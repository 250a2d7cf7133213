// The order that separates a leader from the unit it is attached to, given to
// either of them; carried out by the leader actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class UnjoinOrder : public Order
{
public:
    explicit UnjoinOrder(uint32_t entity);

    OrderType type() const override { return OrderType::Unjoin; }
    uint32_t entity() const override { return entity_; }
    // A unit that has moved, fired or attacked is done once it leaves the link.
    bool finishesEntity(state::EntityManager& entities, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override;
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
