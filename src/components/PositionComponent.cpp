#include "components/PositionComponent.h"

namespace components
{

std::unique_ptr<Component> PositionComponent::clone() const
{
    return std::make_unique<PositionComponent>(*this);
}

bool PositionComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const PositionComponent&>(other);
    return x == o.x && y == o.y && z == o.z;
}

void PositionComponent::setElements(const std::array<float, 3>& values)
{
    x = values[0];
    y = values[1];
    z = values[2];
}

} // namespace components
