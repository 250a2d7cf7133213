// The order for a leader to attach itself to a unit in its hex: offered by the
// possible joins, carried out by the leader actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class JoinOrder : public Order
{
public:
    // entity: always the leader; otherEntity: the unit it joins.
    JoinOrder(uint32_t entity, uint32_t otherEntity);

    OrderType type() const override { return OrderType::Join; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override;
    // Same leader and unit.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 0; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    // The unit the leader joins.
    virtual uint32_t otherEntity() const { return otherEntity_; }

private:
    uint32_t entity_;
    uint32_t otherEntity_;
};

} // namespace orders
