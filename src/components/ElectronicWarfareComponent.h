// The electronic-warfare strength an entity gives its side while it stands on
// the map.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class ElectronicWarfareComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::ElectronicWarfare;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field (kFields).
    bool equals(const Component& other) const override;

    // e: what is saved and compared.
    static const FieldTable<ElectronicWarfareComponent> kFields;

    int32_t strength = 1;
};

} // namespace components
