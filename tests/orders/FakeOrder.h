// An order of any type for the tests of the order machinery, which come
// before the order classes: its type, entity and cost are set at will, and a
// tag stands for the significant fields.
#pragma once

#include "simtypes/Order.h"

#include <flatbuffers/flatbuffers.h>

#include <memory>
#include <string>

namespace testorders
{

class FakeOrder : public orders::Order
{
public:
    FakeOrder(orders::OrderType type, uint32_t entity, int cost = 0, int tag = 0)
        : type_(type)
        , entity_(entity)
        , cost_(cost)
        , tag_(tag)
    {
    }

    static std::shared_ptr<orders::Order> make(
        orders::OrderType type, uint32_t entity, int cost = 0, int tag = 0)
    {
        return std::make_shared<FakeOrder>(type, entity, cost, tag);
    }

    orders::OrderType type() const override { return type_; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override { return "Fake " + orders::orderTypeName(type_); }
    bool equals(const orders::Order& other) const override
    {
        const auto* fake = dynamic_cast<const FakeOrder*>(&other);
        return fake && other.type() == type_ && fake->entity_ == entity_ && fake->tag_ == tag_;
    }
    int actionPointCost() const override { return cost_; }
    std::shared_ptr<orders::Order> clone() const override { return std::make_shared<FakeOrder>(*this); }
    uint32_t serialize(flatbuffers::FlatBufferBuilder&, uint8_t& unionCode) const override
    {
        unionCode = static_cast<uint8_t>(static_cast<int>(type_) + 1);
        return 0;
    }

    int tag() const { return tag_; }

private:
    orders::OrderType type_;
    uint32_t entity_;
    int cost_;
    int tag_;
};

} // namespace testorders
