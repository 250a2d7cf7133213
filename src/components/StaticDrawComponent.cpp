#include "components/StaticDrawComponent.h"

namespace components
{

std::unique_ptr<Component> StaticDrawComponent::clone() const
{
    return std::make_unique<StaticDrawComponent>(*this);
}

bool StaticDrawComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const StaticDrawComponent&>(other);
    return bottomImage == o.bottomImage && middleImage == o.middleImage && topImage == o.topImage
        && hidden == o.hidden;
}

} // namespace components
