// The order to move a unit along its charge path to a hex next to an enemy
// and attack it there: offered by the possible charges, carried out by the
// close attack action.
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

class ChargeOrder : public Order
{
public:
    // chargeHex: the hex the unit charges to and fights from; enemyHex: the target's hex.
    ChargeOrder(uint32_t entity, uint32_t chargeHex, uint32_t enemyHex, uint32_t target);

    OrderType type() const override { return OrderType::Charge; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // All four fields.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 1; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    uint32_t getTarget() const { return target_; }
    uint32_t getChargeHex() const { return chargeHex_; }
    uint32_t getEnemyHex() const { return enemyHex_; }

    // The fight as the target's rules judge it from the charge hex, for the
    // caller to own; null without rules for the target. Chosen by the target's
    // defence, as the offer was, so the analysis shows the fight offered.
    std::unique_ptr<gamerules::CloseCombat> makeCombat(const staticmodel::World& world,
        state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combat,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo) const;

private:
    uint32_t entity_;
    uint32_t target_;
    uint32_t chargeHex_;
    uint32_t enemyHex_;
};

} // namespace orders
