// The component factories of the game, one per component type, each built
// with its collaborators and registered with the entity factory in
// component-type order. The composition root builds one list before anything
// is read; it lives for the whole run. A new component type adds its factory
// as a member here and one registration in the constructor, at its type's place.
#pragma once

#include "components/AIComponentFactory.h"
#include "components/ActionPointsComponentFactory.h"
#include "components/AirSupportComponentFactory.h"
#include "components/AllegianceComponentFactory.h"
#include "components/AncientDefenceComponentFactory.h"
#include "components/BehaviourTreeComponentFactory.h"
#include "components/BridgeComponentFactory.h"
#include "components/BuffComponentFactory.h"
#include "components/CameraComponentFactory.h"
#include "components/ChildLinksComponentFactory.h"
#include "components/CloseWeaponComponentFactory.h"
#include "components/ControlPointComponentFactory.h"
#include "components/CoreForceComponentFactory.h"
#include "components/CoverComponentFactory.h"
#include "components/DeploymentComponentFactory.h"
#include "components/ElectronicWarfareComponentFactory.h"
#include "components/EmittersComponentFactory.h"
#include "components/FacingComponentFactory.h"
#include "components/HitPointsComponentFactory.h"
#include "components/InventoryComponentFactory.h"
#include "components/MobilityComponentFactory.h"
#include "components/ModelDrawComponentFactory.h"
#include "components/MoralePointsComponentFactory.h"
#include "components/MorphableComponentFactory.h"
#include "components/MoveComponentFactory.h"
#include "components/NapoleonicDefenceComponentFactory.h"
#include "components/ObjectiveComponentFactory.h"
#include "components/ObstructionComponentFactory.h"
#include "components/ParentLinkComponentFactory.h"
#include "components/PlanComponentFactory.h"
#include "components/PositionComponentFactory.h"
#include "components/ProjectileComponentFactory.h"
#include "components/QualityComponentFactory.h"
#include "components/RangedWeaponComponentFactory.h"
#include "components/RemnantComponentFactory.h"
#include "components/ScenarioPointsComponentFactory.h"
#include "components/ScriptComponentFactory.h"
#include "components/SelectableComponentFactory.h"
#include "components/SideComponentFactory.h"
#include "components/SightBlockComponentFactory.h"
#include "components/SoundComponentFactory.h"
#include "components/SpaceDefenceComponentFactory.h"
#include "components/StaticDrawComponentFactory.h"
#include "components/SymbolDrawComponentFactory.h"
#include "components/TankDefenceComponentFactory.h"
#include "components/TurnCounterComponentFactory.h"
#include "components/VictoryPointsComponentFactory.h"
#include "components/VisionComponentFactory.h"
#include "gamerules/MovementAbility.h"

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
class BehaviourTreeLibrary;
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
    behaviours::BehaviourTreeLibrary& behaviourTrees;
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
    components::PositionComponentFactory position_;
    components::FacingComponentFactory facing_;
    components::ModelDrawComponentFactory modelDraw_;
    components::MoveComponentFactory move_;
    components::SideComponentFactory side_;
    components::AllegianceComponentFactory allegiance_;
    components::BehaviourTreeComponentFactory behaviourTree_;
    components::MobilityComponentFactory mobility_;
    components::ObstructionComponentFactory obstruction_;
    components::TurnCounterComponentFactory turnCounter_;
    components::RangedWeaponComponentFactory rangedWeapon_;
    components::CloseWeaponComponentFactory closeWeapon_;
    components::HitPointsComponentFactory hitPoints_;
    components::ProjectileComponentFactory projectile_;
    components::SightBlockComponentFactory sightBlock_;
    components::ScriptComponentFactory script_;
    components::CameraComponentFactory camera_;
    components::ObjectiveComponentFactory objective_;
    components::VictoryPointsComponentFactory victoryPoints_;
    components::SelectableComponentFactory selectable_;
    components::ControlPointComponentFactory controlPoint_;
    components::VisionComponentFactory vision_;
    components::TankDefenceComponentFactory tankDefence_;
    components::QualityComponentFactory quality_;
    components::StaticDrawComponentFactory staticDraw_;
    components::CoverComponentFactory cover_;
    components::ChildLinksComponentFactory childLinks_;
    components::ParentLinkComponentFactory parentLink_;
    components::MorphableComponentFactory morphable_;
    components::BridgeComponentFactory bridge_;
    components::EmittersComponentFactory emitters_;
    components::SoundComponentFactory sound_;
    components::RemnantComponentFactory remnant_;
    components::NapoleonicDefenceComponentFactory napoleonicDefence_;
    components::SpaceDefenceComponentFactory spaceDefence_;
    components::BuffComponentFactory buff_;
    components::AIComponentFactory ai_;
    components::CoreForceComponentFactory coreForce_;
    components::ActionPointsComponentFactory actionPoints_;
    components::MoralePointsComponentFactory moralePoints_;
    components::ScenarioPointsComponentFactory scenarioPoints_;
    components::DeploymentComponentFactory deployment_;
    components::InventoryComponentFactory inventory_;
    components::AncientDefenceComponentFactory ancientDefence_;
    components::AirSupportComponentFactory airSupport_;
    components::SymbolDrawComponentFactory symbolDraw_;
    components::ElectronicWarfareComponentFactory electronicWarfare_;
    components::PlanComponentFactory plan_;
};

} // namespace state
