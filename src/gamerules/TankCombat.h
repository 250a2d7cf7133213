// The tank-era rules of ranged fire, for defenders with a TankDefence component:
// the number of attacks, the chance per attack and the expected losses of one
// attacker firing one weapon at one defender, with the mod's "tankmodifiers".
// Building one draws nothing; resolve builds one, rolls its attacks and takes
// the losses from the defender.
#pragma once

#include "gamerules/tables/ModifierInfo.h"
#include "gamerules/RangedCombat.h"

#include <cstdint>
#include <vector>

namespace components
{
struct DraftEntity;
}
namespace staticmodel
{
class Hex;
}

namespace gamerules
{

class TankModifiers;

class TankCombat : public RangedCombat
{
public:
    // attackerHex: where the attacker fires from, null for none (off the map).
    // hypothetical and replacements come from the computer opponent judging a
    // plan: either makes the attacker count as not having moved, and a TankDefence
    // among replacements stands for the defender's own.
    TankCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackerHex, const TankModifiers& modifiers, logic::CombatInfo& combat,
        logic::PositionInfo& positions, bool hypothetical, const components::DraftEntity* replacements);
    // From the attacker's current hex, nothing hypothetical.
    TankCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
        const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions);

    // Rolls the attack from the attacker's current hex and takes the losses from
    // the defender's HitPoints; true when its strength reached 0.
    static bool resolve(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::Mod& mod, const staticmodel::World& world, state::EntityManager& entities,
        const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions,
        int32_t& flankAttack, bool& indirectUnobserved, Die& die);

    float getResult() const override { return expectedLosses_; }

    const std::vector<const ModifierInfo*>& getAttackerModifiers() const { return attackerModifiers_; }
    const std::vector<const ModifierInfo*>& getDefenderModifiers() const { return defenderModifiers_; }
    float getArmour() const { return armour_; }
    float getDefenceValue() const { return defenceValue_; }
    const staticmodel::RangedWeaponSpec& getWeapon() const { return weapon_; }
    float getChancePerAttack() const { return chancePerAttack_; }
    bool isVsArmoured() const { return vsArmoured_; }

    int32_t getRange() const { return range_; }
    float getEffectiveness() const { return effectiveness_; }
    int32_t getAttacks() const { return attacks_; }
    int32_t getAttackerStrength() const { return attackerStrength_; }
    float getAttackValue() const { return attackValue_; }
    float getRatio() const { return ratio_; }
    int32_t getFlankAttack() const { return flankAttack_; }
    bool isIndirectUnobserved() const { return indirectUnobserved_; }
    bool isGuaranteedLoss() const { return guaranteedLoss_; }
    float getMoveMultiplier() const { return moveMultiplier_; }

private:
    void build(uint32_t attacker, uint32_t defender, const staticmodel::Mod& mod,
        const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackerHex,
        const TankModifiers& modifiers, logic::CombatInfo& combat, logic::PositionInfo& positions,
        bool hypothetical, const components::DraftEntity* replacements);
    void computeOdds();

    int32_t range_ = 1;
    bool vsArmoured_ = false;
    float effectiveness_ = 0;
    int32_t attacks_ = 0;
    int32_t attackerStrength_ = 0;
    float armour_ = 0;
    float attackValue_ = 0;
    float defenceValue_ = 0;
    float ratio_ = 0;
    float chancePerAttack_ = 0;
    float expectedLosses_ = 0;
    int32_t flankAttack_ = 0;
    bool indirectUnobserved_ = false;
    bool guaranteedLoss_ = false;
    float moveMultiplier_ = 1.0f;
    std::vector<const ModifierInfo*> attackerModifiers_;
    std::vector<const ModifierInfo*> defenderModifiers_;
    const staticmodel::RangedWeaponSpec& weapon_;
};

} // namespace gamerules
