#include "components/CameraComponent.h"

namespace components
{

std::unique_ptr<Component> CameraComponent::clone() const
{
    return std::make_unique<CameraComponent>(*this);
}

bool CameraComponent::equals(const Component& other) const
{
    return value == static_cast<const CameraComponent&>(other).value;
}

} // namespace components
