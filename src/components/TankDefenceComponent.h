// The armour of a unit under the tank-era rules: whether hits use the armoured
// effects, front and flank armour, and which attacks from the flank count.
#pragma once

#include "components/TableComponent.h"
#include "components/DefenceEnums.h"

namespace components
{

class TankDefenceComponent : public TableComponent<TankDefenceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::TankDefence;

    // equals: every saved field (kFields), tr included: a saved game must keep whatever
    // differs from the blueprint.
    // a, fr, fl, tr, afa: what is saved and compared.
    static const FieldTable<TankDefenceComponent> kFields;

    bool armoured = false;
    bool tr = false;
    float frontArmour = 0.0f;
    float flankArmour = 0.0f;
    AffectedByFlankAttacks affectedByFlankAttacks = AffectedByFlankAttacks::All;
};

} // namespace components
