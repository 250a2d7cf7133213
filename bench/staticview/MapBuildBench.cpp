// The drawn map: building a generated 100 x 100 map with woods and 200 static items
// (goal under 40 ms, so that a scenario load stays under 50 ms), and one frame of the
// map drawn offscreen by the GL renderer at 1280 x 800: the crossroads (goal 16.7 ms,
// 60 frames per second) and the 100 x 100 map as a stress figure. Run from the build
// folder that holds art/; the frames need SDL_VIDEODRIVER=offscreen (set here).
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "core/Config.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backend/window/WindowBackend.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentationBuilder.h"
#include "support/GeneratedWorlds.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/PresentationRandom.h"
#include "t2d/utils/logger.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fmt/format.h>
#include <memory>
#include <string>

namespace
{

// 100 x 100 rolling hills with woods, and 200 houses spread over it.
std::string generatedWorld()
{
    std::string json = testsupport::hillyWorldJson(100, 29, 7, 9);
    std::string items = ", \"staticitems\": [";
    // A fixed seed with unsigned arithmetic that wraps at 32 bits puts the houses in the same
    // places on every run, which keeps timings comparable.
    uint32_t seed = 5;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest eight bits are dropped because they repeat after short periods in a generator
        // of this kind.
        const int column = static_cast<int>((seed >> 8) % 100), row = static_cast<int>((seed >> 16) % 100);
        // Doubled braces are fmt's escape for literal ones. Columns are 1.1547 apart and odd rows
        // shift left by half of that: column 10, row 3 gives 11.547 - 0.577 = 10.97.
        items += fmt::format("{}{{\"spec\": \"house\", \"pos\": [{}, {}, 0]}}", i ? ", " : "",
            1.1547005f * static_cast<float>(column) - (row % 2 ? 0.57735026f : 0.0f), row);
    }
    // Inserting before the last character, the brace that closes the world object, makes the list
    // one more key of that object.
    json.insert(json.size() - 1, items + "]");
    return json;
}

// What the benchmarks share: the simulation, both worlds and a builder on detached layers. A
// failed step returns early from the constructor and leaves the builder null, so users must test
// it and the world they need before going on.
struct Map {
    Map()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
        if (!sim.isModLoaded())
            return;
        sim.files().setSearchPaths({ "art/sd/" });
        for (const char* sheet : { "core-ingame-5551-green/core-ingame-5551-green.plist",
                 "core-ingame-4444-green/core-ingame-4444-green.plist",
                 "core-ingame-4444/core-ingame-4444.plist" })
            if (!sim.spriteFrames().addSpriteFramesWithFile(sheet))
                return;
        app::SimulationObjects& graph = sim.objects();
        generated = graph.worldBuilder.build(generatedWorld().c_str(), "generated.json");
        // The text is a temporary that lives until the whole statement ends, so the pointer from
        // c_str() stays valid during the build.
        crossroads = graph.worldBuilder.build(t2d::utils::readTextFile(t2d::utils::getExecutableDirectory()
                                                  + "data/scenarios/crossroads/world.json")
                                                  .c_str(),
            "world.json");
        // Built last, so a non-null builder also means that the mod and all three sheets loaded.
        // It holds no proof about the worlds, either of which may still be null.
        builder = std::make_unique<staticview::WorldRepresentationBuilder>(graph.mod, *terrain, *upper,
            frames, graph.artInfo, graph.frameAnimations, false, sim.settings(), sim.files(), sim.textures());
    }

    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    art::Frames frames { sim.spriteFrames(), 1.0f, 1.0f };
    // Layers, frames and simulation are declared before the builder that is given them, and so are
    // destroyed after it.
    engine::RefPtr<engine::Node> terrain = engine::Node::create();
    engine::RefPtr<engine::Node> upper = engine::Node::create();
    std::unique_ptr<staticmodel::World> generated;
    std::unique_ptr<staticmodel::World> crossroads;
    std::unique_ptr<staticview::WorldRepresentationBuilder> builder;
};

Map& map()
{
    // Built on the first call, inside whichever benchmark runs first but ahead of its timed loop,
    // and kept until the program exits.
    static Map instance;
    return instance;
}

