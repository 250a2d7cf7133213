// The HUD's frame as the player sees it: the game as the program builds it in a window on
// SDL's offscreen driver at 1280 x 800 (the software renderer), one whole frame (update and
// draw) waited for with a one-pixel read-back. Crossroads with the HUD (goal under 16.7 ms,
// 60 frames a second); hill-112 with every hex highlighted and outlined (the same goal; the
// flat highlights must batch, the draw calls are in the counters). And the panels' refresh
// of the hub, headless on crossroads (goal under 0.2 ms).
// The HUD frame without the draw is BM_InputHandlerFrameCrossroads.
#include "engine/Director.h"
#include "engine/backend/window/WindowBackend.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexOutlineLayer.h"
#include "staticmodel/World.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>

namespace
{

using benchsupport::HudBenchGame;

void hudFrameDrawn(benchmark::State& state, HudBenchGame& bench)
{
    auto* backend = dynamic_cast<engine::WindowBackend*>(&bench.application.getBackend());
    if (!backend || !backend->getGLRenderer()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Every frame is drawn, though the HUD may not change between two.
    backend->getGLRenderer()->setSkipUnchangedFrames(false);
    engine::Director& director = bench.application.getDirector();
    // The first frames compile the shaders and load the textures.
    for (int i = 0; i < 10; ++i) {
        director.mainLoop();
        backend->getGLRenderer()->readPixels(0, 0, 1, 1);
    }
    for (auto _ : state) {
        bench.settlePulse();
        director.mainLoop();
        benchmark::DoNotOptimize(backend->getGLRenderer()->readPixels(0, 0, 1, 1));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = backend->getGLRenderer()->getDrawCallCount();
}

void BM_HudFrameDrawnOffscreenCrossroads(benchmark::State& state)
{
    HudBenchGame bench(HudBenchGame::Map::Crossroads, true);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    hudFrameDrawn(state, bench);
}
BENCHMARK(BM_HudFrameDrawnOffscreenCrossroads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HudFrameDrawnOffscreenHill112AllHighlighted(benchmark::State& state)
{
    HudBenchGame bench(HudBenchGame::Map::Hill112, true);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    const staticmodel::World& world = *bench.game->simulation->getWorld();
    std::set<int32_t> every;
    for (int32_t hex = 0; hex < world.getHexCount(); ++hex)
        every.insert(hex);
    ui.getHighlightLayer()->highlightHexes(every, gameui::HexHighlightLayer::kPlanStyle);
    ui.getHexOutline()->showOutline(every);
    if (ui.getHighlightLayer()->getHighlights().size() != every.size()) {
        state.SkipWithError("not every hex was highlighted");
        return;
    }
    hudFrameDrawn(state, bench);
    state.counters["hexes"] = static_cast<double>(every.size());
}
BENCHMARK(BM_HudFrameDrawnOffscreenHill112AllHighlighted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshPanelsCrossroads(benchmark::State& state)
{
    static HudBenchGame bench(HudBenchGame::Map::Crossroads, false);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    for (auto _ : state)
        ui.refreshPanels(-1);
}
BENCHMARK(BM_RefreshPanelsCrossroads)->Unit(benchmark::kMicrosecond);

} // namespace
