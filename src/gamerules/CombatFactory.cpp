/*
 * Values a ranged attack by building the combat object of the rules that fit the defender and
 * reading its result. Both evaluations follow the same path: chooseRules picks a case, the
 * constructor receives the factory's shared references, and the result and the chance of no loss
 * are read before the local object goes away. The first judges the attacker where it stands, the
 * second a planned hex, formation or equipment. A new kind of rules needs a case in both switches,
 * or it falls to the default and counts as zero.
 */
#include "gamerules/CombatFactory.h"

#include "gamerules/ModernCombat.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gamerules/TankCombat.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Mod.h"

namespace gamerules
{

// Only references are kept, so the mod, the entities and the info objects must outlive the
// factory.
CombatFactory::CombatFactory(const staticmodel::Mod& mod, state::EntityManager& entities,
    logic::EntityInfo& entityInfo, logic::PositionInfo& positions, logic::CombatInfo& combat)
    : mod_(mod)
    , entities_(entities)
    , entityInfo_(entityInfo)
    , positions_(positions)
    , combat_(combat)
{
}

float CombatFactory::evaluateRangedAttack(uint32_t attacker, uint32_t carrier, uint32_t defender,
    const staticmodel::World& world, const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex,
    float& noLossChance, const state::ReplayRecords* fireTeamContext) const
{
    // The defender alone selects the rules; the attacker and its weapon have no say in the choice.
    switch (chooseRules(defender)) {
    case RangedRules::FireTeam: {
        const ModernRules rules { world, entities_, combat_, positions_, mod_, entityInfo_, fireTeamContext };
        // The weapon is found by carrier and index here, and the weapon argument is not used; the
        // Tank and Napoleonic cases do the reverse.
        const ModernCombat combat(
            attacker, carrier, defender, static_cast<int32_t>(weaponIndex), rules, AmmoMode::CheckInventory);
        noLossChance = combat.getNoLossChance();
        return combat.getResult();
    }
    case RangedRules::Tank: {
        const TankCombat combat(attacker, defender, weapon, mod_, world, entities_,
            positions_.getHex(attacker), mod_.getTankModifiers(), combat_, positions_, false, nullptr);
        // The Tank case sets a fixed 1 instead of asking the combat object, so this value says
        // nothing about the expected losses returned beside it.
        noLossChance = 1.0f;
        return combat.getResult();
    }
    case RangedRules::Napoleonic: {
        const NapoleonicCombat combat(
            attacker, defender, weapon, world, entities_, mod_, combat_, positions_);
        noLossChance = 1.0f;
        return combat.getResult();
    }
    case RangedRules::Space: {
        const SpaceCombat combat(attacker, carrier, defender, static_cast<int32_t>(weaponIndex), world,
            entities_, combat_, positions_, mod_);
        noLossChance = combat.getNoLossChance();
        return combat.getResult();
    }
    default:
        // A target no era's rules defend is valued at nothing.
        return 0.0f;
    }
}

// Each planning argument reaches only some of the rules: formation goes to the Napoleonic case,
// replacementWeapon to FireTeam and Space, hypothetical and replacements to Tank. The attacker's
// hex goes to all four.
float CombatFactory::evaluateRangedAttackForAI(uint32_t attacker, uint32_t carrier, uint32_t defender,
    const staticmodel::Hex* attackerHex, const staticmodel::World& world,
    const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex,
    components::NapoleonicFormation formation, const components::RangedWeaponComponent* replacementWeapon,
    bool hypothetical, const components::DraftEntity* replacements, float& noLossChance,
    const state::ReplayRecords* fireTeamContext) const
{
    switch (chooseRules(defender)) {
    case RangedRules::FireTeam: {
        const ModernRules rules { world, entities_, combat_, positions_, mod_, entityInfo_, fireTeamContext };
        const ModernCombat combat(attacker, carrier, defender, static_cast<int32_t>(weaponIndex), rules,
            attackerHex, replacementWeapon, AmmoMode::CheckInventory);
        noLossChance = combat.getNoLossChance();
        return combat.getResult();
    }
    case RangedRules::Tank: {
        // Takes attackerHex where the plain evaluation looks up the current hex, and passes on the
        // caller's flag and replacements instead of false and null.
        const TankCombat combat(attacker, defender, weapon, mod_, world, entities_, attackerHex,
            mod_.getTankModifiers(), combat_, positions_, hypothetical, replacements);
        noLossChance = 1.0f;
        return combat.getResult();
    }
    case RangedRules::Napoleonic: {
        // From the planned hex, at the defender where it stands, in the planned formation.
        const NapoleonicCombat combat(attacker, defender, weapon, world, entities_, attackerHex,
            positions_.getHex(defender), mod_, combat_, positions_, formation, true);
        noLossChance = 1.0f;
        return combat.getResult();
    }
    case RangedRules::Space: {
        const SpaceCombat combat(attacker, carrier, defender, static_cast<int32_t>(weaponIndex), world,
            entities_, attackerHex, combat_, positions_, mod_, replacementWeapon);
        noLossChance = combat.getNoLossChance();
        return combat.getResult();
    }
    default:
        // noLossChance is not written on this path, so the caller must set it before the call.
        return 0.0f;
    }
}

} // namespace gamerules
