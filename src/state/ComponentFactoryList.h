// The component factories of the game, one per component type built so far,
// each built with its collaborators and registered with the entity factory.
// The composition root builds one list before anything is read; it lives for
// the whole run.
#pragma once

#include "components/AirSupportComponentFactory.h"
#include "components/AncientDefenceComponentFactory.h"
#include "components/CloseWeaponComponentFactory.h"
#include "components/ElectronicWarfareComponentFactory.h"
#include "components/HitPointsComponentFactory.h"
#include "components/InventoryComponentFactory.h"
#include "components/NapoleonicDefenceComponentFactory.h"
#include "components/ProjectileComponentFactory.h"
#include "components/QualityComponentFactory.h"
#include "components/RangedWeaponComponentFactory.h"
#include "components/ScriptComponentFactory.h"
#include "components/SpaceDefenceComponentFactory.h"
#include "components/TankDefenceComponentFactory.h"

namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace state
{

class EntityFactory;

class ComponentFactoryList
{
public:
    // Builds every factory and registers it with entityFactory.
    ComponentFactoryList(
        EntityFactory& entityFactory, staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod);
    ComponentFactoryList(const ComponentFactoryList&) = delete;
    ComponentFactoryList& operator=(const ComponentFactoryList&) = delete;

private:
    // Status.
    components::QualityComponentFactory quality_;

    // Weapons, defences, hit points and the script's state.
    components::RangedWeaponComponentFactory rangedWeapon_;
    components::CloseWeaponComponentFactory closeWeapon_;
    components::HitPointsComponentFactory hitPoints_;
    components::ProjectileComponentFactory projectile_;
    components::ScriptComponentFactory script_;
    components::TankDefenceComponentFactory tankDefence_;
    components::NapoleonicDefenceComponentFactory napoleonicDefence_;
    components::SpaceDefenceComponentFactory spaceDefence_;
    components::InventoryComponentFactory inventory_;
    components::AncientDefenceComponentFactory ancientDefence_;
    components::AirSupportComponentFactory airSupport_;
    components::ElectronicWarfareComponentFactory electronicWarfare_;
};

} // namespace state
