// The army editor over the sample's largest army specification (the blue battlegroup):
// the whole window built (headings, unit rows, frames) and one group taken or dropped
// with the points refreshed, in the game as the program builds it (headless); the goal of
// each is one frame (16.7 ms).
#include "app/SimulationObjects.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecList.h"
#include "gameui/HudGameBenchRig.h"
#include "menuui/WindowManager.h"
#include "wincontrollers/EditArmyController.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

struct ArmyWindowGame {
    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    const armies::ArmySpec* largest = nullptr;
    std::string failure;

    ArmyWindowGame()
    {
        failure = bench.failure;
        if (!bench.ok())
            return;
        armies::ArmySpecList& specs = bench.game->simulation->armySpecList;
        std::vector<std::string> codes;
        specs.getCodes(codes);
        for (const std::string& code : codes)
            if (const armies::ArmySpec* spec = specs.getSpec(code))
                if (!largest || spec->getLeafGroupCount() > largest->getLeafGroupCount())
                    largest = spec;
        if (!largest)
            failure = "the sample has no army specification";
    }
};

ArmyWindowGame& armyWindowGame()
{
    static ArmyWindowGame game;
    return game;
}

wincontrollers::EditArmyController* openEditArmy(benchmark::State& state, ArmyWindowGame& game)
{
    if (!game.failure.empty()) {
        state.SkipWithError(game.failure.c_str());
        return nullptr;
    }
    menuui::WindowManager& windows = *game.bench.game->windowManager;
    windows.showWindow("edit-army");
    auto* edit = windows.getWindowController<wincontrollers::EditArmyController>("edit-army");
    if (!edit)
        state.SkipWithError("the edit window has no controller");
    return edit;
}

void closeEditArmy(ArmyWindowGame& game)
{
    menuui::WindowManager& windows = *game.bench.game->windowManager;
    windows.closeWindow("edit-army");
    windows.update(0);
}

// A fresh window each time: a second showChoice on one window would stack its rows.
void BM_EditArmyShowLargestSpec(benchmark::State& state)
{
    ArmyWindowGame& game = armyWindowGame();
    for (auto _ : state) {
        wincontrollers::EditArmyController* edit = openEditArmy(state, game);
        if (!edit)
            return;
        edit->newArmy(*game.largest, 400);
        state.PauseTiming();
        state.counters["rows"] = static_cast<double>(edit->getRows().size());
        closeEditArmy(game);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditArmyShowLargestSpec)->Unit(benchmark::kMillisecond);

void BM_EditArmyToggleAndRefresh(benchmark::State& state)
{
    ArmyWindowGame& game = armyWindowGame();
    wincontrollers::EditArmyController* edit = openEditArmy(state, game);
    if (!edit)
        return;
    edit->newArmy(*game.largest, 400);
    // The last group: optional in the sample's specifications.
    const int group = game.largest->getLeafGroupCount() - 1;
    for (auto _ : state) {
        edit->toggleGroup(group);
        benchmark::ClobberMemory();
    }
    closeEditArmy(game);
}
BENCHMARK(BM_EditArmyToggleAndRefresh)->Unit(benchmark::kMillisecond);

} // namespace
