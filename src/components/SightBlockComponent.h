// Whether and how much an entity blocks sight; the ranged-attack rules read the value.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components
{

class SightBlockComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::SightBlock;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The value, as saved (kFields).
    bool equals(const Component& other) const override;

    // The value, saved bare as an unsigned number.
    static const FieldTable<SightBlockComponent> kFields;

    int32_t value = 0;
};

} // namespace components
