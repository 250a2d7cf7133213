// The component factories of the game, one per component type, each built
// with its collaborators and registered with the entity factory in
// component-type order. The composition root builds one list before anything
// is read; it lives for the whole run. The members and their registrations
// follow TESSEL_COMPONENT_TYPES; a new type adds its factory's include here and
// its collaborators, if any, to the constructor.
#pragma once

#include "components/LookupComponentFactories.h"
#include "components/MobilityComponentFactory.h"
#include "components/MoveComponentFactory.h"
#include "components/TableComponentFactories.h"
#include "gamerules/tables/MovementAbilities.h"
#include "state/ModelDrawComponentFactory.h"
#include "state/RangedWeaponComponentFactory.h"
#include "state/SideComponentFactory.h"
#include "state/TurnCounterComponentFactory.h"

namespace staticmodel
{
class Mod;
class ModelSpecManager;
class TransporterSpecManager;
class WeaponSpecManager;
} // namespace staticmodel

namespace art
{
class ModelResourceManager;
}

class FormationLayoutManager;

namespace behaviours
{
class BehaviourTreeSource;
}
namespace orders
{
class OrderCodec;
}

namespace state
{

class ChallengeStatus;
class EntityFactory;

// What the factories read while they build components.
struct ComponentFactoryCollaborators {
    staticmodel::WeaponSpecManager& weapons;
    const staticmodel::Mod& mod;
    FormationLayoutManager& formationLayouts;
    const staticmodel::TransporterSpecManager& transporterSpecs;
    staticmodel::ModelSpecManager& models;
    art::ModelResourceManager& modelResources;
    // Land, Air and Sea, for Mobility; the trees for BehaviourTree.
    gamerules::MovementAbilities movementAbilities;
    behaviours::BehaviourTreeSource& behaviourTrees;
    // An order a tree has not taken up yet, for BehaviourTree.
    const orders::OrderCodec& orderCodec;
    // The open challenge, for Side and TurnCounter.
    ChallengeStatus& challenge;
};

class ComponentFactoryList
{
public:
    // Builds every factory and registers it with entityFactory.
    ComponentFactoryList(EntityFactory& entityFactory, const ComponentFactoryCollaborators& with);
    ComponentFactoryList(const ComponentFactoryList&) = delete;
    ComponentFactoryList& operator=(const ComponentFactoryList&) = delete;

private:
#define TESSEL_COMPONENT_FACTORY_MEMBER(Type, Factory, member)                                               \
    components::Factory##ComponentFactory member##_;
    TESSEL_COMPONENT_TYPES(TESSEL_COMPONENT_FACTORY_MEMBER)
#undef TESSEL_COMPONENT_FACTORY_MEMBER
};

} // namespace state
