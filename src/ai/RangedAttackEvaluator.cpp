/*
 * Wraps the combat factory's evaluation in a callable that turns a hex index into a hex of the
 * world.
 */
#include "ai/RangedAttackEvaluator.h"

#include "gamerules/CombatFactory.h"
#include "staticmodel/World.h"

namespace ai
{

AICache::RangedAttackEvaluator makeRangedAttackEvaluator(
    gamerules::CombatFactory& combatFactory, const staticmodel::World& world)
{
    // Both objects are captured by reference, so they must outlive every copy of the evaluator.
    return
        [&combatFactory, &world](uint32_t attacker, components::NapoleonicFormation formation, uint32_t enemy,
            int32_t firingHex, const staticmodel::RangedWeaponSpec& weapon, uint32_t weaponIndex) {
            float noLossChance = 1.0f;
            return combatFactory.evaluateRangedAttackForAI(attacker, attacker, enemy, world.getHex(firingHex),
                world, weapon, weaponIndex, formation, nullptr, true, nullptr, noLossChance, nullptr);
        };
}

} // namespace ai
