// Which way an entity faces, as a 2-D vector in map coordinates.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"

#include <array>

namespace components
{

class FacingComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Facing;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field, bit for bit (kFields).
    bool equals(const Component& other) const override;

    // x, y: the array's elements, in order.
    static const FieldTable<FacingComponent> kFields;

    // x, y: the order of the JSON array.
    std::array<float, 2> elements() const { return { x, y }; }
    void setElements(const std::array<float, 2>& values);

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace components
