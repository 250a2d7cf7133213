// The order to fire one ranged weapon at a unit: offered by the possible
// ranged attacks, carried out by the ranged attack action. The weapon travels
// in messages by name.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gamerules
{
class RangedCombat;
}
namespace logic
{
class PositionInfo;
}
namespace staticmodel
{
class RangedWeaponSpec;
}
namespace state
{
class ReplayRecords;
}

namespace orders
{

class RangedAttackOrder : public Order
{
public:
    // The message carries the weapon index in one byte.
    static constexpr uint32_t MAX_MESSAGE_WEAPON_INDEX = 255;

    // innerEntity holds the weapon (the unit or one of its attached children), at
    // weaponIndex of its RangedWeapon component; the mod's weapon cache owns weapon.
    RangedAttackOrder(uint32_t entity, uint32_t innerEntity, uint32_t target, uint32_t weaponIndex,
        const staticmodel::RangedWeaponSpec* weapon);

    OrderType type() const override { return OrderType::RangedAttack; }
    uint32_t entity() const override { return entity_; }
    // True unless another of the unit's weapons may still fire this turn (or the
    // unit may still move after firing, "aac"); a loitering munition is spent.
    bool finishesEntity(state::EntityManager& entities, logic::CombatInfo& combatInfo,
        const staticmodel::World& world, logic::EntityInfo& entityInfo, logic::MoveInfo& moveInfo,
        const staticmodel::Mod& mod) const override;
    std::string describe() const override;
    // Same unit, firing entity, target, weapon entry and weapon: two turrets with
    // the same gun at one target are two orders.
    bool equals(const Order& other) const override;
    int actionPointCost() const override { return 1; }
    std::shared_ptr<Order> clone() const override;
    uint32_t serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t& unionCode) const override;

    // The combat object that explains or scores the attack, by the target's
    // defence; null for a target no rules in the game judge.
    std::unique_ptr<gamerules::RangedCombat> makeCombat(const staticmodel::World& world,
        state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positions, logic::EntityInfo& entityInfo, state::ReplayRecords& replay) const;

    uint32_t getInnerEntity() const { return innerEntity_; }
    uint32_t getTarget() const { return target_; }
    uint32_t getWeaponIndex() const { return weaponIndex_; }
    const staticmodel::RangedWeaponSpec* getWeapon() const { return weapon_; }

private:
    std::unique_ptr<gamerules::RangedCombat> makeRangedCombat(const staticmodel::World& world,
        state::EntityManager& entities, const staticmodel::Mod& mod, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positions) const;

    uint32_t entity_;
    uint32_t innerEntity_;
    uint32_t target_;
    uint32_t weaponIndex_;
    const staticmodel::RangedWeaponSpec* weapon_;
};

} // namespace orders
