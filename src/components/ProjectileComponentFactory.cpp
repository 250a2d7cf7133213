#include "components/ProjectileComponentFactory.h"

#include "staticmodel/WeaponSpecManager.h"

#include <string>

namespace components
{

ProjectileComponentFactory::ProjectileComponentFactory(staticmodel::WeaponSpecManager& weapons)
    : weapons_(weapons)
{
}

Stored ProjectileComponentFactory::readField(
    const Field<ProjectileComponent>&, ProjectileComponent& projectile, const TokenValue& value)
{
    // Only the weapon ("w") is read here, from a text.
    if (value.token != Token::String)
        return Stored::NotTaken;
    // A weapon that cannot be loaded leaves none; the projectile system reports it.
    projectile.weaponSpec = weapons_.getRangedWeaponSpec(std::string(value.text));
    return Stored::Taken;
}

} // namespace components
