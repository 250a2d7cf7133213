/*
 * Builds the component factories from the collaborators passed in, then registers them one by one
 * with the entity factory.
 */
#include "state/ComponentFactoryList.h"

#include "state/EntityFactory.h"
#include "staticmodel/Mod.h"

namespace state
{

ComponentFactoryList::ComponentFactoryList(
    EntityFactory& entityFactory, const ComponentFactoryCollaborators& with)
    : modelDraw_(with.models, with.modelResources)
    , move_(with.mod)
    , side_(with.mod.getSideSpecList(), with.challenge)
    , allegiance_(with.mod.getSideSpecList())
    , behaviourTree_(with.behaviourTrees, with.orderCodec)
    , mobility_(with.movementAbilities)
    , obstruction_(with.mod.getInterpenetrationTypeList())
    , turnCounter_(with.challenge)
    , rangedWeapon_(with.weapons, with.mod)
    , closeWeapon_(with.weapons)
    , projectile_(with.weapons)
    , childLinks_(with.formationLayouts, with.transporterSpecs)
{
#define TESSEL_REGISTER_COMPONENT_FACTORY(Type, Factory, member) entityFactory.registerFactory(member##_);
    // The entity factory keeps only the addresses of these members, so this list must outlive
    // every use of them through it.
    TESSEL_COMPONENT_TYPES(TESSEL_REGISTER_COMPONENT_FACTORY)
#undef TESSEL_REGISTER_COMPONENT_FACTORY
}

} // namespace state
