#include "logic/CombatInfo.h"

#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"

namespace logic
{

CombatInfo::CombatInfo(state::EntityManager& entities, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, PositionInfo& positions)
    : entities_(entities)
    , blueprints_(blueprints)
    , mod_(mod)
    , positions_(positions)
{
}

bool CombatInfo::hasAirBombWeapon(uint32_t entity) const
{
    const auto* weapons = entities_.get<components::RangedWeaponComponent>(entity);
    if (!weapons)
        return false;
    for (const components::RangedWeaponLink& link : weapons->links)
        if (link.weaponSpec && link.weaponSpec->isAirBomb())
            return true;
    return false;
}

} // namespace logic
