// What the close-combat rules that roll on twelve (the Ancient and the
// Napoleonic eras) work out for one fight, kept once: the troop types, each
// side's modifiers of the era's table and their totals, the minimum rolls, the
// attacks, the chances and the expected losses, the defender's reaction and
// whether the fight may be fought. Each era's class fills it in its constructor.
#pragma once

#include "gamerules/CloseCombat.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gamerules
{

// Modifier: the era's modifier record (a TypedCloseModifier of its enumeration).
template <class Modifier> class CloseCombatRecord : public CloseCombat
{
public:
    using ModifierType = decltype(std::declval<const Modifier&>().getType());

    int getAttackerTroopType() const override { return attackerTroopType_; }
    int getDefenderTroopType() const override { return defenderTroopType_; }
    int getBaseAdvantage() const override { return baseAdvantage_; }
    std::vector<const CloseModifier*> getAttackerModifiers() const override
    {
        return { attackerModifiers_.begin(), attackerModifiers_.end() };
    }
    std::vector<const CloseModifier*> getDefenderModifiers() const override
    {
        return { defenderModifiers_.begin(), defenderModifiers_.end() };
    }
    int getAttackerModifierTotal() const override { return attackerTotal_; }
    int getDefenderModifierTotal() const override { return defenderTotal_; }
    float getDefenderHitChance() const override { return defenderHitChance_; }
    float getAttackerHitChance() const override { return attackerHitChance_; }
    int getAttackerAttacks() const override { return attackerAttacks_; }
    int getDefenderAttacks() const override { return defenderAttacks_; }

    float getExpectedAttackerLosses() const { return expectedAttackerLosses_; }
    float getExpectedDefenderLosses() const { return expectedDefenderLosses_; }
    int getDefenderReaction() const { return reaction_; }
    bool isTargetAttackable() const { return attackable_; }
    uint32_t getDefenderId() const { return defenderId_; }
    // False when a warning stopped the construction: the initial values stand.
    bool isValid() const { return valid_; }
    bool hasAttackerModifier(ModifierType type) const { return holds(attackerModifiers_, type); }
    bool hasDefenderModifier(ModifierType type) const { return holds(defenderModifiers_, type); }

protected:
    CloseCombatRecord(uint32_t attacker, uint32_t defender)
        : defenderId_(defender)
        , attackerId_(attacker)
    {
    }

    // Sums each side's modifiers into its total.
    void totalModifiers()
    {
        attackerTotal_ = sumOf(attackerModifiers_);
        defenderTotal_ = sumOf(defenderModifiers_);
    }

    // Takes each side's attacks, cut to two beyond the other's, and works out the
    // chances of the minimum rolls and the expected losses.
    void settleAttacks(int attackerAttacks, int defenderAttacks)
    {
        attackerAttacks_ = attackerAttacks;
        defenderAttacks_ = defenderAttacks;
        if (attackerAttacks_ > defenderAttacks_ + 2)
            attackerAttacks_ = defenderAttacks_ + 2;
        else if (defenderAttacks_ > attackerAttacks_ + 2)
            defenderAttacks_ = attackerAttacks_ + 2;
        attackerHitChance_ = static_cast<float>(13 - attackerMinimumRoll_) / 12.0f;
        defenderHitChance_ = static_cast<float>(13 - defenderMinimumRoll_) / 12.0f;
        expectedDefenderLosses_ = static_cast<float>(attackerAttacks_) * attackerHitChance_;
        expectedAttackerLosses_ = static_cast<float>(defenderAttacks_) * defenderHitChance_;
    }

    int attackerTroopType_ = 0;
    int defenderTroopType_ = 0;
    std::vector<const Modifier*> attackerModifiers_;
    std::vector<const Modifier*> defenderModifiers_;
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
    int reaction_ = 0;
    uint32_t defenderId_;
    uint32_t attackerId_;
    bool attackable_ = true;
    bool valid_ = false;

private:
    static int sumOf(const std::vector<const Modifier*>& modifiers)
    {
        int sum = 0;
        for (const Modifier* modifier : modifiers)
            sum += modifier->getAmount();
        return sum;
    }
    static bool holds(const std::vector<const Modifier*>& modifiers, ModifierType type)
    {
        return std::any_of(modifiers.begin(), modifiers.end(),
            [type](const Modifier* modifier) { return modifier->getType() == type; });
    }
};

} // namespace gamerules
