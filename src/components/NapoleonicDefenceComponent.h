// A unit under the Napoleonic rules: its troop type, its current formation,
// the flags the ranged and close-combat rules read, and which attacks from
// the flank count.
#pragma once

#include "components/TableComponent.h"
#include "components/DefenceEnums.h"
#include "staticmodel/NapoleonicTroop.h"

namespace components
{

class NapoleonicDefenceComponent : public TableComponent<NapoleonicDefenceComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::NapoleonicDefence;

    // tt, f, tr, tc, afa: what is saved and compared.
    static const FieldTable<NapoleonicDefenceComponent> kFields;

    staticmodel::NapoleonicTroopType troopType = staticmodel::NapoleonicTroopType::Infantry;
    NapoleonicFormation formation = NapoleonicFormation::Line;
    bool tr = false;
    bool tc = false;
    AffectedByFlankAttacks affectedByFlankAttacks = AffectedByFlankAttacks::All;
};

} // namespace components
