#include "components/ParentLinkComponent.h"

namespace components
{

std::unique_ptr<Component> ParentLinkComponent::clone() const
{
    return std::make_unique<ParentLinkComponent>(*this);
}

bool ParentLinkComponent::equals(const Component& other) const
{
    return parent == static_cast<const ParentLinkComponent&>(other).parent;
}

} // namespace components
