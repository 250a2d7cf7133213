#include "components/FacingComponent.h"

namespace components
{

std::unique_ptr<Component> FacingComponent::clone() const
{
    return std::make_unique<FacingComponent>(*this);
}

bool FacingComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const FacingComponent&>(other);
    return x == o.x && y == o.y;
}

void FacingComponent::setElements(const std::array<float, 2>& values)
{
    x = values[0];
    y = values[1];
}

} // namespace components
