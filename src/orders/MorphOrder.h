// The order to turn a unit into the next form of its Morphable chain; the
// morph action chooses the form when it runs.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class MorphOrder : public Order
{
public:
    explicit MorphOrder(uint32_t entity);

    OrderType type() const override { return OrderType::Morph; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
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
