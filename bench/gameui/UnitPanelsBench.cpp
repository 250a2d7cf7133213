// The selected unit's panels on crossroads, in the game as the program builds it
// (headless): the panels' share of a selection (the weapon table and list rebuilt, the
// unit's panel filled; goal under 0.3 ms, with the help sheets loaded once and never read
// again), and a whole selection with the panels drawn (goal under 1 ms).
#include "gameui/FullWeaponsView.h"
#include "gameui/SelectedUnitPanel.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

// The game with its HUD on crossroads, built once: the benchmark library calls each
// function again for every estimate.
struct UnitPanelsGame {
    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    int32_t tank = -1;
    std::string failure;

    UnitPanelsGame()
    {
        failure = bench.failure;
        if (!bench.ok())
            return;
        tank = bench.findUnit("medium-tank");
        if (tank < 0)
            failure = "crossroads has no blue tank";
        else if (!bench.ui().getFullWeaponsView() || !bench.ui().getSelectedUnitPanel())
            failure = "the HUD has no unit panels";
    }
};

UnitPanelsGame& unitPanelsGame(std::string& failure)
{
    static UnitPanelsGame game;
    failure = game.failure;
    return game;
}

void BM_UnitPanelsOfATank(benchmark::State& state)
{
    std::string failure;
    UnitPanelsGame& bench = unitPanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.bench.ui();
    gameui::FullWeaponsView& table = *ui.getFullWeaponsView();
    gameui::SelectedUnitPanel& panel = *ui.getSelectedUnitPanel();
    for (auto _ : state) {
        table.setEntity(bench.tank);
        panel.setEntity(bench.tank);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnitPanelsOfATank)->Unit(benchmark::kMicrosecond);

// A click's selection with everything it refreshes, then the frame that draws it.
void BM_SelectTankAndDrawItsPanels(benchmark::State& state)
{
    std::string failure;
    UnitPanelsGame& bench = unitPanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::InGameUI& ui = bench.bench.ui();
    for (auto _ : state) {
        ui.selectEntity(bench.tank, false, true);
        bench.bench.application.runFrame();
        if (ui.getViewingPlayer() && ui.getViewingPlayer()->getSelected() != bench.tank) {
            state.SkipWithError("the tank was not selected");
            break;
        }
    }
}
BENCHMARK(BM_SelectTankAndDrawItsPanels)->Unit(benchmark::kMicrosecond);

} // namespace