void BM_BuildGenerated100x100MapWith200Statics(benchmark::State& run)
{
    Map& m = map();
    if (!m.generated || !m.builder) {
        run.SkipWithError("sample mod or art not found beside the executable");
        return;
    }
    // Seeded once per run and not per iteration: successive builds draw different numbers, but the
    // whole sequence repeats from run to run.
    t2d::utils::presentationRandom().setSeed(29);
    for (auto _ : run) {
        auto representation = m.builder->build(*m.generated, "data/scenarios/generated/state.json");
        benchmark::DoNotOptimize(representation.get());
        // Taking the previous map off the layers is part of every load after the first.
        representation.reset();
    }
}
BENCHMARK(BM_BuildGenerated100x100MapWith200Statics)->Unit(benchmark::kMillisecond);

// Draws one of the shared worlds through a window, caches and layers of its own. Locals are
// destroyed in reverse order, so the map goes first, then the layers and caches, and the
// application with its GL context last. Keep the declarations in this order.
void drawFrames(benchmark::State& run, bool generated)
{
    Map& m = map();
    const staticmodel::World* world = generated ? m.generated.get() : m.crossroads.get();
    if (!world || !m.builder) {
        run.SkipWithError("sample mod or art not found beside the executable");
        return;
    }
    // The final 0 keeps a value already set in the environment, so another video driver can be
    // chosen from outside. It has to be set before the view is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<engine::WindowBackend>();
    // Taken before ownership moves to the application. The object itself stays where it is, so the
    // reference holds as long as the application lives.
    engine::WindowBackend& backend = *owned;
    engine::Application app(std::move(owned));
    if (!app.createView(engine::ViewOptions { "bench", 1280, 800 })) {
        run.SkipWithError("no offscreen GL context");
        return;
    }
    app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
    // Caches of their own, made after the GL context and freed before it.
    engine::FileUtils files(t2d::utils::getExecutableDirectory());
    files.setSearchPaths({ "art/sd/" });
    engine::TextureCache textures(files);
    engine::SpriteFrameCache spriteFrames(files, textures);
    // Results are not checked here: the test of the shared builder above already showed that the
    // same sheets load from the same folder.
    for (const char* sheet : { "core-ingame-5551-green/core-ingame-5551-green.plist",
             "core-ingame-4444-green/core-ingame-4444-green.plist",
             "core-ingame-4444/core-ingame-4444.plist" })
        spriteFrames.addSpriteFramesWithFile(sheet);
    art::Frames frames(spriteFrames, 1.0f, 1.0f);
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::RefPtr<engine::Node> terrain = engine::Node::create();
    engine::RefPtr<engine::Node> upper = engine::Node::create();
    scene->addChild(terrain.get());
    scene->addChild(upper.get());
    app::SimulationObjects& graph = m.sim.objects();
    // The mod, art info and settings come from the shared simulation, while files, textures and
    // frames are the local ones. The shared builder cannot serve here, as it is tied to the other
    // layers and caches.
    staticview::WorldRepresentationBuilder builder(graph.mod, *terrain, *upper, frames, graph.artInfo,
        graph.frameAnimations, false, m.sim.settings(), files, textures);
    // The same seed before each build gives a map the same random choices every time it is drawn.
    t2d::utils::presentationRandom().setSeed(29);
    auto representation = builder.build(*world, "data/scenarios/bench/state.json");
    app.getDirector().runWithScene(scene);
    app.getDirector().startAnimation();
    // Every frame is drawn, though the map does not change between two.
    backend.getGLRenderer()->setSkipUnchangedFrames(false);
    for (auto _ : run) {
        app.getDirector().mainLoop();
        // GL queues its work, and reading a pixel back waits for the drawing before it. Without
        // this the loop could time the queueing alone.
        benchmark::DoNotOptimize(backend.getGLRenderer()->readPixels(0, 0, 1, 1));
    }
    run.counters["fps"]
        = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
    // Counts only the direct children of the two layers, not nodes nested below them.
    run.counters["sprites"] = static_cast<double>(terrain->getChildrenCount() + upper->getChildrenCount());
}

void BM_DrawCrossroadsFrame1280x800(benchmark::State& run)
{
    drawFrames(run, false);
}
// Wall-clock time, because waiting for the renderer uses little CPU time. The "fps" rate is
// divided by the same clock: 120 frames in 2 seconds report 60.
BENCHMARK(BM_DrawCrossroadsFrame1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawGenerated100x100Frame1280x800(benchmark::State& run)
{
    drawFrames(run, true);
}
BENCHMARK(BM_DrawGenerated100x100Frame1280x800)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
