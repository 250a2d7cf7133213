// The armies list over 200 saved armies of the sample's specifications (each row's summary
// read from its file, its flag and texts set, the rows cloned once and reused), in the
// game as the program builds it (headless); the goal is one frame (16.7 ms).
#include "app/SimulationObjects.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "gameui/HudGameBenchRig.h"
#include "menuui/WindowManager.h"
#include "net/PlayerContent.h"
#include "wincontrollers/ArmiesListController.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <string>

namespace
{

// Times refreshList on a single window that stays open, so starting the game, saving the armies
// and opening the window fall outside the measured loop. The constructor prepares the game and
// leaves its reason for giving up in failure, which the benchmark reads before it touches the
// window manager.
struct ArmiesListGame {
    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    std::string failure;

    ArmiesListGame()
    {
        failure = bench.failure;
        if (!bench.ok())
            return;
        app::SimulationObjects& sim = *bench.game->simulation;
        std::vector<std::string> codes;
        sim.armySpecList.getCodes(codes);
        std::vector<const armies::ArmySpec*> specs;
        for (const std::string& code : codes)
            if (const armies::ArmySpec* spec = sim.armySpecList.getSpec(code))
                specs.push_back(spec);
        // Without a specification the modulo below would divide by zero.
        if (specs.empty()) {
            failure = "the sample has no army specification";
            return;
        }
        // Specifications are shared out in turn, and the third argument runs from 100 to 400: i =
        // 6 gives 100 + 50 * 6 = 400, i = 7 is back at 100.
        for (size_t i = 0; i < 200; ++i) {
            armies::ArmySpecChoice army(*specs[i % specs.size()], fmt::format("Army {:03}", i),
                static_cast<int32_t>(100 + 50 * (i % 7)), &sim.playerContent);
            if (!army.save()) {
                failure = "an army could not be saved";
                return;
            }
        }
    }
};

void BM_ArmiesListRefreshTwoHundred(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the armies are saved on the first call alone.
    static ArmiesListGame game;
    if (!game.failure.empty()) {
        state.SkipWithError(game.failure.c_str());
        return;
    }
    menuui::WindowManager& windows = *game.bench.game->windowManager;
    windows.showWindow("armies-list");
    auto* list = windows.getWindowController<wincontrollers::ArmiesListController>("armies-list");
    if (!list) {
        state.SkipWithError("the armies list has no controller");
        return;
    }
    for (auto _ : state) {
        list->refreshList();
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(list->getRows().size());
    windows.closeWindow("armies-list");
    // The closed window is torn down by the next update, so one is run here.
    windows.update(0);
}
BENCHMARK(BM_ArmiesListRefreshTwoHundred)->Unit(benchmark::kMillisecond);

} // namespace
