// The game as a player drives it, at 1280 x 800 with side 1 the computer's:
// - input to order: a click on the own tank, one frame, then a click on the marked move hex
//   nearest the enemy, fed through the engine's platform input; timed from the first press to
//   the Move reaching the order dispatcher (goal under 2 ms, so that the order leaves in the
//   frame of the click). Each game gives one measurement: the tank has moved afterwards.
// - one full frame in play with the tank selected and its moves and targets marked: headless
//   on crossroads (goal under 1 ms) and on the generated 100 x 100 scenario (a stress figure),
//   and drawn in a window on SDL's offscreen driver, the software renderer, waited for with a
//   one-pixel read-back (goal under 16.7 ms, 60 frames a second), crossroads and 100 x 100.
#include "engine/Director.h"
#include "engine/backend/window/WindowBackend.h"
#include "gameui/InputHandler.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "support/InputScriptHeadless.h"
#include "support/InputScriptRunner.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace
{

using benchsupport::HudBenchGame;
using Clock = std::chrono::steady_clock;

// A click at a window pixel through the driver, without the frames the script runner adds.
void click(testsupport::HeadlessInputDriver& driver, engine::Vec2 pixel)
{
    driver.mouseMove(pixel);
    driver.mouseDown(pixel);
    driver.mouseUp(pixel);
}

void BM_WholeGameClickUnitThenHexToMove(benchmark::State& state)
{
    double selecting = 0;
    double ordering = 0;
    for (auto _ : state) {
        HudBenchGame bench(HudBenchGame::Map::Crossroads, false);
        if (!bench.ok()) {
            state.SkipWithError(bench.failure.c_str());
            return;
        }
        testsupport::HeadlessInputDriver driver(bench.application, *bench.game);
        testsupport::InputScriptRunner runner(driver);
        // Where the tank and then its move show, found before the clock runs.
        const int32_t tank = bench.findUnit("medium-tank");
        engine::Vec2 tankAt;
        if (tank < 0 || !runner.hexPixel(bench.game->simulation->positionInfo.getHexIndex(tank), tankAt)) {
            state.SkipWithError("the tank is not on the window");
            return;
        }
        Clock::time_point issued {};
        orders::OrderDispatcher& dispatcher = bench.game->simulation->orderDispatcher;
        dispatcher.addListener(&issued, [&issued](const orders::Order& order, uint32_t, int) {
            if (order.type() == orders::OrderType::Move && issued == Clock::time_point {})
                issued = Clock::now();
        });
        const Clock::time_point start = Clock::now();
        click(driver, tankAt);
        driver.frame();
        // The pick reads the marks the frame painted, as the player's eye does.
        engine::Vec2 hexAt;
        testsupport::InputTarget nearest;
        nearest.kind = testsupport::InputTarget::Kind::MoveNearestEnemy;
        std::string picked;
        if (!runner.pickTarget(nearest, hexAt, picked)) {
            dispatcher.removeListener(&issued);
            state.SkipWithError(("no move hex: " + picked).c_str());
            return;
        }
        const Clock::time_point secondClick = Clock::now();
        click(driver, hexAt);
        dispatcher.removeListener(&issued);
        if (issued == Clock::time_point {}) {
            state.SkipWithError("the click issued no Move");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(issued - start).count());
        // The selection's click and frame, and the move's click on its own.
        selecting += std::chrono::duration<double, std::milli>(secondClick - start).count();
        ordering += std::chrono::duration<double, std::milli>(issued - secondClick).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["selectMs"] = n > 0 ? selecting / n : 0.0;
    state.counters["moveClickMs"] = n > 0 ? ordering / n : 0.0;
}
BENCHMARK(BM_WholeGameClickUnitThenHexToMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The own tank selected as a click selects it; without one, the unit Space selects.
bool selectAUnit(HudBenchGame& bench)
{
    gameui::InGameUI& ui = bench.ui();
    const int32_t tank = bench.findUnit("medium-tank");
    if (tank >= 0)
        ui.selectEntity(tank, false, false);
    else
        ui.selectNextEntity();
    bench.application.runFrame();
    return !ui.getOrdersByHex().empty();
}

void frameInPlay(benchmark::State& state, HudBenchGame::Map map, bool window)
{
    HudBenchGame bench(map, window);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    if (!selectAUnit(bench)) {
        state.SkipWithError("no unit with orders to select");
        return;
    }
    auto* backend = dynamic_cast<engine::WindowBackend*>(&bench.application.getBackend());
    if (window && (!backend || !backend->getGLRenderer())) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Every frame is drawn, though the frame of play may not change between two.
    if (backend)
        backend->getGLRenderer()->setSkipUnchangedFrames(false);
    engine::Director& director = bench.application.getDirector();
    // The first frames compile the shaders and load the textures of the marks as well.
    for (int i = 0; i < 30; ++i)
        director.mainLoop();
    for (auto _ : state) {
        bench.settlePulse();
        director.mainLoop();
        if (backend)
            benchmark::DoNotOptimize(backend->getGLRenderer()->readPixels(0, 0, 1, 1));
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["markedHexes"] = static_cast<double>(bench.ui().getOrdersByHex().size());
}

void BM_WholeGameFrameHeadlessCrossroads(benchmark::State& state)
{
    frameInPlay(state, HudBenchGame::Map::Crossroads, false);
}
BENCHMARK(BM_WholeGameFrameHeadlessCrossroads)->Unit(benchmark::kMicrosecond);

void BM_WholeGameFrameHeadlessLarge(benchmark::State& state)
{
    frameInPlay(state, HudBenchGame::Map::Large, false);
}
BENCHMARK(BM_WholeGameFrameHeadlessLarge)->Unit(benchmark::kMicrosecond);

// A fixed count of drawn frames: on the software renderer a frame can take longer than any
// minimum time, and the library then stops after one frame, which says little.
constexpr int kDrawnFrames = 20;

void BM_WholeGameFrameOffscreenCrossroads(benchmark::State& state)
{
    frameInPlay(state, HudBenchGame::Map::Crossroads, true);
}
BENCHMARK(BM_WholeGameFrameOffscreenCrossroads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kDrawnFrames);

void BM_WholeGameFrameOffscreenLarge(benchmark::State& state)
{
    frameInPlay(state, HudBenchGame::Map::Large, true);
}
BENCHMARK(BM_WholeGameFrameOffscreenLarge)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kDrawnFrames);

} // namespace
