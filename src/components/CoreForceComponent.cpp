#include "components/CoreForceComponent.h"

namespace components
{

std::unique_ptr<Component> CoreForceComponent::clone() const
{
    return std::make_unique<CoreForceComponent>(*this);
}

bool CoreForceComponent::equals(const Component& other) const
{
    return name == static_cast<const CoreForceComponent&>(other).name;
}

} // namespace components
