// The order for a leader to restore the morale of a unit in its hex: offered
// by the possible rallies, carried out by the leader actions. The rallied
// unit's behaviour tree receives it.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class RallyOrder : public Order
{
public:
    // Leader first; entity: the unit rallied.
    RallyOrder(uint32_t leader, uint32_t entity);

    OrderType type() const override { return OrderType::Rally; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit and leader.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 1; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    // The leader that rallies the unit.
    virtual uint32_t leader() const { return leader_; }

private:
    uint32_t entity_;
    uint32_t leader_;
};

} // namespace orders
