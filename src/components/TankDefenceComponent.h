// The armour of a unit under the tank-era rules: whether hits use the armoured
// effects, front and flank armour, and which attacks from the flank count.
#pragma once

#include "components/Component.h"
#include "components/DefenceEnums.h"

namespace components
{

class TankDefenceComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::TankDefence;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field (kFields), tr included: a saved game must keep whatever
    // differs from the blueprint.
    bool equals(const Component& other) const override;

    // a, fr, fl, tr, afa: what is saved and compared.
    static const FieldTable<TankDefenceComponent> kFields;

    bool armoured = false;
    bool tr = false;
    float frontArmour = 0.0f;
    float flankArmour = 0.0f;
    AffectedByFlankAttacks affectedByFlankAttacks = AffectedByFlankAttacks::All;
};

} // namespace components
