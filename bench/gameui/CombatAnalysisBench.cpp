// The combat analysis in the game built as the program builds it on the headless backend at
// 1280 x 800 over crossroads: a click on an enemy tank in reach up to both panels shown
// (goal: under 2 ms), and the HUD's frame while an analysis is shown.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/PositionComponent.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/InGameUI.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "t2d/utils/Files.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr uint32_t kBenchTank = 14;
constexpr uint32_t kBenchEnemyTank = 23;

std::string combatAnalysisScratch()
{
    return (std::filesystem::temp_directory_path() / ("tessel-combat-analysis-bench-" + std::to_string(getpid())))
               .string()
        + "/";
}

struct CombatAnalysisGame {
    CombatAnalysisGame()
    {
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const char* args[] = { "tessel", "--headless", "--screen-res", "1280x800", "--ai-sides", "1" };
        if (parser.parse(6, args) != core::LaunchOptionsParser::Outcome::Run)
            return;
        delegate = std::make_unique<app::AppDelegate>(parser.options(), t2d::utils::getExecutableDirectory());
        if (!delegate->applicationDidFinishLaunching(application))
            return;
        application.getDirector().startAnimation();
        game = delegate->getGame();
        benchsupport::QuietLogger quiet;
        bool started = false;
        game->simulation->session.startGame("data/scenarios/crossroads/state.json", "",
            state::NewGameSetup {}, [&started](bool done) { started = done; });
        for (int i = 0; i < 2000 && !started; ++i)
            application.runFrame();
        for (int i = 0; i < 30; ++i)
            application.runFrame();
        game->windowManager->closeWindow("objectives");
        application.runFrame();
        gameui::InGameUI& ui = *game->inGameUI;
        if (!started || !ui.getCombatAnalysis() || !ui.getWorld())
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
    ~CombatAnalysisGame()
    {
        if (game)
            game->simulation->session.unload();
        delegate.reset();
        std::filesystem::remove_all(home);
    }

    std::string home = combatAnalysisScratch();
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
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
