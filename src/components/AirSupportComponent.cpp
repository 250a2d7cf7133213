#include "components/AirSupportComponent.h"

namespace components
{

std::unique_ptr<Component> AirSupportComponent::clone() const
{
    return std::make_unique<AirSupportComponent>(*this);
}

bool AirSupportComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const AirSupportComponent&>(other);
    return availability == o.availability && rc == o.rc && hasAttacked == o.hasAttacked;
}

} // namespace components
