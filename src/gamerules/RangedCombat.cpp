/*
 * Holds the parts of ranged fire that do not belong to one rule set: a neutral follow-up factor,
 * the choice of rules from the defender's components, and the rounding of losses to whole points.
 */
#include "gamerules/RangedCombat.h"

#include "components/AncientDefenceComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/tables/Die.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

#include <cmath>

namespace gamerules
{

float RangedCombat::getFollowUpFactor(state::EntityManager&, const staticmodel::Mod&, logic::CombatInfo&,
    logic::PositionInfo&, const staticmodel::World&, const staticmodel::RangedWeaponSpec&,
    logic::EntityInfo&) const
{
    return 1.0f;
}

RangedRules chooseRangedRules(
    const state::EntityManager& entities, const staticmodel::Mod& mod, uint32_t defender)
{
    // The first match wins, so a defender with several defence components is judged by the
    // earliest one tested.
    if (entities.peek<components::TankDefenceComponent>(defender))
        return RangedRules::Tank;
    if (entities.peek<components::NapoleonicDefenceComponent>(defender)
        || entities.peek<components::AncientDefenceComponent>(defender))
        return RangedRules::Napoleonic;
    if (entities.peek<components::SpaceDefenceComponent>(defender))
        return mod.fireTeamCombat() ? RangedRules::FireTeam : RangedRules::Space;
    return RangedRules::None;
}

bool isLossSmoothingDisabled(const state::EntityManager& entities)
{
    // Smoothing stays on without a turn counter; when there are several, just the first in the
    // container is read.
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return false;
    return static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get())
        ->disableLossSmoothing;
}

int32_t smoothLosses(int32_t rolled, float expected, bool smoothingDisabled, Die& die)
{
    // Returning here draws nothing, so the switch also shifts every later roll of the same die.
    if (smoothingDisabled)
        return rolled;
    const float u = static_cast<float>(die.uniform());
    const float m = (expected + static_cast<float>(rolled)) * 0.5f;
    // With expected 2.5 and rolled 4, m is 3.25: a draw below 0.25 gives 4, otherwise 3.
    const float whole = std::floor(m);
    return static_cast<int32_t>(whole) + (m - whole > u ? 1 : 0);
}

} // namespace gamerules
