// The Napoleonic close-combat rules, for defenders with a NapoleonicDefence
// component (and the ACW era's): troop against troop, quality, ground, hex
// edges, cover, formations, flanks and generals give each side modifiers whose
// net advantage picks the minimum rolls on twelve. The evaluation also scores
// the closing fire a defender pours into a charger; resolve rolls the dice,
// takes the losses from both sides and raises the Hit and CloseCombat events.
#pragma once

#include "gamerules/CloseCombat.h"
#include "gamerules/NapoleonicCloseModifier.h"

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

class NapoleonicCloseCombat : public CloseCombat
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

    int getAttackerTroopType() const override { return attackerTroopType_; }
    int getDefenderTroopType() const override { return defenderTroopType_; }
    int getBaseAdvantage() const override { return baseAdvantage_; }
    std::vector<const CloseModifier*> getAttackerModifiers() const override;
    std::vector<const CloseModifier*> getDefenderModifiers() const override;
    int getAttackerModifierTotal() const override { return attackerTotal_; }
    int getDefenderModifierTotal() const override { return defenderTotal_; }
    float getDefenderHitChance() const override { return defenderHitChance_; }
    float getAttackerHitChance() const override { return attackerHitChance_; }
    int getAttackerAttacks() const override { return attackerAttacks_; }
    int getDefenderAttacks() const override { return defenderAttacks_; }
    int getAttackerMinimumRoll() const override { return attackerMinimumRoll_; }

    int getDefenderMinimumRoll() const { return defenderMinimumRoll_; }
    float getExpectedDefenderLosses() const { return expectedDefenderLosses_; }
    float getExpectedAttackerLosses() const { return expectedAttackerLosses_; }
    float getExpectedChargerLosses() const { return expectedChargerLosses_; }
    int getDefenderReaction() const { return reaction_; }
    bool isTargetAttackable() const { return attackable_; }
    uint32_t getDefenderId() const { return defenderId_; }
    uint32_t getAttackerId() const { return attackerId_; }
    // False when a warning stopped the construction: the initial values stand.
    bool isValid() const { return valid_; }
    bool hasAttackerModifier(NapoleonicCloseModifierType type) const;
    bool hasDefenderModifier(NapoleonicCloseModifierType type) const;

private:
    void build(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackFrom, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const staticmodel::Mod& mod);
    void estimateClosingFire(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex& attackFrom, const staticmodel::Hex& defenderHex, logic::CombatInfo& combat,
        logic::PositionInfo& positions, const staticmodel::Mod& mod);

    const staticmodel::CloseWeaponSpec* weapon_;
    int attackerTroopType_ = 0;
    int defenderTroopType_ = 0;
    const staticmodel::NapoleonicTroop* attackerTroop_ = nullptr;
    const staticmodel::NapoleonicTroop* defenderTroop_ = nullptr;
    std::vector<const NapoleonicCloseModifier*> attackerModifiers_;
    std::vector<const NapoleonicCloseModifier*> defenderModifiers_;
    int baseAdvantage_ = 0;
    int attackerTotal_ = 0;
    int defenderTotal_ = 0;
    int netAdvantage_ = 0;
    int attackerMinimumRoll_ = 13;
    int defenderMinimumRoll_ = 13;
    int attackerAttacks_ = 0;
    int defenderAttacks_ = 0;
    float defenderHitChance_ = 0;
    float attackerHitChance_ = 0;
    float expectedAttackerLosses_ = 0;
    float expectedDefenderLosses_ = 0;
    float expectedChargerLosses_ = 0;
    int reaction_ = 0;
    uint32_t defenderId_;
    uint32_t attackerId_;
    bool attackable_ = true;
    bool valid_ = false;
};

} // namespace gamerules
