// The Space unit panel over the Space test mod with its own HUD, in the game as the program
// builds it (headless): the panel shown for a tank with three weapon groups (goal under
// 0.3 ms), and a tab chosen through its command up to the hub's selection shown again
// (goal under 1 ms).
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "app/SimulationObjects.h"
#include "components/ComponentType.h"
#include "components/RangedWeaponComponent.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/InGameUI.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "staticmodel/WeaponSpecManager.h"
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

constexpr uint32_t kSpaceBenchTank = 17;

std::string spacePanelsScratch(const char* what)
{
    return (std::filesystem::temp_directory_path()
        / ("tessel-space-panels-bench-" + std::string(what) + "-" + std::to_string(getpid())))
        .string();
}

struct SpacePanelsGame {
    SpacePanelsGame()
    {
        namespace fs = std::filesystem;
        fs::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The mod beside the program's art, fonts and windows, its own HUD in front.
        const fs::path program = t2d::utils::getExecutableDirectory();
        std::error_code error;
        fs::copy(benchsupport::fixtureModRoot("space"), root, fs::copy_options::recursive, error);
        for (const char* linked : { "art", "fonts" })
            fs::create_directory_symlink(program / linked, fs::path(root) / linked, error);
        for (const auto& entry : fs::directory_iterator(program / "cs", error))
            if (!fs::exists(fs::path(root) / "cs" / entry.path().filename()))
                fs::create_symlink(entry.path(), fs::path(root) / "cs" / entry.path().filename(), error);
        const char* args[] = { "tessel", "--headless" };
        parser.parse(2, args);
        delegate = std::make_unique<app::AppDelegate>(parser.options(), root + "/");
    }
    ~SpacePanelsGame()
    {
        if (app::GameObjects* game = delegate->getGame())
            game->simulation->session.unload();
        delegate.reset();
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(root);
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
        sim.session.startGame("data/scenarios/outpost/state.json", "", state::NewGameSetup {},
            [&loaded](bool ok) { loaded = ok ? 1 : 0; });
        for (int i = 0; i < 600 && loaded < 0; ++i)
            application.runFrame();
        if (loaded != 1)
            return "the scenario did not load";
        if (!game.inGameUI->getSpaceStatViews())
            return "the HUD has no Space panel";
        // Three groups of two guns each.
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

    std::string home = spacePanelsScratch("home");
    std::string root = spacePanelsScratch("root");
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
};

SpacePanelsGame& spacePanelsGame(std::string& failure)
{
    static SpacePanelsGame game;
    static const std::string started = game.start();
    failure = started;
    return game;
}

void BM_SpaceStatViewsShowThreeGroups(benchmark::State& state)
{
    std::string failure;
    SpacePanelsGame& bench = spacePanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::SpaceStatViews& views = *bench.delegate->getGame()->inGameUI->getSpaceStatViews();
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
    SpacePanelsGame& bench = spacePanelsGame(failure);
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    gameui::SpaceStatViews& views = *bench.delegate->getGame()->inGameUI->getSpaceStatViews();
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
