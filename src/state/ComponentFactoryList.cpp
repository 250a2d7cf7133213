#include "state/ComponentFactoryList.h"

#include "state/EntityFactory.h"

namespace state
{

ComponentFactoryList::ComponentFactoryList(
    EntityFactory& entityFactory, staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod)
    : rangedWeapon_(weapons, mod)
    , closeWeapon_(weapons)
    , projectile_(weapons)
{
    entityFactory.registerFactory(quality_);

    // Weapons, defences, hit points and the script's state, in type order.
    entityFactory.registerFactory(rangedWeapon_);
    entityFactory.registerFactory(closeWeapon_);
    entityFactory.registerFactory(hitPoints_);
    entityFactory.registerFactory(projectile_);
    entityFactory.registerFactory(script_);
    entityFactory.registerFactory(tankDefence_);
    entityFactory.registerFactory(napoleonicDefence_);
    entityFactory.registerFactory(spaceDefence_);
    entityFactory.registerFactory(inventory_);
    entityFactory.registerFactory(ancientDefence_);
    entityFactory.registerFactory(airSupport_);
    entityFactory.registerFactory(electronicWarfare_);
}

} // namespace state
