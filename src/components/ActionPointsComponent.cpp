#include "components/ActionPointsComponent.h"

namespace components
{

std::unique_ptr<Component> ActionPointsComponent::clone() const
{
    return std::make_unique<ActionPointsComponent>(*this);
}

bool ActionPointsComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const ActionPointsComponent&>(other);
    return points == o.points && basePoints == o.basePoints && side == o.side
        && basePointsDeduction == o.basePointsDeduction && scenarioPoints == o.scenarioPoints && spt == o.spt;
}

} // namespace components
