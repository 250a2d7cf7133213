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
    , behaviourTree_(with.behaviourTrees, with.mod)
    , mobility_(with.movementAbilities)
    , obstruction_(with.mod.getInterpenetrationTypeList())
    , turnCounter_(with.challenge)
    , rangedWeapon_(with.weapons, with.mod)
    , closeWeapon_(with.weapons)
    , projectile_(with.weapons)
    , childLinks_(with.formationLayouts, with.transporterSpecs)
{
    // Type order decides only the order of the factory list; Inventory and
    // AncientDefence go before Deployment.
    entityFactory.registerFactory(position_);
    entityFactory.registerFactory(facing_);
    entityFactory.registerFactory(modelDraw_);
    entityFactory.registerFactory(move_);
    entityFactory.registerFactory(side_);
    entityFactory.registerFactory(allegiance_);
    entityFactory.registerFactory(behaviourTree_);
    entityFactory.registerFactory(mobility_);
    entityFactory.registerFactory(obstruction_);
    entityFactory.registerFactory(turnCounter_);
    entityFactory.registerFactory(rangedWeapon_);
    entityFactory.registerFactory(closeWeapon_);
    entityFactory.registerFactory(hitPoints_);
    entityFactory.registerFactory(projectile_);
    entityFactory.registerFactory(sightBlock_);
    entityFactory.registerFactory(script_);
    entityFactory.registerFactory(camera_);
    entityFactory.registerFactory(objective_);
    entityFactory.registerFactory(victoryPoints_);
    entityFactory.registerFactory(selectable_);
    entityFactory.registerFactory(controlPoint_);
    entityFactory.registerFactory(vision_);
    entityFactory.registerFactory(tankDefence_);
    entityFactory.registerFactory(quality_);
    entityFactory.registerFactory(staticDraw_);
    entityFactory.registerFactory(cover_);
    entityFactory.registerFactory(childLinks_);
    entityFactory.registerFactory(parentLink_);
    entityFactory.registerFactory(morphable_);
    entityFactory.registerFactory(bridge_);
    entityFactory.registerFactory(emitters_);
    entityFactory.registerFactory(sound_);
    entityFactory.registerFactory(remnant_);
    entityFactory.registerFactory(napoleonicDefence_);
    entityFactory.registerFactory(spaceDefence_);
    entityFactory.registerFactory(buff_);
    entityFactory.registerFactory(ai_);
    entityFactory.registerFactory(coreForce_);
    entityFactory.registerFactory(actionPoints_);
    entityFactory.registerFactory(moralePoints_);
    entityFactory.registerFactory(scenarioPoints_);
    entityFactory.registerFactory(inventory_);
    entityFactory.registerFactory(ancientDefence_);
    entityFactory.registerFactory(deployment_);
    entityFactory.registerFactory(airSupport_);
    entityFactory.registerFactory(symbolDraw_);
    entityFactory.registerFactory(electronicWarfare_);
    entityFactory.registerFactory(plan_);
}

} // namespace state
