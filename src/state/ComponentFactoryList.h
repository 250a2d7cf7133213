// The component factories of the game, one per component type built so far,
// each built with its collaborators and registered with the entity factory in
// component-type order. The composition root builds one list before anything
// is read; it lives for the whole run. A new component type adds its factory
// as a member here and one registration in the constructor, at its type's place.
#pragma once

#include "components/ActionPointsComponentFactory.h"
#include "components/AirSupportComponentFactory.h"
#include "components/AllegianceComponentFactory.h"
#include "components/AncientDefenceComponentFactory.h"
#include "components/BuffComponentFactory.h"
#include "components/ChildLinksComponentFactory.h"
#include "components/CloseWeaponComponentFactory.h"
#include "components/ControlPointComponentFactory.h"
#include "components/CoreForceComponentFactory.h"
#include "components/DeploymentComponentFactory.h"
#include "components/ElectronicWarfareComponentFactory.h"
#include "components/EmittersComponentFactory.h"
#include "components/HitPointsComponentFactory.h"
#include "components/InventoryComponentFactory.h"
#include "components/ModelDrawComponentFactory.h"
#include "components/MoralePointsComponentFactory.h"
#include "components/MorphableComponentFactory.h"
#include "components/NapoleonicDefenceComponentFactory.h"
#include "components/ObjectiveComponentFactory.h"
#include "components/ParentLinkComponentFactory.h"
#include "components/ProjectileComponentFactory.h"
#include "components/QualityComponentFactory.h"
#include "components/RangedWeaponComponentFactory.h"
#include "components/RemnantComponentFactory.h"
#include "components/ScenarioPointsComponentFactory.h"
#include "components/ScriptComponentFactory.h"
#include "components/SelectableComponentFactory.h"
#include "components/SideComponentFactory.h"
#include "components/SoundComponentFactory.h"
#include "components/SpaceDefenceComponentFactory.h"
#include "components/StaticDrawComponentFactory.h"
#include "components/SymbolDrawComponentFactory.h"
#include "components/TankDefenceComponentFactory.h"
#include "components/TurnCounterComponentFactory.h"
#include "components/VictoryPointsComponentFactory.h"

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

namespace net
{
class Client;
}

namespace state
{

class EntityFactory;

// What the factories read while they build components.
struct ComponentFactoryCollaborators {
    staticmodel::WeaponSpecManager& weapons;
    const staticmodel::Mod& mod;
    FormationLayoutManager& formationLayouts;
    const staticmodel::TransporterSpecManager& transporterSpecs;
    staticmodel::ModelSpecManager& models;
    art::ModelResourceManager& modelResources;
    net::Client& client;
};

class ComponentFactoryList
{
public:
    // Builds every factory and registers it with entityFactory.
    ComponentFactoryList(EntityFactory& entityFactory, const ComponentFactoryCollaborators& with);
    ComponentFactoryList(const ComponentFactoryList&) = delete;
    ComponentFactoryList& operator=(const ComponentFactoryList&) = delete;

private:
    components::ModelDrawComponentFactory modelDraw_;
    components::SideComponentFactory side_;
    components::AllegianceComponentFactory allegiance_;
    components::TurnCounterComponentFactory turnCounter_;
    components::RangedWeaponComponentFactory rangedWeapon_;
    components::CloseWeaponComponentFactory closeWeapon_;
    components::HitPointsComponentFactory hitPoints_;
    components::ProjectileComponentFactory projectile_;
    components::ScriptComponentFactory script_;
    components::ObjectiveComponentFactory objective_;
    components::VictoryPointsComponentFactory victoryPoints_;
    components::SelectableComponentFactory selectable_;
    components::ControlPointComponentFactory controlPoint_;
    components::TankDefenceComponentFactory tankDefence_;
    components::QualityComponentFactory quality_;
    components::StaticDrawComponentFactory staticDraw_;
    components::ChildLinksComponentFactory childLinks_;
    components::ParentLinkComponentFactory parentLink_;
    components::MorphableComponentFactory morphable_;
    components::EmittersComponentFactory emitters_;
    components::SoundComponentFactory sound_;
    components::RemnantComponentFactory remnant_;
    components::NapoleonicDefenceComponentFactory napoleonicDefence_;
    components::SpaceDefenceComponentFactory spaceDefence_;
    components::BuffComponentFactory buff_;
    components::CoreForceComponentFactory coreForce_;
    components::ActionPointsComponentFactory actionPoints_;
    components::MoralePointsComponentFactory moralePoints_;
    components::ScenarioPointsComponentFactory scenarioPoints_;
    components::InventoryComponentFactory inventory_;
    components::AncientDefenceComponentFactory ancientDefence_;
    components::DeploymentComponentFactory deployment_;
    components::AirSupportComponentFactory airSupport_;
    components::SymbolDrawComponentFactory symbolDraw_;
    components::ElectronicWarfareComponentFactory electronicWarfare_;
};

} // namespace state
