// The Napoleonic close-combat rules, for defenders with a NapoleonicDefence
// component (and the ACW era's): troop against troop, quality, ground, hex
// edges, cover, formations, flanks and generals give each side modifiers whose
// net advantage picks the minimum rolls on twelve. The evaluation also scores
// the closing fire a defender pours into a charger; resolve rolls the dice,
// takes the losses from both sides and raises the Hit and CloseCombat events.
#pragma once

#include "gamerules/CloseCombatRecord.h"
#include "gamerules/tables/NapoleonicCloseModifier.h"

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
class CloseWeaponSpec;
class Hex;
class Mod;
class NapoleonicTroop;
class World;
} // namespace staticmodel

namespace gamerules
{

class Die;

class NapoleonicCloseCombat : public CloseCombatRecord<NapoleonicCloseModifier>
{
public:
    // attackFrom: the hex the attacker strikes from (a charge is judged before
    // the charger moves). weapon may be null: the attacker cannot score.
    NapoleonicCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackFrom,
        logic::CombatInfo& combat, logic::PositionInfo& positions, const staticmodel::Mod& mod);
    // From the attacker's current hex.
    NapoleonicCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const staticmodel::Mod& mod);

    // Rolls one close combat from the attacker's hex and applies it; nothing
    // happens when either side lacks HitPoints or the fight cannot be judged.
    static void resolve(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
        logic::PositionInfo& positions, bool& flank, scripting::EventManager& events, Die& die,
        const staticmodel::Mod& mod);

    // 2 when the defender gives way to the attacker (a leader always does), else 0.
    static int getReaction(uint32_t defender, uint32_t attacker, const state::EntityManager& entities,
        logic::PositionInfo& positions);

    int getAttackerMinimumRoll() const override { return attackerMinimumRoll_; }

    int getDefenderMinimumRoll() const { return defenderMinimumRoll_; }
    float getExpectedChargerLosses() const { return expectedChargerLosses_; }
    uint32_t getAttackerId() const { return attackerId_; }

private:
    void build(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackFrom, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const staticmodel::Mod& mod);
    void estimateClosingFire(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex& attackFrom, const staticmodel::Hex& defenderHex, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const staticmodel::Mod& mod);

    const staticmodel::CloseWeaponSpec* weapon_;
    const staticmodel::NapoleonicTroop* attackerTroop_ = nullptr;
    const staticmodel::NapoleonicTroop* defenderTroop_ = nullptr;
    float expectedChargerLosses_ = 0;
};

} // namespace gamerules
