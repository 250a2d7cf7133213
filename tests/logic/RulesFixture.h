// The sample mod's object graph over a generated flat map, with short helpers that
// build units component by component and weapons from a few keys: what the combat,
// entity and movement queries are asked about in their tests.
#pragma once

#include "components/PositionComponent.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "support/MapHelpers.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace testsupport
{

class RulesFixture : public MapHelpers<RulesFixture>
{
public:
    explicit RulesFixture(int columns = 12, int rows = 12, const std::map<int, std::string>& extras = {})
        : MapHelpers(columns)
    {
        graph.loadWorld(graph.worldBuilder.build(flatWorldJson(columns, rows, extras).c_str(), "flat.json"));
        EXPECT_NE(graph.getWorld(), nullptr);
    }

    uint32_t unit(uint32_t id)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        return id;
    }
    // At the hex's centre, z above its ground. z is added even when 0, so a
    // ground of -0 stands at +0.
    void place(uint32_t id, int32_t hexIndex, float z = 0.0f) { placeAbove(id, hexIndex, z); }

    // A ranged weapon with attacks, a projectile and the given extra keys.
    const staticmodel::RangedWeaponSpec* rangedWeapon(const std::string& name, const std::string& extra = "")
    {
        const std::string json = R"({"displayname": ")" + name
            + R"(", "projectile": "bullet", "attacks": [{"byrange": [0.5, 0.3]}])"
            + (extra.empty() ? "" : ", " + extra) + "}";
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        ranged_.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(document, name, false));
        return ranged_.back().get();
    }
    const staticmodel::CloseWeaponSpec* closeWeapon(const std::string& name, const std::string& extra = "")
    {
        const std::string json
            = R"({"closecombat": true, "strength": 1)" + (extra.empty() ? "" : ", " + extra) + "}";
        rapidjson::Document document;
        document.Parse(json.c_str());
        EXPECT_FALSE(document.HasParseError()) << json;
        close_.push_back(std::make_unique<staticmodel::CloseWeaponSpec>(document, name, "", name));
        return close_.back().get();
    }

    SampleModFactories sample { binaryDir().string() + "/" };
    app::SimulationObjects& graph = sample.graph;
    state::EntityManager& entities = graph.entityManager;

private:
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> ranged_;
    std::vector<std::unique_ptr<staticmodel::CloseWeaponSpec>> close_;
};

} // namespace testsupport
