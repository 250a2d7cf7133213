// Evaluates a ranged attack for the interface, the possible-order generator and
// the computer opponent without resolving it: picks the rules by the defender
// and reads the combat object's expected losses. Keeps no state of its own.
#pragma once

#include "components/DefenceEnums.h"
#include "gamerules/RangedCombat.h"

#include <cstdint>

namespace components
{
class RangedWeaponComponent;
struct DraftEntity;
} // namespace components
namespace staticmodel
{
class Hex;
}
namespace state
{
class ReplayRecords;
}

namespace gamerules
{

class CombatFactory
{
public:
    CombatFactory(const staticmodel::Mod& mod, state::EntityManager& entities, logic::EntityInfo& entityInfo,
        logic::PositionInfo& positions, logic::CombatInfo& combat);
    CombatFactory(const CombatFactory&) = delete;
    CombatFactory& operator=(const CombatFactory&) = delete;

    RangedRules chooseRules(uint32_t defender) const { return chooseRangedRules(entities_, mod_, defender); }

    // The defender's expected losses when the attacker fires from where it stands.
    // noLossChance is written only by the rules that know it (1 for the tank-era
    // rules) and left as the caller set it otherwise. carrier (the attacker or the
    // attached child holding the weapon), weaponIndex and fireTeamContext serve
    // the space-era and fire-team rules.
    float evaluateRangedAttack(uint32_t attacker, uint32_t carrier, uint32_t defender,
        const staticmodel::World& world, const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex,
        float& noLossChance, const state::ReplayRecords* fireTeamContext) const;

    // The same for the computer opponent's plans: from attackerHex (null: off the
    // map), in a formation, with replacement components. Judged by the same
    // rules as the resolution, so a defender with only an AncientDefence
    // component is valued as the shot will be resolved.
    float evaluateRangedAttackForAI(uint32_t attacker, uint32_t carrier, uint32_t defender,
        const staticmodel::Hex* attackerHex, const staticmodel::World& world,
        const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex,
        components::NapoleonicFormation formation, const components::RangedWeaponComponent* replacementWeapon,
        bool hypothetical, const components::DraftEntity* replacements, float& noLossChance,
        const state::ReplayRecords* fireTeamContext) const;

private:
    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    logic::EntityInfo& entityInfo_;
    logic::PositionInfo& positions_;
    logic::CombatInfo& combat_;
};

} // namespace gamerules
