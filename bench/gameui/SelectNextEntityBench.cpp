// "selectNextEntity" on the generated 100 x 100 scenario with 400 units, in the game as
// the program builds it (headless): the local side's 200 units sorted by their distance
// to the nearest seen enemy, the next one selected and the camera put on it. Goal: under
// 1 ms, so a held key never costs a frame.
#include "app/SimulationObjects.h"
#include "components/SideComponent.h"
#include "gameui/InGameUI.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/World.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <set>
#include <vector>

namespace
{

// Arg 0: what the fog of war leaves the side to see after loading (the two forces stand
// far apart); arg 1: every hex seen, so each unit's distance is measured to 200 enemies.
void BM_SelectNextEntityOf400Units(benchmark::State& state)
{
    // Built once: the benchmark library calls the function again for each estimate.
    static benchsupport::HudBenchGame bench(benchsupport::HudBenchGame::Map::Large, false);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    app::GameObjects& game = *bench.game;
    app::SimulationObjects& sim = *game.simulation;
    gameui::InGameUI& ui = *game.inGameUI;
    const orders::PossibleOrders& local = *ui.getViewingPlayer();
    auto* side = sim.entityManager.get<components::SideComponent>(local.getPlayer());
    if (!side) {
        state.SkipWithError("the local side has no side entity");
        return;
    }
    const std::vector<bool> fogged = side->visibility;
    if (state.range(0) == 1)
        side->visibility.assign(static_cast<size_t>(sim.getWorld()->getHexCount()), true);
    std::set<uint32_t> active;
    local.collectActiveEntities(active, false, true);
    int32_t last = local.getSelected();
    for (auto _ : state) {
        ui.selectNextEntity();
        // Each call must move on to another unit, or it measured a command that did nothing.
        const int32_t now = local.getSelected();
        if (now == last || now < 0) {
            state.SkipWithError("selectNextEntity selected no other unit");
            break;
        }
        last = now;
    }
    side->visibility = fogged;
    state.counters["units"] = static_cast<double>(active.size());
}
BENCHMARK(BM_SelectNextEntityOf400Units)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
