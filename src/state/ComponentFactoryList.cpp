#include "state/ComponentFactoryList.h"

#include "state/EntityFactory.h"

namespace state
{

ComponentFactoryList::ComponentFactoryList(
    EntityFactory& entityFactory, const ComponentFactoryCollaborators& with)
    : modelDraw_(with.models, with.modelResources)
    , rangedWeapon_(with.weapons, with.mod)
    , closeWeapon_(with.weapons)
    , projectile_(with.weapons)
    , childLinks_(with.formationLayouts, with.transporterSpecs)
{
    // Type order decides only the order of the factory list; Inventory and
    // AncientDefence go before Deployment.
    entityFactory.registerFactory(modelDraw_);
    entityFactory.registerFactory(rangedWeapon_);
    entityFactory.registerFactory(closeWeapon_);
    entityFactory.registerFactory(hitPoints_);
    entityFactory.registerFactory(projectile_);
    entityFactory.registerFactory(script_);
    entityFactory.registerFactory(selectable_);
    entityFactory.registerFactory(tankDefence_);
    entityFactory.registerFactory(quality_);
    entityFactory.registerFactory(staticDraw_);
    entityFactory.registerFactory(childLinks_);
    entityFactory.registerFactory(parentLink_);
    entityFactory.registerFactory(morphable_);
    entityFactory.registerFactory(emitters_);
    entityFactory.registerFactory(sound_);
    entityFactory.registerFactory(remnant_);
    entityFactory.registerFactory(napoleonicDefence_);
    entityFactory.registerFactory(spaceDefence_);
    entityFactory.registerFactory(inventory_);
    entityFactory.registerFactory(ancientDefence_);
    entityFactory.registerFactory(airSupport_);
    entityFactory.registerFactory(symbolDraw_);
    entityFactory.registerFactory(electronicWarfare_);
}

} // namespace state
