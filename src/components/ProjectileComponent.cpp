#include "components/ProjectileComponent.h"

namespace components
{

std::unique_ptr<Component> ProjectileComponent::clone() const
{
    return std::make_unique<ProjectileComponent>(*this);
}

bool ProjectileComponent::equals(const Component&) const
{
    return false;
}

} // namespace components
