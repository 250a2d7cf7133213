// "selectNextEntity" on the generated 100 x 100 scenario with 400 units, in the game as
// the program builds it (headless): the local side's 200 units sorted by their distance
// to the nearest seen enemy, the next one selected and the camera put on it. Goal: under
// 1 ms, so a held key never costs a frame.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/SideComponent.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/InGameUI.h"
#include "orders/PossibleOrders.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "core/LargeScenario.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

std::string selectNextScratch(const char* name)
{
    return (std::filesystem::temp_directory_path()
               / (std::string("tessel-select-next-bench-") + name + "-" + std::to_string(getpid())))
               .string()
        + "/";
}

// The whole game over the large scenario's folder, its Library in a scratch folder.
struct SelectNextGame {
    SelectNextGame()
    {
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const char* args[] = { "tessel", "--headless" };
        parser.parse(2, args);
        delegate = std::make_unique<app::AppDelegate>(parser.options(), root);
    }
    ~SelectNextGame()
    {
        if (app::GameObjects* game = delegate->getGame())
            game->simulation->session.unload();
        delegate.reset();
        std::filesystem::remove_all(root);
        std::filesystem::remove_all(home);
    }

    // Starts the scenario and runs frames until the local side's first turn is on; the
    // reason when it is not.
    std::string start()
    {
        if (!delegate->applicationDidFinishLaunching(application))
            return "the game did not start";
        application.getDirector().startAnimation();
        benchsupport::QuietLogger quiet;
        app::GameObjects& game = *delegate->getGame();
        app::SimulationObjects& sim = *game.simulation;
        int loaded = -1;
        sim.session.startGame("data/scenarios/large/state.json", "", state::NewGameSetup {},
            [&loaded](bool ok) { loaded = ok ? 1 : 0; });
        for (int i = 0; i < 600 && (loaded < 0 || !playing(sim)); ++i)
            application.runFrame();
        if (loaded != 1)
            return "the scenario did not load";
        if (!playing(sim))
            return "the local side's turn did not begin";
        return {};
    }

    static bool playing(app::SimulationObjects& sim)
    {
        const orders::PossibleOrders* local = sim.playerManager.getLocalPlayer();
        if (!local)
            return false;
        std::set<uint32_t> active;
        local->collectActiveEntities(active, false, true);
        return !active.empty();
    }

    std::string home = selectNextScratch("home");
    std::string root = benchsupport::writeLargeScenarioTree(
        t2d::utils::getExecutableDirectory(), selectNextScratch("tree"));
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
};

// Built once: the benchmark library calls the function again for each estimate.
SelectNextGame& selectNextGame(std::string& failure)
{
    static SelectNextGame game;
    static const std::string started = game.start();
    failure = started;
    return game;
}

// Arg 0: what the fog of war leaves the side to see after loading (the two forces stand
// far apart); arg 1: every hex seen, so each unit's distance is measured to 200 enemies.
void BM_SelectNextEntityOf400Units(benchmark::State& state)
{
    std::string failure;
    SelectNextGame& bench = selectNextGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    app::GameObjects& game = *bench.delegate->getGame();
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
