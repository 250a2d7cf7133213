// How an entity moves: its current velocity and acceleration, which the move
// system advances each step, and their upper bounds, all in hex-grid units.
#pragma once

#include "components/Component.h"
#include "components/FieldTable.h"
#include "t2d/utils/Geometry.h"

namespace components
{

class MoveComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Move;

    // The maxima for a mod whose physics ground scale is groundScale.
    explicit MoveComponent(float groundScale);

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every saved field, bit for bit (kFields).
    bool equals(const Component& other) const override;

    // a, v, ms, ma: what is saved and compared; the factory reads and writes
    // the maxima, in ground units.
    static const FieldTable<MoveComponent> kFields;

    t2d::utils::Vec3 velocity;
    t2d::utils::Vec3 acceleration;
    float maxSpeed;
    float maxAcceleration;
};

} // namespace components
