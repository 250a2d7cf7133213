#include "components/VictoryPointsComponent.h"

namespace components
{

std::unique_ptr<Component> VictoryPointsComponent::clone() const
{
    return std::make_unique<VictoryPointsComponent>(*this);
}

bool VictoryPointsComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const VictoryPointsComponent&>(other);
    return value == o.value && mergedValue == o.mergedValue && mergedCount == o.mergedCount
        && armyPoints == o.armyPoints;
}

} // namespace components
