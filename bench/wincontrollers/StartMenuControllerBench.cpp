// Opening the start menu, and the change log with 200 generated versions of four lines:
// each is built as its window opens, which must fit in one frame (16.7 ms).
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "core/SavedGamePaths.h"
#include "engine/Application.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/HelpUnitImages.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/StartMenuController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kChangeLogBenchVersions = 200;

// A game folder in /tmp: the sample's data, art and layouts through links, with a change
// log of 200 versions of four lines each in place of the sample's.
std::string makeStartMenuBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(sample / "data"))
        if (entry.path().filename() != "changelog.json")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    fs::create_directory_symlink(sample / "art", fs::path(folder) / "art");
    fs::create_directory_symlink(sample / "cs", fs::path(folder) / "cs");
    if (fs::exists(sample / "fonts"))
        fs::create_directory_symlink(sample / "fonts", fs::path(folder) / "fonts");
    std::string versions;
    for (int n = kChangeLogBenchVersions; n >= 1; --n)
        versions += fmt::format(
            R"({}{{"title": "{}.{}.0", "lines": ["The first change of this version, long )"
            R"(enough to wrap once in the window's width at its font size, as real ones do.", )"
            R"("A second change.", "A third change.", "A fourth change."]}})",
            n == kChangeLogBenchVersions ? "" : ", ", n / 10, n % 10);
    std::ofstream(data / "changelog.json") << R"({"versions": [)" << versions << "]}";
    fs::create_directories(fs::path(folder) / "library" / "tessel");
    return folder + "/";
}

struct StartMenuBenchSetUp {
    StartMenuBenchSetUp(const std::string& folder)
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(3);
        // The Library of the bench alone: nothing is read from or written to the real home.
        setenv("XDG_DATA_HOME", (folder + "/library").c_str(), 1);
    }
};

struct StartMenuBench {
    StartMenuBench()
    {
        app.createView(engine::ViewOptions { "bench", 1280, 800 });
        app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        files.setSearchPaths({ root + "cs/", "art/sd/" });
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        windows.setWindowControllerFactory(factory);
    }
    ~StartMenuBench()
    {
        windows.closeAllWindows();
        windows.update(0);
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder);
    }

    app::SimulationObjects& sim() { return simulation.objects(); }

    // Opens the window; the closing and the next frame update that frees it are not timed.
    void openAndClose(benchmark::State& state, const std::string& name)
    {
        windows.showWindow(name);
        state.PauseTiming();
        windows.closeWindow(name);
        windows.update(0);
        state.ResumeTiming();
    }

    std::string folder = fmt::format("/tmp/tessel-start-menu-bench-{}", static_cast<long>(getpid()));
    StartMenuBenchSetUp setUp { folder };
    std::string root = makeStartMenuBenchRoot(folder);
    app::HeadlessSimulation simulation { root };
    engine::Application app { engine::createHeadlessBackend() };
    engine::FileUtils files { root };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, spriteFrames, fonts };
    engine::LayoutLoader layouts { widgets };
    engine::RefPtr<engine::Scene> windowScene = engine::Scene::create();
    engine::RefPtr<engine::Scene> mapScene = engine::Scene::create();
    engine::RefPtr<engine::Node> hudLayer = engine::Node::create();
    engine::RefPtr<engine::Node> windowLayer = engine::Node::create();
    platform::AudioDevice audio { platform::AudioDevice::Kind::None };
    scripting::CommandManager soundCommands { sim().scriptMethodFactory };
    sound::SoundManager sounds { simulation.settings(), soundCommands, audio, true, root };
    art::Frames frames { spriteFrames, 1.0f, 1.0f };
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys { app.getDirector().getEventDispatcher() };
    scores::LocalPlayerCollection localPlayers { sim().mod.getAchievementDefinitions(), sim().entityManager,
        sim().playerManager, sim().eventManager, sim().files(), "bench" };
    gameui::HelpUnitImages helpUnitImages { sim().entityManager, spriteFrames, files };
    menuui::WindowManager windows { menuui::WindowManager::Collaborators { app.getDirector(), layouts,
        *hudLayer, *windowLayer, *mapScene, *windowScene, sim().commandManager, sim().scriptMethodFactory,
        keys, sim().speedController, sounds, frames, sim().mod, simulation.settings(), keyNames, sim().timer,
        sim().gameLog } };
    wincontrollers::WindowControllerFactory factory { sim().mod,
        wincontrollers::WindowControllerFactory::Collaborators { sim().commandManager, windows,
            sim().blueprintManager, sim().sideSpecs, localPlayers, simulation.settings(), sim().timer,
            sim().session, sim().armySession, frames, sim().launcherHandler, sim().files(), sim().weaponSpecs,
            sim().fixedArmies, helpUnitImages } };
};

} // namespace

static void BM_StartMenuOpen(benchmark::State& state)
{
    StartMenuBench bench;
    for (auto _ : state)
        bench.openAndClose(state, "start-menu");
    bench.windows.showWindow("start-menu");
    if (!bench.windows.getWindowController<wincontrollers::StartMenuController>("start-menu"))
        state.SkipWithError("the start menu did not open with its controller");
}
BENCHMARK(BM_StartMenuOpen)->Unit(benchmark::kMillisecond);

static void BM_ChangeLogOpenWith200Versions(benchmark::State& state)
{
    StartMenuBench bench;
    for (auto _ : state)
        bench.openAndClose(state, "changelog");
    bench.windows.showWindow("changelog");
    auto* log = bench.windows.getWindowController<wincontrollers::ChangeLogController>("changelog");
    auto* view = log
        ? t2d::utils::findOptionalControl<engine::ui::ScrollView>(log->getRootNode(), "mainScrollView")
        : nullptr;
    if (!view || view->getInnerContainer()->getChildren().size() != kChangeLogBenchVersions * 9)
        state.SkipWithError("the change log did not list the generated versions");
}
BENCHMARK(BM_ChangeLogOpenWith200Versions)->Unit(benchmark::kMillisecond);
