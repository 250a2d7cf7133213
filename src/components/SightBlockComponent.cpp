#include "components/SightBlockComponent.h"

namespace components
{

std::unique_ptr<Component> SightBlockComponent::clone() const
{
    return std::make_unique<SightBlockComponent>(*this);
}

bool SightBlockComponent::equals(const Component& other) const
{
    return value == static_cast<const SightBlockComponent&>(other).value;
}

} // namespace components
