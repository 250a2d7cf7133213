// The "los" scenario of tests/fixtures/los: a 13 x 10 map with a ridge between
// two valleys, a hill, woods, sight-blocking items, smoke and two aircraft, read
// with the sample mod's factories. A variant mod (the required keys plus one
// of the fixture's mod-*.json files) supplies the rule switches.
#pragma once

#include "components/DraftEntity.h"
#include "logic/PositionInfo.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "support/LoadedMod.h"
#include "support/SampleModFactories.h"
#include "support/TestComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace testsupport
{

class LosScenario
{
public:
    // variant: "" for none, else the name of a fixture such as "mod-3d.json".
    explicit LosScenario(const std::string& variant = "")
        : variantMod_(variant.empty() ? requiredKeysOnly() : modWith(readFile(fixturePath("los/" + variant))))
    {
        world_ = builder_.build(readFile(fixturePath("los/world.json")).c_str(), "world.json");
        EXPECT_NE(world_, nullptr);
        if (!world_)
            return;
        sample_.entities.setWorld(*world_);
        sample_.entityFactory.setWorld(*world_);
        positions().setWorld(*world_);
        readEntities(readFile(fixturePath("los/state.json")));
    }

    ~LosScenario()
    {
        sample_.positions.clearWorld();
        sample_.entities.clear();
        sample_.entities.clearWorld();
        sample_.entityFactory.clearWorld();
    }
    LosScenario(const LosScenario&) = delete;
    LosScenario& operator=(const LosScenario&) = delete;

    static constexpr int32_t kColumns = 13;
    static int32_t hex(int32_t column, int32_t row) { return row * kColumns + column; }

    const staticmodel::World& world() const { return *world_; }
    // The sample mod: hill height and terrain lists.
    const staticmodel::Mod& sampleMod() const { return sample_.mod; }
    // The variant: rule switches.
    const staticmodel::Mod& mod() const { return *variantMod_; }
    state::EntityManager& entities() { return sample_.entities; }
    logic::PositionInfo& positions() { return sample_.positions; }
    scripting::EventManager& events() { return sample_.events; }
    core::SidePlayers& players() { return sample_.graph.playerManager; }

private:
    void readEntities(const std::string& text)
    {
        rapidjson::Document state;
        state.Parse(text.c_str());
        ASSERT_FALSE(state.HasParseError());
        int64_t pendingId = -1;
        for (const auto& item : state["entities"].GetArray()) {
            if (item.IsNumber()) {
                pendingId = item.GetInt64();
                continue;
            }
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            item.Accept(writer);
            components::DraftEntity draft;
            ASSERT_TRUE(readEntity(sample_.entityFactory, draft, buffer.GetString())) << buffer.GetString();
            uint32_t id = 0;
            if (pendingId >= 0) {
                id = static_cast<uint32_t>(pendingId);
                ASSERT_TRUE(sample_.entities.createEntity(id, state::SpawnType::ScenarioStart));
            } else {
                id = sample_.entities.allocateEntityId(false);
            }
            sample_.entities.addComponents(draft, id);
            pendingId = -1;
        }
    }

    SampleModFactories sample_ { binaryDir().string() + "/" };
    staticmodel::StaticItemSpecManager staticItems_ { sample_.files };
    staticmodel::WorldBuilder builder_ { sample_.mod, staticItems_ };
    std::unique_ptr<staticmodel::World> world_;
    LoadedMod variantMod_;
};

} // namespace testsupport
