// A unit's scenario points: one value that scenario scripts count.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class ScenarioPointsComponent : public TableComponent<ScenarioPointsComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::ScenarioPoints;

    // equals: the value (kFields).
    // v: what is saved and compared.
    static const FieldTable<ScenarioPointsComponent> kFields;

    uint32_t value = 0;
};

} // namespace components
