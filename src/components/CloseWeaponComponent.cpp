#include "components/CloseWeaponComponent.h"

namespace components
{

std::unique_ptr<Component> CloseWeaponComponent::clone() const
{
    return std::make_unique<CloseWeaponComponent>(*this);
}

bool CloseWeaponComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const CloseWeaponComponent&>(other);
    return weaponSpec == o.weaponSpec && attacked == o.attacked && ws == o.ws && strength == o.strength
        && at == o.at;
}

} // namespace components
