// The road from a click to an order in the game as the program builds it (headless, 1280 x
// 800): a click on crossroads' tank and a click on one of its highlighted move hexes, pushed
// through the platform input, until the Move reaches the order dispatcher (goal under 1 ms,
// the selection's rebuild included); the selection of a tank on the generated 100 x 100
// scenario with 400 units, its possible orders filed, painted and outlined (goal under 2 ms);
// and the HUD's frame with a tank selected, to set beside the frame with nothing selected
// (goal: within 10 % of it).
#include "components/ActionPointsComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/PositionComponent.h"
#include "engine/PlatformInput.h"
#include "gameui/InputHandler.h"
#include "logic/PositionInfo.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>

namespace
{

using benchsupport::HudBenchGame;

HudBenchGame& selectionCrossroads()
{
    static HudBenchGame game(HudBenchGame::Map::Crossroads, false);
    return game;
}

// The design point (y up) of a hex's centre on the screen of the game.
engine::Vec2 selectionHexOnScreen(HudBenchGame& bench, int32_t hex)
{
    const engine::Vec2 spacing = bench.game->simulation->mod.getHexSpacing();
    const engine::Vec2 at = bench.game->simulation->getWorld()->getHex(hex)->getPosition();
    engine::Vec2 point(at.x * spacing.x, at.y * spacing.y);
    bench.game->inputHandler->mapToScreen(point);
    return point;
}

void selectionClick(HudBenchGame& bench, const engine::Vec2& design)
{
    const engine::Vec2 pixel(design.x, 800.0f - design.y);
    engine::PlatformInput& input = bench.application.getInput();
    input.handleMouseMove(pixel);
    input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
}

void BM_ClickOnAHighlightedHexToTheOrder(benchmark::State& state)
{
    HudBenchGame& bench = selectionCrossroads();
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    app::SimulationObjects& sim = *bench.game->simulation;
    gameui::InGameUI& ui = bench.ui();
    const int32_t tank = bench.findUnit("medium-tank");
    if (tank < 0) {
        state.SkipWithError("crossroads has no blue tank");
        return;
    }
    const engine::Vec2 tankAt = selectionHexOnScreen(bench, sim.positionInfo.getHexIndex(static_cast<uint32_t>(tank)));
    // A move hex next to the tank, found through the same click: the one farthest right on
    // the screen, away from the panels on the left.
    selectionClick(bench, tankAt);
    int32_t destination = -1;
    for (const auto& [hex, possible] : ui.getOrdersByHex())
        if (possible->order->type() == orders::OrderType::Move
            && sim.getWorld()->getHex(hex)->distanceTo(
                   sim.getWorld()->getHex(sim.positionInfo.getHexIndex(static_cast<uint32_t>(tank))))
                == 1
            && (destination < 0
                || selectionHexOnScreen(bench, hex).x > selectionHexOnScreen(bench, destination).x))
            destination = hex;
    if (ui.getViewingPlayer()->getSelected() != tank || destination < 0) {
        state.SkipWithError("the click did not select the tank with a move next to it");
        return;
    }
    const engine::Vec2 moveAt = selectionHexOnScreen(bench, destination);
    int moves = 0;
    sim.orderDispatcher.addListener(&moves, [&moves](const orders::Order& order, uint32_t, int) {
        if (order.type() == orders::OrderType::Move)
            ++moves;
    });
    components::ActionPointsComponent* points = sim.entityManager.getSideActionPoints(0);
    const int kept = points ? points->points : 0;
    for (auto _ : state) {
        const int before = moves;
        selectionClick(bench, tankAt);
        selectionClick(bench, moveAt);
        if (moves != before + 1) {
            state.SkipWithError("the clicks did not bring one move to the dispatcher");
            break;
        }
        // Taken back untimed: the tank is free and its side's points are as they were.
        state.PauseTiming();
        if (auto* tree = sim.entityManager.get<components::BehaviourTreeComponent>(static_cast<uint32_t>(tank)))
            tree->order = nullptr;
        if (points)
            points->points = kept;
        ui.clearOrders();
        state.ResumeTiming();
    }
    sim.orderDispatcher.removeListener(&moves);
}
// A fixed count, as the untimed take-back of each move would otherwise fill two minutes.
BENCHMARK(BM_ClickOnAHighlightedHexToTheOrder)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_SelectATankOn100x100(benchmark::State& state)
{
    static HudBenchGame bench(HudBenchGame::Map::Large, false);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    const int32_t tank = bench.findUnit("medium-tank");
    if (tank < 0) {
        state.SkipWithError("the scenario has no blue tank");
        return;
    }
    for (auto _ : state) {
        // From nothing selected each time, as a click on the tank does it.
        state.PauseTiming();
        ui.selectEntity(-1, false, false);
        state.ResumeTiming();
        ui.selectEntity(tank, false, false);
    }
    if (ui.getViewingPlayer()->getSelected() != tank || ui.getOrdersByHex().empty())
        state.SkipWithError("the tank was not selected with its orders");
    state.counters["filed"] = static_cast<double>(ui.getOrdersByHex().size());
}
BENCHMARK(BM_SelectATankOn100x100)->Unit(benchmark::kMicrosecond);

// Arg 0: nothing selected; arg 1: the tank selected, its orders painted and its reach outlined.
void BM_HudFrameWithASelection(benchmark::State& state)
{
    HudBenchGame& bench = selectionCrossroads();
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    const int32_t tank = bench.findUnit("medium-tank");
    ui.selectEntity(state.range(0) == 1 ? tank : -1, false, false);
    for (auto _ : state)
        ui.update(1.0f / 60.0f);
    if (ui.getViewingPlayer()->getSelected() != (state.range(0) == 1 ? tank : -1))
        state.SkipWithError("the selection changed during the frames");
    ui.selectEntity(-1, false, false);
}
BENCHMARK(BM_HudFrameWithASelection)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
