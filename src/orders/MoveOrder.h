// The order to move a unit to a hex: offered by the possible moves, built
// directly by the computer opponent, carried out by the pathfind and
// path-move actions.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orders
{

class MoveOrder : public Order
{
public:
    // Cost 1, as the computer opponent gives it.
    MoveOrder(uint32_t entity, uint32_t hex);
    MoveOrder(uint32_t entity, uint32_t hex, uint32_t actionPoints);

    OrderType type() const override { return OrderType::Move; }
    uint32_t entity() const override { return entity_; }
    // Nothing is left once it has moved: no weapon that fires after a move, no
    // formation to change, no cargo to unload or to land, no facing to choose.
    bool finishesEntity(state::EntityManager& entities, logic::CombatInfo& combatInfo,
        const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
        const staticmodel::Mod& mod) const override;
    std::string describe() const override;
    // Same unit and destination, whatever the cost and the leader's help.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return static_cast<int>(actionPoints_); }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    // Index of the destination hex.
    uint32_t getHex() const { return hex_; }
    uint32_t getActionPoints() const { return actionPoints_; }
    // Set by the possible moves while the order is being made.
    void setActionPoints(uint32_t actionPoints) { actionPoints_ = actionPoints; }
    // The move needs the unit's attached leader; it travels with the order so that
    // the other device and a replay find the same move again.
    bool isLeaderAssisted() const override { return leaderAssisted_; }
    void setLeaderAssisted(bool assisted) { leaderAssisted_ = assisted; }

private:
    bool leaderAssisted_ = false;
    uint32_t entity_;
    uint32_t hex_;
    uint32_t actionPoints_;
};

} // namespace orders
