// The computer player's value of a ranged attack, as the combat factory judges
// it for a plan: from the hex the unit would fire from, in the formation it
// would be in, without the die.
#pragma once

#include "ai/AICache.h"

namespace gamerules
{
class CombatFactory;
}

namespace ai
{

// An evaluator for AICache::setRangedAttackEvaluator over the loaded world.
AICache::RangedAttackEvaluator makeRangedAttackEvaluator(
    gamerules::CombatFactory& combatFactory, const staticmodel::World& world);

} // namespace ai
