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

class RulesFixture
{
public:
    explicit RulesFixture(int columns = 12, int rows = 12, const std::map<int, std::string>& extras = {})
        : columns_(columns)
    {
        graph.loadWorld(graph.worldBuilder.build(flatWorldJson(columns, rows, extras).c_str(), "flat.json"));
        EXPECT_NE(graph.getWorld(), nullptr);
    }

    int32_t hex(int32_t column, int32_t row) const { return row * columns_ + column; }
    const staticmodel::World& world() const { return *graph.getWorld(); }
    const staticmodel::Hex* hexAt(int32_t index) const { return world().getHex(index); }

    uint32_t unit(uint32_t id)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        return id;
    }
    template <class T> T& add(uint32_t id)
    {
        auto component = std::make_unique<T>();
        T& added = *component;
        entities.addComponent(std::move(component), id);
        return added;
    }
    // At the hex's centre, z above its ground.
    void place(uint32_t id, int32_t hexIndex, float z = 0.0f)
    {
        const staticmodel::Hex* at = hexAt(hexIndex);
        ASSERT_NE(at, nullptr);
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(std::make_unique<components::PositionComponent>(
                                  at->getPosition().x, at->getPosition().y, at->getHeight() + z),
            id);
    }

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
    int columns_;
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> ranged_;
    std::vector<std::unique_ptr<staticmodel::CloseWeaponSpec>> close_;
};

} // namespace testsupport
