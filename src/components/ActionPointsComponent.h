// A side's action points: what it has now, what it gets per turn and what is
// deducted from that, and its scenario points.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class ActionPointsComponent : public TableComponent<ActionPointsComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ActionPoints;

    // s, p, i, l, sp, spt: what is saved and compared.
    static const FieldTable<ActionPointsComponent> kFields;

    int32_t points = 0;
    int32_t basePoints = 0;
    int32_t side = 0;
    int32_t basePointsDeduction = 0;
    int32_t scenarioPoints = 0;
    // Kept and written back with the component.
    int32_t spt = 0;
};

} // namespace components
