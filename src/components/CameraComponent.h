// Marks the camera of a side: the entity with Camera, Position and Allegiance
// of that side, whose position the camera controller reads and moves as the
// view's centre.
#pragma once

#include "components/Component.h"

namespace components
{

class CameraComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Camera;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The value, bit for bit (kFields).
    bool equals(const Component& other) const override;

    // The value, saved bare.
    static const FieldTable<CameraComponent> kFields;

    float value = 0.0f;
};

} // namespace components
