#include "components/InventoryComponent.h"

namespace components
{

std::unique_ptr<Component> InventoryComponent::clone() const
{
    return std::make_unique<InventoryComponent>(*this);
}

bool InventoryComponent::equals(const Component& other) const
{
    return ammunition == static_cast<const InventoryComponent&>(other).ammunition;
}

} // namespace components
