// Where a drawn frame of play goes: crossroads at 1280 x 800 with the own tank selected and
// its moves and targets marked, drawn by the software renderer on SDL's offscreen driver.
// Each counter is the process's CPU per frame (every renderer thread included) with one part
// of the frame hidden, so its cost is the difference from "all"; "mapOnly" is the same view
// with only the terrain, the ground, the units and the static tops (the map frame), and
// "playOverMap" the frame of play divided by it (goal at most 2). Run with LP_NUM_THREADS=0
// to keep the renderer's work on one thread. The argument turns the renderer's leaving out of
// what cannot show off (0), on without (1) and with (2) the parts of quads that later opaque
// quads paint over, so the figures come from one run.
#include "app/GameObjects.h"
#include "engine/Director.h"
#include "engine/backend/window/WindowBackend.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace
{

using benchsupport::HudBenchGame;

double processCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

const char* const kMapLayerNames[app::kMapLayerCount] = { "Terrain", "Ground", "HexMarks", "InGameLower",
    "InGameMiddle", "Units", "StaticTops", "Stats", "FloatingItems", "Facing", "Plans", "InGameTop",
    "Diagnostics" };

void BM_FrameOfPlayByLayerCrossroads(benchmark::State& state)
{
    HudBenchGame bench(HudBenchGame::Map::Crossroads, true);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    const int32_t tank = bench.findUnit("medium-tank");
    if (tank < 0) {
        state.SkipWithError("no tank to select");
        return;
    }
    ui.selectEntity(tank, false, false);
    bench.application.runFrame();
    auto* backend = dynamic_cast<engine::WindowBackend*>(&bench.application.getBackend());
    if (!backend || !backend->getGLRenderer()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    engine::GLRenderer& renderer = *backend->getGLRenderer();
    renderer.setSkipUnchangedFrames(false);
    // 0: every drawing whole, as before the renderer left out what cannot show.
    renderer.setLeaveOutUnseen(state.range(0) != 0);
    renderer.setLeaveOutCovered(state.range(0) == 2);
    engine::Director& director = bench.application.getDirector();
    app::GameObjects& game = *bench.game;

    // Frames of the current view, CPU per frame in ms.
    const auto perFrame = [&](int frames) {
        for (int i = 0; i < 3; ++i) {
            bench.settlePulse();
            director.mainLoop();
            renderer.readPixels(0, 0, 1, 1);
        }
        const double start = processCpuMs();
        for (int i = 0; i < frames; ++i) {
            bench.settlePulse();
            director.mainLoop();
            benchmark::DoNotOptimize(renderer.readPixels(0, 0, 1, 1));
        }
        return (processCpuMs() - start) / frames;
    };
    struct Part {
        std::string name;
        std::vector<engine::Node*> nodes;
    };
    std::vector<Part> parts;
    for (int i = 0; i < app::kMapLayerCount; ++i)
        parts.push_back({ std::string("no") + kMapLayerNames[i], { game.mapLayers[static_cast<size_t>(i)].get() } });
    parts.push_back({ "noHud", { game.mapWindowLayer.get() } });
    parts.push_back({ "noMenus", { game.menuWindowLayer.get() } });
    parts.push_back({ "noOverlay", { game.overlayLayer.get(), game.consoleLayer.get() } });
    Part mapOnly { "mapOnly", { game.mapWindowLayer.get(), game.menuWindowLayer.get(), game.overlayLayer.get(),
                                  game.consoleLayer.get() } };
    for (int i = 0; i < app::kMapLayerCount; ++i) {
        const auto layer = static_cast<app::MapLayer>(i + 1);
        if (layer != app::MapLayer::Terrain && layer != app::MapLayer::Ground && layer != app::MapLayer::Units
            && layer != app::MapLayer::StaticTops)
            mapOnly.nodes.push_back(game.mapLayers[static_cast<size_t>(i)].get());
    }
    parts.push_back(mapOnly);

    const int frames = 8;
    double all = 0;
    std::vector<double> hidden(parts.size(), 0.0);
    for (auto _ : state) {
        all += perFrame(frames);
        for (size_t p = 0; p < parts.size(); ++p) {
            std::vector<bool> was;
            for (engine::Node* node : parts[p].nodes) {
                was.push_back(node && node->isVisible());
                if (node)
                    node->setVisible(false);
            }
            hidden[p] += perFrame(frames);
            for (size_t n = 0; n < parts[p].nodes.size(); ++n)
                if (parts[p].nodes[n])
                    parts[p].nodes[n]->setVisible(was[n]);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["all"] = all / n;
    for (size_t p = 0; p < parts.size(); ++p)
        state.counters[parts[p].name] = hidden[p] / n;
    state.counters["playOverMap"] = hidden.back() > 0 ? all / hidden.back() : 0.0;
    state.counters["drawCalls"] = renderer.getDrawCallCount();
}
BENCHMARK(BM_FrameOfPlayByLayerCrossroads)
    ->ArgName("leaveOutUnseen")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
