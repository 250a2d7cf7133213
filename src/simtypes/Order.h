// An order that a unit carries out: given by the order dispatcher and held by
// the unit's behaviour-tree component until its action is done. Orders are
// shared and, once made, never changed (but for a force-march roll's result,
// which its action fills in). The order kinds build on this base.
#pragma once

#include "simtypes/OrderType.h"

#include <cstdint>
#include <memory>
#include <string>

namespace flatbuffers
{
class FlatBufferBuilder;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
} // namespace logic
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace state
{
class EntityManager;
}

namespace orders
{

class Order
{
public:
    virtual ~Order() = default;

    // The class's constant type.
    virtual OrderType type() const = 0;
    // The entity whose behaviour tree receives the order.
    virtual uint32_t entity() const = 0;
    // Once carried out, the order leaves its entity nothing more to do this
    // turn; the interface asks it to decide how the selection goes on.
    virtual bool finishesEntity(state::EntityManager& entities, logic::CombatInfo& combatInfo,
        const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
        const staticmodel::Mod& mod) const = 0;
    // One line of English for the game log.
    virtual std::string describe() const = 0;
    // The same kind of order with the same significant fields.
    virtual bool equals(const Order& other) const = 0;
    // What the order costs the ordering side.
    virtual int actionPointCost() const = 0;
    // A move that a leader's presence lengthened: the unit's followers move with
    // it. Only moves can be.
    virtual bool isLeaderAssisted() const { return false; }
    // A new order of the same class and fields, in its own shared ownership.
    virtual std::shared_ptr<Order> clone() const = 0;
    // Writes the order's table, sets unionCode to the message's code for the
    // order (its type plus one) and returns the table's offset.
    virtual uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const = 0;

protected:
    Order() = default;
    Order(const Order&) = default;
    Order& operator=(const Order&) = default;
};

// a's equals with b's order; both must hold an order. Orders of different types never match.
bool ordersEqual(const std::shared_ptr<Order>& a, const std::shared_ptr<Order>& b);

} // namespace orders
