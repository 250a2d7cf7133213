// The load window over four saves of the generated 100 x 100 scenario (each slot's save and
// the scenario it was started from read as the window opens), and the unit window showing a
// tank whose own weapon covers 30 ranges (29 further rows of three cloned cells, beside the
// 7 of its turret's gun; the scroll view fitted): in the game as the program builds it
// (headless); the goal of each is one frame (16.7 ms).
#include "components/AllegianceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gameui/HudGameBenchRig.h"
#include "menuui/WindowManager.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "wincontrollers/LoadGameController.h"
#include "wincontrollers/SaveSlotPanel.h"
#include "wincontrollers/UnitInfoController.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>

namespace
{

// Built once: the benchmark library calls each function again for every estimate.
struct SavedGameWindowsGame {
    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Large, false };
    std::unique_ptr<staticmodel::RangedWeaponSpec> longGun;
    uint32_t gunner = 0;
    std::string failure;

    SavedGameWindowsGame()
    {
        failure = bench.failure;
        if (!bench.ok())
            return;
        for (unsigned n = 1; n <= wincontrollers::SaveSlotPanel::kSlotCount; ++n)
            if (!bench.game->simulation->session.save(wincontrollers::SaveSlotPanel::fileName(n)))
                failure = "the generated scenario could not be saved";
        std::string table = "[0.9";
        for (int r = 1; r < 30; ++r)
            table += ", " + std::to_string(0.9 - r * 0.025);
        rapidjson::Document document;
        document.Parse((R"({"displayname": "Long gun", "helpicon": "help-tank-gun", "projectile": "shell",
            "attacks": [{"byrange": )"
            + table + "], \"byrangevsarmoured\": " + table + "]}]}")
                           .c_str());
        longGun = std::make_unique<staticmodel::RangedWeaponSpec>(document, "long-gun", true);
        const int32_t tank = bench.findUnit("medium-tank");
        if (tank < 0) {
            failure = "the generated scenario has no blue tank";
            return;
        }
        // The tank's own gun becomes the long one: it shows with the turret's.
        state::EntityManager& entities = bench.game->simulation->entityManager;
        gunner = static_cast<uint32_t>(tank);
        auto weapons = std::make_unique<components::RangedWeaponComponent>();
        components::RangedWeaponLink link;
        link.weaponSpec = longGun.get();
        weapons->links.push_back(link);
        if (entities.peek<components::RangedWeaponComponent>(gunner))
            entities.removeComponent(gunner, components::ComponentType::RangedWeapon);
        entities.addComponent(std::move(weapons), gunner);
    }
};

SavedGameWindowsGame& savedGameWindowsGame(std::string& failure)
{
    static SavedGameWindowsGame game;
    failure = game.failure;
    return game;
}

void BM_LoadGameOpenOverFourLargeSaves(benchmark::State& state)
{
    std::string failure;
    SavedGameWindowsGame& bench = savedGameWindowsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    menuui::WindowManager& windows = *bench.bench.game->windowManager;
    for (auto _ : state) {
        windows.showWindow("load-game");
        windows.closeWindow("load-game");
        windows.update(0);
    }
    windows.showWindow("load-game");
    auto* load = windows.getWindowController<wincontrollers::LoadGameController>("load-game");
    if (!load)
        state.SkipWithError("the load window has no controller");
    windows.closeWindow("load-game");
    windows.update(0);
}
BENCHMARK(BM_LoadGameOpenOverFourLargeSaves)->Unit(benchmark::kMillisecond);

void BM_UnitInfoThirtyRanges(benchmark::State& state)
{
    std::string failure;
    SavedGameWindowsGame& bench = savedGameWindowsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    menuui::WindowManager& windows = *bench.bench.game->windowManager;
    windows.showWindow("unit-info");
    auto* info = windows.getWindowController<wincontrollers::UnitInfoController>("unit-info");
    if (!info) {
        state.SkipWithError("the unit window has no controller");
        return;
    }
    for (auto _ : state) {
        info->showEntity(static_cast<int32_t>(bench.gunner));
        benchmark::ClobberMemory();
    }
    state.counters["clones"] = static_cast<double>(info->getAddedRowCount());
    windows.closeWindow("unit-info");
    windows.update(0);
}
BENCHMARK(BM_UnitInfoThirtyRanges)->Unit(benchmark::kMillisecond);

} // namespace
