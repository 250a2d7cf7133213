#include "components/MoveComponent.h"

namespace components
{

namespace
{
bool same(const engine::Vec3& a, const engine::Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
} // namespace

MoveComponent::MoveComponent(float groundScale)
    // The default top speed is divided in double precision, the acceleration in float.
    : maxSpeed(static_cast<float>(1.66666666666667 / static_cast<double>(groundScale)))
    , maxAcceleration(4.0f / groundScale)
{
}

std::unique_ptr<Component> MoveComponent::clone() const
{
    return std::make_unique<MoveComponent>(*this);
}

bool MoveComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MoveComponent&>(other);
    return same(velocity, o.velocity) && same(acceleration, o.acceleration) && maxSpeed == o.maxSpeed
        && maxAcceleration == o.maxAcceleration;
}

} // namespace components
