// The combat analysis in the game built as the program builds it on the headless backend at
// 1280 x 800 over crossroads: a click on an enemy tank in reach up to both panels shown
// (goal: under 2 ms), and the HUD's frame while an analysis is shown.
#include "components/PositionComponent.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/InGameUI.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"

#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr uint32_t kBenchTank = 14;
constexpr uint32_t kBenchEnemyTank = 23;

// Crossroads with its HUD, the enemy tank moved in reach of ours and ours selected.
struct CombatAnalysisGame {
    CombatAnalysisGame()
    {
        if (!bench.ok())
            return;
        game = bench.game;
        gameui::InGameUI& ui = *game->inGameUI;
        if (!ui.getCombatAnalysis() || !ui.getWorld())
            return;
        // The enemy tank three hexes from ours, in reach and sight.
        const staticmodel::World& world = *ui.getWorld();
        const staticmodel::Hex* at = world.getHex(game->simulation->positionInfo.getHexIndex(kBenchTank));
        for (int step = 0; step < 3 && at; ++step)
            at = at->getNeighbour(1);
        auto* position = game->simulation->entityManager.get<components::PositionComponent>(kBenchEnemyTank);
        if (!at || !position)
            return;
        position->x = at->getPosition().x;
        position->y = at->getPosition().y;
        game->simulation->positionInfo.invalidate();
        const engine::Vec2 spacing = game->simulation->mod.getHexSpacing();
        target = engine::Vec2(at->getPosition().x * spacing.x, at->getPosition().y * spacing.y);
        ui.selectEntity(static_cast<int32_t>(kBenchTank), false, false);
        ok = true;
    }

    benchsupport::HudBenchGame bench { benchsupport::HudBenchGame::Map::Crossroads, false };
    engine::Application& application = bench.application;
    app::GameObjects* game = nullptr;
    engine::Vec2 target;
    bool ok = false;
};

CombatAnalysisGame& combatAnalysisGame()
{
    static CombatAnalysisGame game;
    return game;
}

void BM_CombatAnalysisClickToPanels(benchmark::State& state)
{
    CombatAnalysisGame& bench = combatAnalysisGame();
    if (!bench.ok) {
        state.SkipWithError("crossroads did not start with its combat analysis");
        return;
    }
    gameui::InGameUI& ui = *bench.game->inGameUI;
    for (auto _ : state) {
        ui.handleTap(bench.target, false, false, 0.1f);
        if (!ui.getCombatAnalysis()->getOrder()) {
            state.SkipWithError("the click did not show the analysis");
            break;
        }
        state.PauseTiming();
        ui.combatCancel();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CombatAnalysisClickToPanels)->Unit(benchmark::kMicrosecond);

void BM_CombatAnalysisHudFrame(benchmark::State& state)
{
    CombatAnalysisGame& bench = combatAnalysisGame();
    if (!bench.ok) {
        state.SkipWithError("crossroads did not start with its combat analysis");
        return;
    }
    gameui::InGameUI& ui = *bench.game->inGameUI;
    ui.handleTap(bench.target, false, false, 0.1f);
    if (!ui.getCombatAnalysis()->getOrder()) {
        state.SkipWithError("the click did not show the analysis");
        return;
    }
    for (auto _ : state)
        bench.application.runFrame();
    ui.combatCancel();
}
BENCHMARK(BM_CombatAnalysisHudFrame)->Unit(benchmark::kMicrosecond);

} // namespace
