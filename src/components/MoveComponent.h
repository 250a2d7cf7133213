// How an entity moves: its current velocity and acceleration, which the move
// system advances each step, and their upper bounds, all in hex-grid units.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "t2d/utils/Geometry.h"

namespace components
{

class MoveComponent : public TableComponent<MoveComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Move;

    // The maxima for a mod whose physics ground scale is groundScale.
    explicit MoveComponent(float groundScale);

    // a, v, ms, ma: what is saved and compared; the factory reads and writes
    // the maxima, in ground units.
    static const FieldTable<MoveComponent> kFields;

    t2d::utils::Vec3 velocity;
    t2d::utils::Vec3 acceleration;
    float maxSpeed;
    float maxAcceleration;
};

} // namespace components
