// The order to put something on a hex with a ranged weapon: a spawning
// weapon's own attack (a bridge, a minefield) or a smoke round. Offered by the
// possible attack-hex and smoke attacks, carried out by the ranged attack action.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace staticmodel
{
class RangedWeaponSpec;
}

namespace orders
{

class AttackHexOrder : public Order
{
public:
    // The mod's weapon cache owns weapon.
    AttackHexOrder(uint32_t entity, uint32_t hex, const staticmodel::RangedWeaponSpec* weapon, bool smoke);

    OrderType type() const override { return OrderType::AttackHex; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return true;
    }
    std::string describe() const override;
    // Same unit, hex, weapon name and kind of round.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 2; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    uint32_t getHex() const { return hex_; }
    const staticmodel::RangedWeaponSpec* getWeapon() const { return weapon_; }
    // A smoke round of the weapon's ammunition, not the weapon's own attack.
    bool isSmoke() const { return smoke_; }

private:
    uint32_t entity_;
    uint32_t hex_;
    bool smoke_;
    const staticmodel::RangedWeaponSpec* weapon_;
};

} // namespace orders
