// Crossroads started with the shipped HUD and side 0 at this device, with the weapons of
// tests/fixtures/unitpanels/weapons.json and units made to carry them: the test bed of the
// selected-unit panels and the weapon lists.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/ui/Widget.h"
#include "gameui/InGameUI.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/TestSupport.h"
#include "wincontrollers/MapOverlayController.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace testsupport
{

class UnitPanelsBed
{
public:
    UnitPanelsBed()
    {
        h.sim.playerManager.setLocalPlayerId(0);
        started = h.start(sessiontest::kCrossroads);
        weaponText = readFile(fixturePath("unitpanels/weapons.json"));
        weaponDoc.Parse(weaponText.c_str());
        for (auto it = weaponDoc.MemberBegin(); it != weaponDoc.MemberEnd(); ++it) {
            const std::string name = it->name.GetString();
            weapons[name] = std::make_unique<staticmodel::RangedWeaponSpec>(it->value, name, true);
        }
        rapidjson::Document empty;
        empty.Parse("{\"helpicon\": \"help-bayonet\"}");
        meleeDefault = std::make_unique<staticmodel::CloseWeaponSpec>(empty, "melee-default", "", "Melee");
        bayonet = std::make_unique<staticmodel::CloseWeaponSpec>(empty, "bayonet", "", "Bayonets");
    }

    engine::ui::Widget* root() const
    {
        auto* overlay = h.windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay ? overlay->getRootNode() : nullptr;
    }

    const staticmodel::RangedWeaponSpec* weapon(const std::string& name) const
    {
        const auto found = weapons.find(name);
        EXPECT_NE(found, weapons.end()) << name;
        return found == weapons.end() ? nullptr : found->second.get();
    }

    // A unit of the side with these ranged weapons (one link each) and close weapon.
    uint32_t makeUnit(uint32_t side, const std::vector<std::string>& ranged,
        const staticmodel::CloseWeaponSpec* close = nullptr, const components::Blueprint* blueprint = nullptr)
    {
        state::EntityManager& entities = h.sim.entityManager;
        // Below the automatic ids, which the hub's signed ids cannot name.
        const uint32_t id = nextId++;
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScriptSpawn));
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities.addComponent(std::move(allegiance), id);
        if (!ranged.empty()) {
            auto weaponsComponent = std::make_unique<components::RangedWeaponComponent>();
            for (const std::string& name : ranged) {
                components::RangedWeaponLink link;
                link.weaponSpec = weapon(name);
                weaponsComponent->links.push_back(link);
            }
            entities.addComponent(std::move(weaponsComponent), id);
        }
        if (close) {
            auto closeWeapon = std::make_unique<components::CloseWeaponComponent>();
            closeWeapon->weaponSpec = close;
            entities.addComponent(std::move(closeWeapon), id);
        }
        if (blueprint)
            entities.setBlueprint(id, blueprint);
        return id;
    }

    // The first unit of the side made from the blueprint.
    uint32_t findUnit(const std::string& blueprint, uint32_t side) const
    {
        for (const auto& [id, component] :
            h.sim.entityManager.getComponents(components::ComponentType::Allegiance)) {
            const components::Blueprint* made = h.sim.entityManager.getBlueprint(id);
            if (made && made->getName() == blueprint
                && static_cast<const components::AllegianceComponent&>(*component).side == side)
                return id;
        }
        ADD_FAILURE() << "no " << blueprint << " of side " << side;
        return 0;
    }

    // First, so that they outlive the game.
    std::string weaponText;
    rapidjson::Document weaponDoc;
    std::map<std::string, std::unique_ptr<staticmodel::RangedWeaponSpec>> weapons;
    std::unique_ptr<staticmodel::CloseWeaponSpec> meleeDefault;
    std::unique_ptr<staticmodel::CloseWeaponSpec> bayonet;
    // Last, so that the game goes before the weapons its units point at.
    sessiontest::SessionHarness h { binaryDir().string() + "/", { (binaryDir() / "cs").string() + "/" } };
    bool started = false;
    uint32_t nextId = 90000;
};

} // namespace testsupport
