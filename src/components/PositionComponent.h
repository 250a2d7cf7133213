// Where an entity is: x and y in hex-grid units, z its height. The position
// index finds the entity's hex from x and y.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <array>

namespace components
{

class PositionComponent : public TableComponent<PositionComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Position;

    PositionComponent() = default;
    PositionComponent(float x_, float y_, float z_)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }

    // x, y, z: the array's elements, in order.
    static const FieldTable<PositionComponent> kFields;

    // x, y, z: the order of the JSON array.
    std::array<float, 3> elements() const { return { x, y, z }; }
    void setElements(const std::array<float, 3>& values);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace components
