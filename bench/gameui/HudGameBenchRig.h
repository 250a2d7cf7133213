// The whole game with its HUD, as the program builds it, for the in-game interface's
// benchmarks: crossroads, hill-112, the generated 100 x 100 scenario or the Space test mod's
// outpost (with its own HUD) at 1280 x 800, side 1 played by the computer, the first turn's
// opening steps run and the objectives closed. Headless, or in a window on SDL's offscreen
// driver (the software renderer) when the frame drawn is what is measured. The Library and
// any scenario tree are scratch folders of each game's own.
#pragma once

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/window/WindowBackend.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "core/LargeScenario.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace benchsupport
{

struct HudBenchGame {
    enum class Map { Crossroads, Large, Hill112, Outpost, TwoVillages };

    // window: draw in a window on the offscreen driver (the draw is then part of a frame).
    HudBenchGame(Map map, bool window)
        : home(folders.home)
        , tree(folders.tree)
        , application(window ? makeWindowBackend() : engine::createHeadlessBackend())
    {
        namespace fs = std::filesystem;
        fs::create_directories(home);
        folders.useHomeAsLibrary();
        const std::string sample = t2d::utils::getExecutableDirectory();
        std::string resources = sample;
        if (map == Map::Large) {
            resources = writeLargeScenarioTree(sample, tree);
            if (fs::exists(sample + "cs") && !fs::exists(tree + "cs"))
                fs::create_directory_symlink(fs::canonical(sample + "cs"), tree + "cs");
        } else if (map == Map::Outpost) {
            resources = writeFixtureModTree("space", sample, tree);
        } else if (map == Map::TwoVillages) {
            resources = writeFixtureModTree("napoleonic", sample, tree);
        }
        const char* args[] = { "tessel", window ? "--windowed" : "--headless", "--screen-res", "1280x800",
            "--ai-sides", "1" };
        if (parser.parse(6, args) != core::LaunchOptionsParser::Outcome::Run)
            return;
        failure.clear();
        delegate = std::make_unique<app::AppDelegate>(parser.options(), resources);
        if (!delegate->applicationDidFinishLaunching(application)) {
            failure = "the game did not start";
            return;
        }
        application.getDirector().startAnimation();
        game = delegate->getGame();
        game->simulation->playerManager.setLocalPlayerId(0);
        const char* path = map == Map::Large ? "data/scenarios/large/state.json"
            : map == Map::Hill112            ? "data/scenarios/hill-112/state.json"
            : map == Map::Outpost            ? "data/scenarios/outpost/state.json"
            : map == Map::TwoVillages        ? "data/scenarios/two-villages/state.json"
                                             : "data/scenarios/crossroads/state.json";
        // Hill-112 opens with the other side's turn; what is measured there is only drawn.
        const bool ownTurn = map != Map::Hill112;
        int loaded = -1;
        game->simulation->session.startGame(
            path, "", state::NewGameSetup {}, [&loaded](bool ok) { loaded = ok ? 1 : 0; });
        for (int i = 0; i < 2000 && (loaded < 0 || (ownTurn && !playing())); ++i)
            application.runFrame();
        if (loaded != 1) {
            failure = "the scenario did not load";
            return;
        }
        // The first turn's opening steps, then the map without the objectives over it.
        for (int i = 0; i < 30; ++i)
            application.runFrame();
        game->windowManager->closeWindow("objectives");
        application.runFrame();
        if (ownTurn && !playing())
            failure = "the local side's turn did not begin";
        else if (!game->inGameUI->getRingsA())
            failure = "the game has no HUD";
    }
    ~HudBenchGame()
    {
        if (game)
            game->simulation->session.unload();
        delegate.reset();
    }
    HudBenchGame(const HudBenchGame&) = delete;
    HudBenchGame& operator=(const HudBenchGame&) = delete;

    bool ok() const { return game && failure.empty(); }
    gameui::InGameUI& ui() { return *game->inGameUI; }

    bool playing()
    {
        const orders::PossibleOrders* local = game->simulation->playerManager.getLocalPlayer();
        std::set<uint32_t> active;
        if (local)
            local->collectActiveEntities(active, false, true);
        return !active.empty();
    }

    // The first unit of side 0 made from the blueprint; -1 when there is none.
    int32_t findUnit(const std::string& blueprint)
    {
        state::EntityManager& entities = game->simulation->entityManager;
        for (const auto& [id, component] : entities.getComponents(components::ComponentType::Allegiance)) {
            const components::Blueprint* made = entities.getBlueprint(id);
            if (made && made->getName() == blueprint
                && static_cast<const components::AllegianceComponent&>(*component).side == 0)
                return static_cast<int32_t>(id);
        }
        return -1;
    }

    // The blinking at rest, so that a drawn frame does not depend on how fast frames ran.
    void settlePulse() { ui().getPulse().reset(); }

    // Numbered per game: games kept alive side by side must not share their folders.
    static std::string scratch(const char* name)
    {
        static int made = 0;
        return (std::filesystem::temp_directory_path()
                   / (std::string("tessel-hud-bench-") + name + "-" + std::to_string(getpid()) + "-"
                       + std::to_string(made++)))
                   .string()
            + "/";
    }
    // The Space test mod beside the program's art, fonts and windows, its own HUD in front.
    // A test mod's tree beside the program's art, fonts and windows (its own windows first).
    static std::string writeFixtureModTree(
        const char* mod, const std::string& sample, const std::string& root)
    {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::remove_all(root, error);
        fs::create_directories(root, error);
        fs::copy(fixtureModRoot(mod), root, fs::copy_options::recursive, error);
        for (const char* linked : { "art", "fonts" })
            fs::create_directory_symlink(fs::path(sample) / linked, fs::path(root) / linked, error);
        for (const auto& entry : fs::directory_iterator(fs::path(sample) / "cs", error))
            if (!fs::exists(fs::path(root) / "cs" / entry.path().filename()))
                fs::create_symlink(entry.path(), fs::path(root) / "cs" / entry.path().filename(), error);
        return root;
    }
    static std::unique_ptr<engine::Backend> makeWindowBackend()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return engine::createWindowBackend();
    }

    // The game's Library and scenario tree. The first member, so it goes last: the
    // application writes its settings and log into the Library as it closes, and the
    // process's own Library comes back only then, so no later game writes into a
    // folder already taken away.
    struct ScratchFolders {
        ~ScratchFolders()
        {
            if (libraryChanged) {
                if (hadLibrary)
                    setenv("XDG_DATA_HOME", savedLibrary.c_str(), 1);
                else
                    unsetenv("XDG_DATA_HOME");
            }
            std::error_code error;
            std::filesystem::remove_all(home, error);
            std::filesystem::remove_all(tree, error);
        }
        void useHomeAsLibrary()
        {
            const char* old = std::getenv("XDG_DATA_HOME");
            hadLibrary = old != nullptr;
            savedLibrary = old ? old : "";
            libraryChanged = true;
            setenv("XDG_DATA_HOME", home.c_str(), 1);
        }
        std::string home = scratch("home");
        std::string tree = scratch("tree");
        std::string savedLibrary;
        bool hadLibrary = false;
        bool libraryChanged = false;
    };
    ScratchFolders folders;
    QuietLogger quiet;
    std::string home;
    std::string tree;
    core::LaunchOptionsParser parser;
    engine::Application application;
    std::unique_ptr<app::AppDelegate> delegate;
    app::GameObjects* game = nullptr;
    std::string failure = "the launch options were refused";
};

} // namespace benchsupport
