// The protection of a unit under the modern and space rules: armour on three
// sides, plain and against HEAT weapons, the HEAT protection kind, and the
// flags and values the combat, path-finding and anti-aircraft rules read.
#pragma once

#include "components/TableComponent.h"
#include "components/DefenceEnums.h"

#include <cstdint>

namespace components
{

class SpaceDefenceComponent : public TableComponent<SpaceDefenceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::SpaceDefence;

    // equals: every field, tr and uhp included: a saved game must keep whatever differs
    // from the blueprint (kFields).
    // a, fr, fl, re, ah, frh, flh, reh, tr, t, uhp, is, sh, r, ot, d, oaa: what
    // is saved and compared.
    static const FieldTable<SpaceDefenceComponent> kFields;

    bool armoured = false;
    bool tr = false;
    float frontArmour = 0.0f;
    float flankArmour = 0.0f;
    float rearArmour = 0.0f;
    ArmourHeat armourHeat = ArmourHeat::None;
    float frontHeatArmour = 0.0f;
    float flankHeatArmour = 0.0f;
    float rearHeatArmour = 0.0f;
    int32_t t = 0;
    // The hit points belong to one body rather than counting its elements.
    bool uhp = false;
    int32_t is = 0;
    bool sh = false;
    bool r = false;
    bool openTopped = false;
    bool drone = false;
    bool oaa = false;
};

} // namespace components
