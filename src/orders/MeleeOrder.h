// The order to attack an adjacent enemy without moving: offered by the
// possible melees, carried out by the close attack action.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gamerules
{
class CloseCombat;
}
namespace logic
{
class PositionInfo;
}

namespace orders
{

class MeleeOrder : public Order
{
public:
    // Cost 2.
    MeleeOrder(uint32_t entity, uint32_t target);
    MeleeOrder(uint32_t entity, uint32_t target, uint32_t actionPoints);

    OrderType type() const override { return OrderType::Melee; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit, target and cost.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return static_cast<int>(actionPoints_); }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    uint32_t getTarget() const { return target_; }
    uint32_t getActionPoints() const { return actionPoints_; }

    // The fight as the target's rules judge it from the unit's hex, for the
    // caller to own; null without a close weapon, a hex or rules for the target.
    std::unique_ptr<gamerules::CloseCombat> makeCombat(const staticmodel::World& world,
        state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combat,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo) const;

private:
    uint32_t entity_;
    uint32_t target_;
    uint32_t actionPoints_;
};

} // namespace orders
