#include "components/AIComponent.h"

namespace components
{

std::unique_ptr<Component> AIComponent::clone() const
{
    return std::make_unique<AIComponent>(*this);
}

bool AIComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const AIComponent&>(other);
    return stance == o.stance && destinationArea == o.destinationArea && avoidArea == o.avoidArea
        && destinationPriority == o.destinationPriority;
}

} // namespace components
