// The map overlays' test bed: the sample mod (or a patched variant) with a scenario of the
// sample loaded, the overlays' sheets in the sprite-frame cache, the map frames, the
// shader manager, the pulse and the layers they draw into. The overlays are driven directly.
#pragma once

#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/ProgramState.h"
#include "engine/SpriteFrameCache.h"
#include "gameui/PulseValue.h"
#include "staticmodel/World.h"
#include "systems/SampleModVariant.h"
#include "systems/SystemManager.h"
#include "t2d/engineutils/ShaderManager.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport
{

struct MapOverlayScene {
    // patch: a fixture under tests/fixtures ("" keeps the sample's mod.json); scenario: a
    // folder of the sample's scenarios, or "" to load nothing.
    explicit MapOverlayScene(const std::string& patch = "", const std::string& scenario = "crossroads")
        : variant(patch)
    {
        for (const char* sheet : { "core-ingame-alpha.plist", "core-ingame-alpha-height.plist",
                 "core-ingame-la8.plist", "core-ingame-4444/core-ingame-4444.plist" })
            EXPECT_TRUE(headless.spriteFrames().addSpriteFramesWithFile(sheet)) << sheet;
        if (scenario.empty())
            return;
        const std::string state = "data/scenarios/" + scenario + "/state.json";
        EXPECT_TRUE(headless.loadFile(binaryDir().string() + "/" + state, state, true)) << state;
        sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
    }

    const staticmodel::World& world() const { return *sim.getWorld(); }

    // A float uniform (or the first of a vector) of a program state; NaN when it was never set.
    static std::vector<float> uniform(const engine::ProgramState& state, const char* name)
    {
        const int index = state.getProgram()->findUniform(name);
        if (index < 0)
            return {};
        const std::vector<uint8_t>& bytes = state.getUniformValues()[static_cast<size_t>(index)];
        std::vector<float> values(bytes.size() / sizeof(float));
        if (!values.empty())
            std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return values;
    }

    SampleModVariant variant;
    app::HeadlessSimulation& headless = variant.headless();
    app::SimulationObjects& sim = variant.graph();
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    t2d::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    engine::RefPtr<engine::Node> overlay = engine::Node::create();
    engine::RefPtr<engine::Node> markers = engine::Node::create();
};

} // namespace testsupport
