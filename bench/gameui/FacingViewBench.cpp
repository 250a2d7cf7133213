// The facing choice following the mouse on the generated 100 x 100 scenario (headless, 1280 x
// 800): with a tank's choice open, each pointer move turns the arrow to the next of the six
// facings, so every move snaps it anew and marks the front, flank and rear hexes within twelve
// of the tank (goal under 1 ms a mouse move).
#include "components/PositionComponent.h"
#include "gameui/FacingView.h"
#include "gameui/HexHighlightLayer.h"
#include "staticmodel/Mod.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

using benchsupport::HudBenchGame;

void BM_FacingTrackDragOn100x100(benchmark::State& state)
{
    static HudBenchGame bench(HudBenchGame::Map::Large, false);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.ui();
    gameui::FacingView& view = *bench.game->facingView;
    const int32_t tank = bench.findUnit("medium-tank");
    if (tank < 0) {
        state.SkipWithError("the scenario has no blue tank");
        return;
    }
    ui.selectEntity(tank, false, false);
    view.beginChoice(tank);
    if (!view.isChoosing() || !view.getArrow()) {
        state.SkipWithError("the tank's facing choice did not open");
        return;
    }
    const auto* position = bench.game->simulation->entityManager.get<components::PositionComponent>(
        static_cast<uint32_t>(tank));
    const engine::Vec2 spacing = bench.game->simulation->mod.getHexSpacing();
    // The map points (the map art's coordinates) a hex and a half from the tank towards each
    // facing, in turn.
    engine::Vec2 points[6];
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * 1.0471976f;
        points[i] = engine::Vec2(
            (position->x + 1.5f * std::cos(a)) * spacing.x, (position->y + 1.5f * std::sin(a)) * spacing.y);
    }
    size_t next = 0;
    for (auto _ : state) {
        ui.pointerMoved(points[next]);
        next = (next + 1) % 6;
    }
    const size_t marked = ui.getHighlightLayer()->getHighlights().size();
    if (marked == 0)
        state.SkipWithError("no sectors were marked");
    state.counters["marked"] = static_cast<double>(marked);
    view.beginChoice(gameui::FacingView::kNone);
}
BENCHMARK(BM_FacingTrackDragOn100x100)->Unit(benchmark::kMicrosecond);

} // namespace
