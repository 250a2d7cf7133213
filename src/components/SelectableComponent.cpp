#include "components/SelectableComponent.h"

namespace components
{

std::unique_ptr<Component> SelectableComponent::clone() const
{
    return std::make_unique<SelectableComponent>(*this);
}

bool SelectableComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const SelectableComponent&>(other);
    return name == o.name && help == o.help;
}

} // namespace components
