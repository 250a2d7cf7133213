#include "components/BridgeComponent.h"

namespace components
{

std::unique_ptr<Component> BridgeComponent::clone() const
{
    return std::make_unique<BridgeComponent>(*this);
}

bool BridgeComponent::equals(const Component& other) const
{
    return direction == static_cast<const BridgeComponent&>(other).direction;
}

} // namespace components
