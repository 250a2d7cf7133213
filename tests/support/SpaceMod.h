// The space-era test mod of tests/fixtures/mods/space copied into a fresh
// folder, with the simulation's graph built over it and a flat map loaded.
// Units are made component by component; weapons come from the mod's files.
#pragma once

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "support/FixtureMap.h"
#include "support/FixtureMod.h"
#include "support/GeneratedWorlds.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>

namespace testsupport
{

// columns x rows of open ground; secondary: hex index -> secondary terrain type.
inline std::string spaceWorldJson(int columns, int rows, const std::map<int, int>& secondary)
{
    std::map<int, std::string> extras;
    for (const auto& [hex, type] : secondary)
        extras[hex] = "\"t2\": " + std::to_string(type);
    return flatWorldJson(columns, rows, extras);
}

class SpaceMod : public FixtureMod
{
public:
    SpaceMod()
        : FixtureMod("space")
    {
    }
};

// A side's infantry or vehicle as the space rules read it.
struct SpaceUnit {
    uint32_t side = 1;
    int32_t hex = 0;
    int32_t models = 5;
    bool armoured = false;
    // Infantry: toughness, armour save ("fr") and invulnerable save.
    int32_t toughness = 4;
    float save = 0;
    int32_t invulnerable = 0;
    // Vehicles: front, flank and rear armour.
    float front = 0;
    float flank = 0;
    float rear = 0;
    bool singleModel = false;
    bool superHeavy = false;
    // "" for none.
    std::string ranged;
    int32_t ballisticSkill = 4;
    std::string close;
    int32_t weaponSkill = 0;
    int32_t closeStrength = 1;
    int32_t closeAttacks = 1;
};

// The mod's graph over a generated map, with helpers that build units.
class SpaceRules : public FixtureMap<SpaceMod>
{
public:
    explicit SpaceRules(int columns = 12, int rows = 12, const std::map<int, int>& secondary = {})
        : FixtureMap(columns, spaceWorldJson(columns, rows, secondary))
    {
    }

    // A side entity; a computer side when it has a difficulty.
    void side(uint32_t id, const components::AIDifficulty* computer = nullptr)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        auto& record = add<components::SideComponent>(id);
        if (computer) {
            record.aiDifficulty = *computer;
            computerSides_[id] = static_cast<uint32_t>(*computer);
        }
        graph.playerManager.setPlayers(computerSides_, {}, "");
    }

    // A unit facing +x.
    uint32_t unit(uint32_t id, const SpaceUnit& spec)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        place(id, spec.hex);
        add<components::AllegianceComponent>(id).side = spec.side;
        auto& facing = add<components::FacingComponent>(id);
        facing.x = 1.0f;
        facing.y = 0.0f;
        auto& points = add<components::HitPointsComponent>(id);
        points.current = spec.models;
        auto& defence = add<components::SpaceDefenceComponent>(id);
        defence.armoured = spec.armoured;
        defence.t = spec.toughness;
        defence.frontArmour = spec.armoured ? spec.front : spec.save;
        defence.flankArmour = spec.flank;
        defence.rearArmour = spec.rear;
        defence.is = spec.invulnerable;
        defence.uhp = spec.singleModel;
        defence.sh = spec.superHeavy;
        if (!spec.ranged.empty()) {
            auto& ranged = add<components::RangedWeaponComponent>(id);
            ranged.bs = spec.ballisticSkill;
            components::RangedWeaponLink link;
            link.weaponSpec = graph.weaponSpecs.getRangedWeaponSpec(spec.ranged);
            EXPECT_NE(link.weaponSpec, nullptr) << spec.ranged;
            ranged.links.push_back(link);
        }
        if (!spec.close.empty()) {
            auto& close = add<components::CloseWeaponComponent>(id);
            close.weaponSpec = graph.weaponSpecs.getCloseWeaponSpec(spec.close);
            EXPECT_NE(close.weaponSpec, nullptr) << spec.close;
            close.ws = spec.weaponSkill;
            close.strength = spec.closeStrength;
            close.at = spec.closeAttacks;
        }
        return id;
    }

private:
    std::map<uint32_t, uint32_t> computerSides_;
};

} // namespace testsupport
