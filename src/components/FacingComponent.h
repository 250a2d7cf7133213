// Which way an entity faces, as a 2-D vector in map coordinates.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <array>

namespace components
{

class FacingComponent : public TableComponent<FacingComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Facing;

    // x, y: the array's elements, in order.
    static const FieldTable<FacingComponent> kFields;

    // x, y: the order of the JSON array.
    std::array<float, 2> elements() const { return { x, y }; }
    void setElements(const std::array<float, 2>& values);

    float x = 0.0f;
    float y = 0.0f;
};

} // namespace components
