// An air-support unit: how readily it arrives from off the map, the countdown
// before it may, and whether it has attacked.
#pragma once

#include "components/Component.h"
#include "components/DefenceEnums.h"

#include <cstdint>

namespace components
{

class AirSupportComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::AirSupport;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field (kFields).
    bool equals(const Component& other) const override;

    // f, rc, da: what is saved and compared.
    static const FieldTable<AirSupportComponent> kFields;

    // A number read from JSON is kept as it is, also outside the names.
    AirSupportAvailability availability = AirSupportAvailability::Dedicated;
    // The unit can arrive only while this is 0 or less.
    int32_t rc = 0;
    bool hasAttacked = false;
};

} // namespace components
