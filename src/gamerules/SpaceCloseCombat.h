// The space-era rules of close combat, for defenders with a SpaceDefence
// component: each side's models make their attacks (a charger one more per
// model), hit on a six-sided die by comparing weapon skills, then wound against
// toughness or strike the rear armour of a vehicle; there are no saves. The
// defender strikes back with every model it had before the attacker's blows.
// The era shows no close-combat modifiers, so the modifier views are empty.
#pragma once

#include "gamerules/CloseCombat.h"

#include <cstdint>

namespace core
{
class PlayerManager;
}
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
}

namespace gamerules
{

class Die;

// One side hitting the other.
struct SpaceCloseStrike {
    uint32_t striker = 0;
    uint32_t victim = 0;
    // Null: this side does not strike.
    const staticmodel::CloseWeaponSpec* weapon = nullptr;
    bool victimArmoured = false;
    int32_t baseAttacks = 0;
    int32_t impactAttacks = 0;
    int32_t attacks = 0;
    int32_t strikerSkill = 0;
    int32_t victimSkill = 0;
    // D6 result needed to hit: 3, 4 or 5.
    int32_t hitRoll = 0;
    int32_t strength = 0;
    int32_t toughness = 0;
    // D6 result needed to wound; 7 cannot wound.
    int32_t woundRoll = 0;
    // The victim's rear armour.
    int32_t armour = 0;
    // Hit points one attack removes on average.
    float chancePerAttack = 0;
    float expectedLosses = 0;
};

class SpaceCloseCombat : public CloseCombat
{
public:
    // impact: the attacker charges into the fight (one more attack per model).
    SpaceCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        bool impact, state::EntityManager& entities);

    // Fights it out: the attacker's dice, then the defender's, then both lose
    // their hit points and two Hit events tell the rest of the game.
    // flankAttack goes into the first Hit event.
    static void resolve(uint32_t attacker, uint32_t defender, const staticmodel::CloseWeaponSpec* weapon,
        bool impact, state::EntityManager& entities, uint8_t flankAttack, scripting::EventManager& events,
        const core::PlayerManager& players, Die& die);

    int getAttackerTroopType() const override { return 0; }
    int getDefenderTroopType() const override { return 0; }
    int getBaseAdvantage() const override { return 0; }
    std::vector<const CloseModifier*> getAttackerModifiers() const override { return {}; }
    std::vector<const CloseModifier*> getDefenderModifiers() const override { return {}; }
    int getAttackerModifierTotal() const override { return 0; }
    int getDefenderModifierTotal() const override { return 0; }
    float getDefenderHitChance() const override { return 0.0f; }
    float getAttackerHitChance() const override { return 0.0f; }
    int getAttackerAttacks() const override { return 0; }
    int getDefenderAttacks() const override { return 0; }
    int getAttackerMinimumRoll() const override { return 0; }

    float getExpectedDefenderLosses() const { return attackerStrike_.expectedLosses; }
    float getExpectedAttackerLosses() const { return defenderStrike_.expectedLosses; }
    const SpaceCloseStrike& getAttackerStrike() const { return attackerStrike_; }
    const SpaceCloseStrike& getDefenderStrike() const { return defenderStrike_; }
    bool isImpact() const { return impact_; }

    // The strike rolled with the die; the hit points it removes, at most the
    // victim's current ones.
    static int32_t rollStrike(const SpaceCloseStrike& strike, state::EntityManager& entities,
        const core::PlayerManager& players, Die& die);

private:
    static void computeStrike(SpaceCloseStrike& strike, bool impact, state::EntityManager& entities);

    SpaceCloseStrike attackerStrike_;
    SpaceCloseStrike defenderStrike_;
    bool impact_;
};

} // namespace gamerules
