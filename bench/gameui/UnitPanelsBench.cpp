// The selected unit's panels on crossroads, in the game as the program builds it
// (headless): the panels' share of a selection (the weapon table and list rebuilt, the
// unit's panel filled; goal under 0.3 ms, with the help sheets loaded once and never read
// again), and a whole selection with the panels drawn (goal under 1 ms).
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/SpriteFrameCache.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/InGameUI.h"
#include "gameui/SelectedUnitPanel.h"
#include "orders/PossibleOrders.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

std::string unitPanelsScratch()
{
    return (std::filesystem::temp_directory_path()
               / ("tessel-unit-panels-bench-home-" + std::to_string(getpid())))
               .string()
        + "/";
}

struct UnitPanelsGame {
    UnitPanelsGame()
    {
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const char* args[] = { "tessel", "--headless" };
        parser.parse(2, args);
        delegate = std::make_unique<app::AppDelegate>(parser.options());
    }
    ~UnitPanelsGame()
    {
        if (app::GameObjects* game = delegate->getGame())
            game->simulation->session.unload();
        delegate.reset();
        std::filesystem::remove_all(home);
    }

    std::string start()
    {
        if (!delegate->applicationDidFinishLaunching(application))
            return "the game did not start";
        application.getDirector().startAnimation();
        benchsupport::QuietLogger quiet;
        app::GameObjects& game = *delegate->getGame();
        app::SimulationObjects& sim = *game.simulation;
        sim.playerManager.setLocalPlayerId(0);
        int loaded = -1;
        sim.session.startGame("data/scenarios/crossroads/state.json", "", state::NewGameSetup {},
            [&loaded](bool ok) { loaded = ok ? 1 : 0; });
        for (int i = 0; i < 600 && loaded < 0; ++i)
            application.runFrame();
        if (loaded != 1)
            return "the scenario did not load";
        for (const auto& [id, component] :
            sim.entityManager.getComponents(components::ComponentType::Allegiance)) {
            const components::Blueprint* blueprint = sim.entityManager.getBlueprint(id);
            if (blueprint && blueprint->getName() == "medium-tank"
                && static_cast<const components::AllegianceComponent&>(*component).side == 0)
                tank = static_cast<int32_t>(id);
        }
        if (tank < 0)
            return "crossroads has no blue tank";
        if (!game.inGameUI->getFullWeaponsView() || !game.inGameUI->getSelectedUnitPanel())
            return "the HUD has no unit panels";
        return {};
    }

    std::string home = unitPanelsScratch();
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
    int32_t tank = -1;
};

UnitPanelsGame& unitPanelsGame(std::string& failure)
{
    static UnitPanelsGame game;
    static const std::string started = game.start();
    failure = started;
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
    gameui::InGameUI& ui = *bench.delegate->getGame()->inGameUI;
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
    gameui::InGameUI& ui = *bench.delegate->getGame()->inGameUI;
    for (auto _ : state) {
        ui.selectEntity(bench.tank, false, true);
        bench.application.runFrame();
        if (ui.getViewingPlayer() && ui.getViewingPlayer()->getSelected() != bench.tank) {
            state.SkipWithError("the tank was not selected");
            break;
        }
    }
}
BENCHMARK(BM_SelectTankAndDrawItsPanels)->Unit(benchmark::kMicrosecond);

} // namespace
