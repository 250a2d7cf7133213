/*
 * Marks every candidate as wanted (-1) and then takes the mark back (0) from moves whose
 * destination holds a minefield. Minefields are found as entities with a close weapon whose spec
 * says so, looked up through the position index for each destination.
 */
#include "ai/AvoidEnteringMinefields.h"

#include "ai/PlanStepSupport.h"
#include "components/CloseWeaponComponent.h"
#include "components/ComponentType.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"

#include <algorithm>

namespace ai
{

AvoidEnteringMinefields::AvoidEnteringMinefields(
    state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

void AvoidEnteringMinefields::score(const Candidates& candidates, std::vector<float>& scores, uint32_t entity,
    uint32_t, const staticmodel::World&)
{
    const int32_t own = positions_.getHexIndex(entity);
    // A unit that is on no hex leaves the scores untouched.
    if (own < 0)
        return;
    std::vector<uint32_t> armed;
    for (size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = -1.0f;
        const int32_t destination = candidates[i] ? moveDestination(*candidates[i]) : -1;
        // Orders that go nowhere stay wanted, so a unit already standing in a minefield may remain
        // there.
        if (destination < 0 || destination == own)
            continue;
        armed.clear();
        positions_.getEntitiesInHexIndex(
            destination, components::componentMask(components::ComponentType::CloseWeapon), armed);
        // No side is compared, so a unit's own minefields count too.
        const bool mined = std::any_of(armed.begin(), armed.end(), [this](uint32_t id) {
            const auto* weapon = entities_.peek<components::CloseWeaponComponent>(id);
            return weapon && weapon->weaponSpec && weapon->weaponSpec->isMinefield();
        });
        if (mined)
            scores[i] = 0.0f;
    }
}

} // namespace ai
