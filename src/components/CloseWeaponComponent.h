// An entity's close-combat weapon, whether it has made a close attack (it then
// may not morph, force-march, move or fire), and its close-combat strength.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace staticmodel
{
class CloseWeaponSpec;
}

namespace components
{

class CloseWeaponComponent : public TableComponent<CloseWeaponComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::CloseWeapon;

    // equals: every field, attacked and strength included: a saved game must keep
    // whatever differs from the blueprint (kFields).
    // w, a, st, at, ws: what is saved and compared.
    static const FieldTable<CloseWeaponComponent> kFields;

    // Not owned; null when the JSON named none.
    const staticmodel::CloseWeaponSpec* weaponSpec = nullptr;
    bool attacked = false;
    int32_t ws = 0;
    int32_t strength = 1;
    int32_t at = 1;
};

} // namespace components
