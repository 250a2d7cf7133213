// The close-combat rules of the Ancient and Renaissance eras, for defenders with
// an AncientDefence component: troop against troop (10000 forbids the fight),
// quality, armour, shock and phalanxes (which differ between the impact of a
// charge and a melee), fragility, ground, hex edges, terrain capability, flanks
// and generals give each side modifiers whose net advantage picks the minimum
// rolls on twelve. The troop list's retreat table tells whether the defender
// gives way; resolve rolls the dice and raises the Hit and CloseCombat events.
#pragma once

#include "gamerules/tables/AncientCloseModifier.h"
#include "gamerules/CloseCombatRecord.h"

#include <cstdint>

namespace logic
{
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class AncientTroop;
class AncientTroopList;
class CloseWeaponSpec;
class Hex;
class Mod;
} // namespace staticmodel

namespace gamerules
{

class AncientCloseModifiers;
class Die;

class AncientCloseCombat : public CloseCombatRecord<AncientCloseModifier>
{
public:
    // The advantage of a troop over a type it may not fight.
    static constexpr int kForbidden = 10000;

    // attackFrom: the hex the attacker strikes from (a charge is judged before
    // the charger moves). weapon may be null. impact: the shock of a charge,
    // else a melee.
    AncientCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        state::EntityManager& entities, const staticmodel::Hex* attackFrom,
        const AncientCloseModifiers& table, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const staticmodel::AncientTroopList& troops, bool impact);

    // Rolls one close combat from the attacker's current hex and applies it;
    // nothing happens when either side lacks HitPoints or the fight cannot be judged.
    static void resolve(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        state::EntityManager& entities, const AncientCloseModifiers& table, logic::CombatInfo& combat,
        logic::PositionInfo& positions, bool& flank, const staticmodel::AncientTroopList& troops,
        scripting::EventManager& events, bool impact, Die& die);

    // 0 the defender stands, 1 it gives way, 2 it gives way as a leader.
    // attackerHex: where the attacker strikes from; null for its current hex.
    static int getReaction(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackerHex,
        const staticmodel::Mod& mod, const state::EntityManager& entities, logic::PositionInfo& positions,
        const logic::CombatInfo& combat);

    // These rules have no single roll to show.
    int getAttackerMinimumRoll() const override { return 0; }

    int getAttackerNeededRoll() const { return attackerMinimumRoll_; }
    int getDefenderNeededRoll() const { return defenderMinimumRoll_; }
    bool isImpact() const { return impact_; }

private:
    void build(const staticmodel::CloseWeaponSpec* weapon, state::EntityManager& entities,
        const staticmodel::Hex* attackFrom, const AncientCloseModifiers& table, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const staticmodel::AncientTroopList& troops);

    bool impact_;
};

} // namespace gamerules
