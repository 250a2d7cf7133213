// The Napoleonic rules of ranged fire, for defenders with a NapoleonicDefence or
// an AncientDefence component: the attacker's strength gives a number of
// twelve-sided dice (the mod's "attacksbyhp", scaled by the weapon's
// effectiveness at the range), each hitting on a needed roll that starts at 7
// and moves with the "napoleonicrangedmodifiers". Building one draws nothing;
// resolve rolls the dice, takes the losses and tests the defender's leadership.
#pragma once

#include "components/DefenceEnums.h"
#include "gamerules/tables/ModifierInfo.h"
#include "gamerules/RangedCombat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace components
{
struct DraftEntity;
}
namespace scripting
{
class EventManager;
}
namespace staticmodel
{
class Hex;
}

namespace gamerules
{

class NapoleonicCombat : public RangedCombat
{
public:
    // attackerHex: where the attacker fires from; defenderHex: where the shot
    // lands, the defender's current hex when null. formationGiven: the formation
    // is a plan's, so the attacker counts as not having moved.
    NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Hex* attackerHex,
        const staticmodel::Hex* defenderHex, const staticmodel::Mod& mod, logic::CombatInfo& combat,
        logic::PositionInfo& positions, components::NapoleonicFormation attackerFormation,
        bool formationGiven);
    // Both hexes where the units stand, the attacker in its own formation.
    NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::World& world, state::EntityManager& entities, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions);

    // Rolls the fire, takes the losses from the defender's HitPoints and tests
    // its leadership when it lost any; true when its strength reached 0. A
    // combat that could not be judged draws nothing and changes nothing.
    static bool resolve(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec& weapon,
        const staticmodel::World& world, state::EntityManager& entities, logic::CombatInfo& combat,
        logic::PositionInfo& positions, bool& unobserved, const staticmodel::Mod& mod,
        scripting::EventManager& events, Die& die);

    float getResult() const override { return expectedHits_; }

    // False when a warning stopped the construction: the initial values stand.
    bool isValid() const { return valid_; }
    int32_t getRange() const { return range_; }
    float getMoveMultiplier() const { return moveMultiplier_; }
    float getEffectiveness() const { return effectiveness_; }
    float getAttacksPerStrength() const { return attacksPerStrength_; }
    int32_t getAttacks() const { return attacks_; }
    float getStrength() const { return strength_; }
    int32_t getNetModifier() const { return netModifier_; }
    int32_t getNeededRoll() const { return neededRoll_; }
    float getChancePerDie() const { return chancePerDie_; }
    const std::vector<const RangedModifierInfo*>& getAttackerModifiers() const { return attackerModifiers_; }
    const std::vector<const RangedModifierInfo*>& getDefenderModifiers() const { return defenderModifiers_; }
    const staticmodel::RangedWeaponSpec& getWeapon() const { return weapon_; }
    bool isTargetCharging() const { return targetCharging_; }
    int32_t getFlankAttack() const { return flankAttack_; }
    bool isGuaranteedHit() const { return guaranteedHit_; }
    components::NapoleonicFormation getAttackerFormation() const { return attackerFormation_; }
    components::NapoleonicFormation getDefenderFormation() const { return defenderFormation_; }
    uint32_t getAttackerId() const { return attackerId_; }
    uint32_t getDefenderId() const { return defenderId_; }

private:
    void build(const staticmodel::World& world, state::EntityManager& entities,
        const staticmodel::Hex* attackerHex, const staticmodel::Hex* defenderHex, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions, bool formationGiven);

    int32_t range_ = 1;
    float moveMultiplier_ = 1.0f;
    float effectiveness_ = 1.0f;
    float attacksPerStrength_ = 1.0f;
    int32_t attacks_ = 1;
    float strength_ = 1.0f;
    int32_t netModifier_ = 0;
    int32_t neededRoll_ = 7;
    float chancePerDie_ = 0;
    float expectedHits_ = 0;
    std::vector<const RangedModifierInfo*> attackerModifiers_;
    std::vector<const RangedModifierInfo*> defenderModifiers_;
    const staticmodel::RangedWeaponSpec& weapon_;
    bool targetCharging_ = false;
    int32_t flankAttack_ = 0;
    bool guaranteedHit_ = false;
    components::NapoleonicFormation attackerFormation_;
    components::NapoleonicFormation defenderFormation_ = components::NapoleonicFormation::Line;
    uint32_t attackerId_;
    uint32_t defenderId_;
    bool valid_ = false;
};

// The entity's formation: its NapoleonicDefence "f", else one derived from its
// AncientDefence troop type, else Line.
components::NapoleonicFormation formationOfEntity(const state::EntityManager& entities, uint32_t entity);
// The same over a replacement component set.
components::NapoleonicFormation formationOfComponents(const components::DraftEntity& components);
// The translated name of a formation; empty for a value outside the formations.
std::string formationDisplayName(int32_t formation);

} // namespace gamerules
