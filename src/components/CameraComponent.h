// Marks the camera of a side: the entity with Camera, Position and Allegiance
// of that side, whose position the camera controller reads and moves as the
// view's centre.
#pragma once

#include "components/TableComponent.h"

namespace components
{

class CameraComponent : public TableComponent<CameraComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Camera;

    // equals: the value, bit for bit (kFields).
    // The value, saved bare.
    static const FieldTable<CameraComponent> kFields;

    float value = 0.0f;
};

} // namespace components
