// What the in-game interface's benchmarks share: the sample's own art and data beside the
// benchmark, a headless simulation over it with a scenario of the sample loaded and the
// map overlays' sheets read, the layers and the collaborators the overlays draw with.
#pragma once

#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "gameui/PulseValue.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"

#include <string>

namespace benchsupport
{

struct OverlayBenchScene {
    // scenario: a folder of the sample's scenarios.
    explicit OverlayBenchScene(const std::string& scenario)
        : headless(t2d::utils::getExecutableDirectory())
    {
        QuietLogger quiet;
        for (const char* sheet : { "core-ingame-alpha.plist", "core-ingame-alpha-height.plist" })
            ready = headless.spriteFrames().addSpriteFramesWithFile(sheet) && ready;
        const std::string state = "data/scenarios/" + scenario + "/state.json";
        ready = headless.isModLoaded()
            && headless.loadFile(t2d::utils::getExecutableDirectory() + state, state, true) && ready;
    }

    app::HeadlessSimulation headless;
    bool ready = true;
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    t2d::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    engine::RefPtr<engine::Node> overlay = engine::Node::create();
};

} // namespace benchsupport
