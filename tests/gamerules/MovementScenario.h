// The "movement" scenario of tests/fixtures/movement: its mod (interpenetration
// types for infantry, cavalry, vehicles, ships and aircraft, walls and streams
// that cost to cross, woods, marsh and impassable secondary terrain), optionally
// changed by one of the fixture's mod-*.json files, under the simulation's graph,
// and its 16 x 12 map (".": open, "+": side terrain, "w"/"W": light/dense woods,
// "m": marsh, "#": impassable woods, "X": impassable ground, "~": water, digits:
// elevation):
//
//   0 . . . . . . . . . . . ~ ~ ~ ~ ~    row 2: a road from column 0 to 6, through woods
//   1  . . . . . . . . . . . ~ ~ ~ ~ ~   row 4: a paved road from column 0 to 4
//   2 + + w w w w + . . . . ~ ~ ~ ~ ~    (2, 5): a stream on its east side
//   3  . m . W . . . . # X . ~ ~ ~ ~ ~   row 6: a trail from column 0 to 4, through woods
//   4 + + + + + . . . . . . ~ ~ ~ ~ ~    (7, 8): a farm wall on its west side
//   5  . . + . . . . . . . . ~ ~ . . ~   (13..14, 5..6): an island
//   6 + w w w w . . . . . . ~ ~ . . ~    (3, 9): water, for a bridge
//   7  . . . . . . . . . . . ~ ~ ~ ~ ~   area "ridge": column 5
//   8 . . . . . . . + . . . ~ ~ ~ ~ ~
//   9  . . . ~ . . . 1 1 . . ~ ~ ~ ~ ~
//  10 . . . . . . . 1 2 1 . ~ ~ ~ ~ ~
//  11  . . . . . . . . 1 . . ~ ~ ~ ~ ~
//
// Tests may load other worlds over the same mod.
#pragma once

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "engine/Math.h"
#include "gamerules/HexPathQuery.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/World.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>

namespace testsupport
{

class MovementScenario
{
public:
    static constexpr int32_t kColumns = 16;
    static constexpr int32_t kRows = 12;

    // variant: "" for the mod as it is, else a fixture such as "mod-hills-end-movement.json".
    explicit MovementScenario(const std::string& variant = "")
        : headless_(prepare(folder_, variant))
    {
        if (!headless_.isModLoaded())
            throw std::runtime_error("the movement mod did not load");
        load(readFile(fixturePath("movement/world.json")));
    }
    ~MovementScenario() { graph().unloadWorld(); }
    MovementScenario(const MovementScenario&) = delete;
    MovementScenario& operator=(const MovementScenario&) = delete;

    // Replaces the map (and drops every entity); sides 1 and 2 are made anew.
    void load(const std::string& worldJson)
    {
        graph().loadWorld(graph().worldBuilder.build(worldJson.c_str(), "world.json"));
        ASSERT_NE(graph().getWorld(), nullptr);
        for (uint32_t side : { 1u, 2u }) {
            ASSERT_TRUE(entities().createEntity(side, state::SpawnType::ScenarioStart));
            auto record = std::make_unique<components::SideComponent>();
            record->visibility.assign(static_cast<size_t>(world().getHexCount()), false);
            entities().addComponent(std::move(record), side);
        }
    }

    static int32_t hex(int32_t column, int32_t row) { return row * kColumns + column; }
    app::SimulationObjects& graph() { return headless_.objects(); }
    const staticmodel::World& world() { return *graph().getWorld(); }
    state::EntityManager& entities() { return graph().entityManager; }
    const staticmodel::Hex& at(int32_t hexIndex)
    {
        const staticmodel::Hex* found = world().getHex(hexIndex);
        if (!found)
            throw std::out_of_range("no hex " + std::to_string(hexIndex));
        return *found;
    }
    int32_t neighbour(int32_t hexIndex, int direction)
    {
        const staticmodel::Hex* next = at(hexIndex).getNeighbour(direction);
        return next ? next->getIndex() : -1;
    }

    const staticmodel::InterpenetrationType* type(const std::string& name)
    {
        const auto* found = graph().mod.getInterpenetrationTypeList().get(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    gamerules::SideTerrainTypes sideTerrains()
    {
        return gamerules::sideTerrainTypesOf(graph().mod.getHexSideTerrainList());
    }

    // A unit of the side on the hex, with hit points and, given a type name, an obstruction of that type.
    uint32_t unit(uint32_t id, uint32_t side, int32_t hexIndex, const std::string& typeName = "")
    {
        EXPECT_TRUE(entities().createEntity(id, state::SpawnType::ScenarioStart));
        const engine::Vec2 centre = at(hexIndex).getPosition();
        entities().addComponent(
            std::make_unique<components::PositionComponent>(centre.x, centre.y, 0.0f), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities().addComponent(std::move(allegiance), id);
        auto hitPoints = std::make_unique<components::HitPointsComponent>();
        hitPoints->current = 3;
        entities().addComponent(std::move(hitPoints), id);
        if (!typeName.empty()) {
            auto obstruction = std::make_unique<components::ObstructionComponent>();
            obstruction->interpenetrationType = type(typeName);
            entities().addComponent(std::move(obstruction), id);
        }
        return id;
    }
    void see(uint32_t side, int32_t hexIndex)
    {
        entities().get<components::SideComponent>(side)->visibility[static_cast<size_t>(hexIndex)] = true;
    }
    gamerules::MoverRecord mover(uint32_t side, const std::string& typeName)
    {
        gamerules::MoverRecord record;
        record.side = side;
        record.sideRecord = entities().get<components::SideComponent>(side);
        record.interpenetrationType = typeName.empty() ? nullptr : type(typeName);
        return record;
    }

private:
    // Writes the mod into the folder; the folder's path for the graph.
    static std::string prepare(const TempDir& folder, const std::string& variant)
    {
        rapidjson::Document mod;
        mod.Parse(readFile(fixturePath("movement/mod.json")).c_str());
        if (mod.HasParseError())
            throw std::runtime_error("movement/mod.json does not parse");
        if (!variant.empty()) {
            rapidjson::Document patch(&mod.GetAllocator());
            patch.Parse(readFile(fixturePath("movement/" + variant)).c_str());
            if (patch.HasParseError())
                throw std::runtime_error(variant + " does not parse");
            setMembers(mod, patch);
        }
        writeFile(folder.path() / "data" / "mod.json", jsonText(mod));
        // The mod reads its terrain sheets while it loads.
        std::filesystem::create_directory_symlink(binaryDir() / "art", folder.path() / "art");
        return folder.str() + "/";
    }

    TempDir folder_;
    app::HeadlessSimulation headless_;
};

} // namespace testsupport
