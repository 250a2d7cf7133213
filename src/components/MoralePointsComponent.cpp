#include "components/MoralePointsComponent.h"

namespace components
{

std::unique_ptr<Component> MoralePointsComponent::clone() const
{
    return std::make_unique<MoralePointsComponent>(*this);
}

bool MoralePointsComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const MoralePointsComponent&>(other);
    return current == o.current && full == o.full;
}

} // namespace components
