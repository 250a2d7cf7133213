// The modern test mod of tests/fixtures/mods/modern (fire-team combat with
// suppression and caution) copied into a fresh folder, with the simulation's
// graph built over it and a generated open map loaded. Units are made
// component by component; weapons come from the mod's files.
#pragma once

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/ModernCombat.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "support/FixtureMap.h"
#include "support/FixtureMod.h"
#include "support/NapoleonicMod.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace testsupport
{

class ModernMod : public FixtureMod
{
public:
    // era: replaces the mod's era when not empty.
    explicit ModernMod(const std::string& era = "")
        : FixtureMod("modern", withEra(era))
    {
    }

private:
    static Change withEra(const std::string& era)
    {
        if (era.empty())
            return {};
        return [era](const std::filesystem::path& folder) {
            const std::filesystem::path modPath = folder / "data" / "mod.json";
            std::string text = readFile(modPath);
            const std::string modern = "\"era\": \"Modern\"";
            const size_t at = text.find(modern);
            if (at == std::string::npos)
                throw std::runtime_error("the modern test mod names no era");
            text.replace(at, modern.size(), "\"era\": \"" + era + "\"");
            writeFile(modPath, text);
        };
    }
};

// The mod's graph over a generated map (open ground; extras as for the
// Napoleonic maps), with helpers that build fire teams and vehicles.
class ModernBattlefield : public FixtureMap<ModernMod>
{
public:
    explicit ModernBattlefield(int columns = 14, int rows = 14, const std::map<int, HexExtras>& extras = {},
        const std::string& era = "")
        : FixtureMap(columns, napoleonicWorldJson(columns, rows, extras), era)
    {
    }

    gamerules::ModernRules rules()
    {
        return { world(), entities, graph.combatInfo, graph.positionInfo, graph.mod, graph.entityInfo,
            &graph.replaySystem };
    }
    gamerules::ModernDice dice()
    {
        return { graph.eventManager, graph.die, &graph.gameLog, &graph.replaySystem };
    }

    const staticmodel::RangedWeaponSpec* weapon(const char* name)
    {
        const staticmodel::RangedWeaponSpec* spec = graph.weaponSpecs.getRangedWeaponSpec(name);
        EXPECT_NE(spec, nullptr) << name;
        return spec;
    }

    // A unit of a side facing +x with an Average Quality, a name, a strength,
    // a SpaceDefence and one weapon of base skill 5.
    components::SpaceDefenceComponent& unit(
        uint32_t id, uint32_t side, int32_t hexIndex, int32_t strength, const char* weaponName)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        place(id, hexIndex);
        add<components::AllegianceComponent>(id).side = side;
        auto& facing = add<components::FacingComponent>(id);
        facing.x = 1.0f;
        facing.y = 0.0f;
        auto& points = add<components::HitPointsComponent>(id);
        points.current = points.full = strength;
        points.zoc = true;
        add<components::QualityComponent>(id).quality = components::TroopQuality::Average;
        add<components::SelectableComponent>(id).name = "Unit " + std::to_string(id);
        if (weaponName) {
            auto& ranged = add<components::RangedWeaponComponent>(id);
            components::RangedWeaponLink link;
            link.weaponSpec = weapon(weaponName);
            ranged.links.push_back(link);
            ranged.bs = 5;
        }
        return add<components::SpaceDefenceComponent>(id);
    }
    // An infantry team with save value is.
    components::SpaceDefenceComponent& infantry(uint32_t id, uint32_t side, int32_t hexIndex,
        int32_t strength, const char* weaponName, int32_t save = 2)
    {
        auto& defence = unit(id, side, hexIndex, strength, weaponName);
        defence.is = save;
        return defence;
    }
    // A single-bodied armoured vehicle with front, flank and rear armour.
    components::SpaceDefenceComponent& vehicle(uint32_t id, uint32_t side, int32_t hexIndex, int32_t strength,
        const char* weaponName, float front, float flank, float rear)
    {
        auto& defence = unit(id, side, hexIndex, strength, weaponName);
        defence.armoured = true;
        defence.uhp = true;
        defence.frontArmour = front;
        defence.flankArmour = flank;
        defence.rearArmour = rear;
        return defence;
    }
    components::RangedWeaponLink& link(uint32_t id, size_t index = 0)
    {
        return entities.get<components::RangedWeaponComponent>(id)->links.at(index);
    }
};

} // namespace testsupport
