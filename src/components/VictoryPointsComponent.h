// A unit's victory points (what its side loses with it), those of the units
// merged into it, and its army points.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class VictoryPointsComponent : public TableComponent<VictoryPointsComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::VictoryPoints;

    // equals: the four fields, exactly (kFields).
    // v, mv, mc, ap: what is saved and compared.
    static const FieldTable<VictoryPointsComponent> kFields;

    float value = 0;
    float mergedValue = 0;
    uint32_t mergedCount = 0;
    float armyPoints = 0;
};

} // namespace components
