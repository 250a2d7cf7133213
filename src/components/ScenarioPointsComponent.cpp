#include "components/ScenarioPointsComponent.h"

namespace components
{

std::unique_ptr<Component> ScenarioPointsComponent::clone() const
{
    return std::make_unique<ScenarioPointsComponent>(*this);
}

bool ScenarioPointsComponent::equals(const Component& other) const
{
    return value == static_cast<const ScenarioPointsComponent&>(other).value;
}

} // namespace components
