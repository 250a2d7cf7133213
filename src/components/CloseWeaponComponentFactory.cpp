#include "components/CloseWeaponComponentFactory.h"

#include "staticmodel/WeaponSpecManager.h"

#include <string>

namespace components
{

CloseWeaponComponentFactory::CloseWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

Stored CloseWeaponComponentFactory::readField(
    const Field<CloseWeaponComponent>&, CloseWeaponComponent& close, const TokenValue& value)
{
    // Only the weapon ("w") is read here, from a text.
    close.weaponSpec = weapons_.getCloseWeaponSpec(std::string(value.text));
    return close.weaponSpec ? Stored::Taken : Stored::Invalid;
}

} // namespace components
