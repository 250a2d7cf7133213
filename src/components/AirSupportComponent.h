// An air-support unit: how readily it arrives from off the map, the countdown
// before it may, and whether it has attacked.
#pragma once

#include "components/TableComponent.h"
#include "components/DefenceEnums.h"

#include <cstdint>

namespace components
{

class AirSupportComponent : public TableComponent<AirSupportComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::AirSupport;

    // f, rc, da: what is saved and compared.
    static const FieldTable<AirSupportComponent> kFields;

    // A number read from JSON is kept as it is, also outside the names.
    AirSupportAvailability availability = AirSupportAvailability::Dedicated;
    // The unit can arrive only while this is 0 or less.
    int32_t rc = 0;
    bool hasAttacked = false;
};

} // namespace components
