// The Space unit panel over the Space test mod with its own HUD, in the game as the program
// builds it (headless): the panel shown for a tank with three weapon groups (goal under
// 0.3 ms), and a tab chosen through its command up to the hub's selection shown again
// (goal under 1 ms).
#include "app/SimulationObjects.h"
#include "components/ComponentType.h"
#include "components/RangedWeaponComponent.h"
#include "gameui/InGameUI.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "staticmodel/WeaponSpecManager.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

constexpr uint32_t kSpaceBenchTank = 17;

using benchsupport::HudBenchGame;

// The outpost with the tank given three groups of two guns each, and selected; the reason
// when it could not be.
std::string giveThreeGroups(HudBenchGame& bench)
{
    if (!bench.ok())
        return bench.failure;
    app::GameObjects& game = *bench.game;
    app::SimulationObjects& sim = *game.simulation;
    if (!game.inGameUI->getSpaceStatViews())
        return "the HUD has no Space panel";
    auto weapons = std::make_unique<components::RangedWeaponComponent>();
    const char* names[] = { "heavy-gun", "autocannon", "lascannon", "rifle", "pistol", "heavy-beam" };
    for (int i = 0; i < 6; ++i) {
        components::RangedWeaponLink link;
        link.weaponSpec = sim.weaponSpecs.getRangedWeaponSpec(names[i]);
        link.group = i / 2;
        if (!link.weaponSpec)
            return std::string("no weapon ") + names[i];
        weapons->links.push_back(link);
    }
    sim.entityManager.removeComponent(kSpaceBenchTank, components::ComponentType::RangedWeapon);
    sim.entityManager.addComponent(std::move(weapons), kSpaceBenchTank);
    game.inGameUI->selectEntity(static_cast<int32_t>(kSpaceBenchTank), false, true);
    return {};
}

// Built once: the benchmark library calls each function again for every estimate.
HudBenchGame& spacePanelsGame(std::string& failure)
{
    static HudBenchGame game(HudBenchGame::Map::Outpost, false);
    static const std::string started = giveThreeGroups(game);
    failure = started;
    return game;
}

void BM_SpaceStatViewsShowThreeGroups(benchmark::State& state)
{
    std::string failure;
    HudBenchGame& bench = spacePanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::SpaceStatViews& views = *bench.ui().getSpaceStatViews();
    for (auto _ : state) {
        views.show(static_cast<int32_t>(kSpaceBenchTank), 0, nullptr, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SpaceStatViewsShowThreeGroups)->Unit(benchmark::kMicrosecond);

// A tab's command, the weapon chosen through the hub and the selection shown again.
void BM_SpaceTabClickToReselection(benchmark::State& state)
{
    std::string failure;
    HudBenchGame& bench = spacePanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::SpaceStatViews& views = *bench.ui().getSpaceStatViews();
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        views.selectWeaponTab(0, tab);
        if (views.getGroups()[0]->getCurrentTab() != tab) {
            state.SkipWithError("the tab was not chosen");
            break;
        }
    }
}
BENCHMARK(BM_SpaceTabClickToReselection)->Unit(benchmark::kMicrosecond);

} // namespace
