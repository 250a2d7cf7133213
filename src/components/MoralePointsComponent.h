// A unit's morale points now and at most, and whether it rallied this turn.
#pragma once

#include "components/TableComponent.h"

#include <cstdint>

namespace components
{

class MoralePointsComponent : public TableComponent<MoralePointsComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::MoralePoints;

    // c, f, r: what is saved and compared.
    static const FieldTable<MoralePointsComponent> kFields;

    uint32_t current = 0;
    uint32_t full = 0;
    // Set by a rally or the morale rule, cleared at the end of each turn; saved as "r".
    bool rallied = false;
};

} // namespace components
