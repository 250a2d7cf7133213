// What the benchmarks of windows share: the console logger, scratch folders, the UI's
// resource chain, a headless application with its view, game folders with a generated
// scenario pack, and a whole window manager over a mod. Each benchmark keeps only what
// it measures.
#pragma once

#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/WidgetResources.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchsupport
{

// The size of the benchmarks' window, in pixels and design points alike.
constexpr int kWindowBenchWidth = 1280;
constexpr int kWindowBenchHeight = 800;

// The console log at a level, set before anything logs (3: warnings and errors).
struct ConsoleLogger {
    explicit ConsoleLogger(int level)
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(level);
    }
};

// The whole text of a file; empty when it cannot be read.
inline std::string readBenchFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "/tmp/tessel-<what>-bench-<pid>", made at once and removed with everything in it.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& what)
        : path(fmt::format("/tmp/tessel-{}-bench-{}", what, static_cast<long>(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path;
};

// A Library directory of the benchmark's own for as long as this lives, so the player's
// settings and bindings change nothing and nothing is written among them; the old
// XDG_DATA_HOME comes back afterwards.
struct ScratchHome {
    explicit ScratchHome(const std::string& what)
    {
        std::string pattern = "/tmp/tessel-" + what + "-bench-XXXXXX";
        if (mkdtemp(pattern.data()))
            folder = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        hadHome = old != nullptr;
        savedHome = old ? old : "";
        if (!folder.empty())
            setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~ScratchHome()
    {
        if (folder.empty())
            return;
        if (hadHome)
            setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    // False when no folder could be made (the player's own Library is then in use).
    bool made() const { return !folder.empty(); }

    std::string folder;
    std::string savedHome;
    bool hadHome = false;
};

// The chain the UI loads its files, images, fonts and layouts through, from a root with
// the search paths given (none when the list is empty).
struct UiResources {
    explicit UiResources(const std::string& root, const std::vector<std::string>& searchPaths = {})
        : files(root)
    {
        if (!searchPaths.empty())
            files.setSearchPaths(searchPaths);
    }

    engine::FileUtils files;
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, spriteFrames, fonts };
    engine::LayoutLoader layouts { widgets };
};

// The view of a headless application at the benchmarks' window size, shown whole.
inline void createBenchView(engine::Application& app)
{
    app.createView(engine::ViewOptions { "bench", kWindowBenchWidth, kWindowBenchHeight });
    app.getView()->setDesignResolutionSize(
        kWindowBenchWidth, kWindowBenchHeight, engine::ResolutionPolicy::ShowAll);
}

// What a game folder with a generated scenario pack holds beside the sample's data.
struct GeneratedPack {
    // Folders 001 up to this number, each with a copy of the crossroads state.
    int scenarios = 1;
    // When set, "cs/" holds only this layout file; otherwise it is the sample's "cs".
    std::string onlyLayout;
    // The mod opens the combined new-game window instead of the separate ones.
    bool combinedNewGameWindow = false;
    // When above zero, "data/scenarios-test/" holds folders 001 up to this number, each
    // with a copy of the crossroads state, in place of the sample's test scenarios.
    int testScenarios = 0;
};

// Links in the existing folder given to the sample's data (but its mod.json, which the
// benchmark writes), art and fonts, and to its layouts unless `withLayouts` is false.
inline void linkSampleFolders(const std::string& folder, bool withLayouts)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(sample / "data"))
        if (entry.path().filename() != "mod.json")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    fs::create_directory_symlink(sample / "art", fs::path(folder) / "art");
    if (withLayouts)
        fs::create_directory_symlink(sample / "cs", fs::path(folder) / "cs");
    // The texts are laid out with the game's fonts, as the player sees them.
    if (fs::exists(sample / "fonts"))
        fs::create_directory_symlink(sample / "fonts", fs::path(folder) / "fonts");
}

// A game folder in the existing folder given: the sample's data (but its mod.json), art and
// fonts through links, and a mod.json that is the sample's with one generated pack in place
// of its packs. Answers the folder with a slash, or empty when the sample's mod.json did
// not parse.
inline std::string makeGeneratedPackFolder(const std::string& folder, const GeneratedPack& pack)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    linkSampleFolders(folder, pack.onlyLayout.empty());
    if (!pack.onlyLayout.empty()) {
        fs::create_directories(fs::path(folder) / "cs");
        fs::create_symlink(pack.onlyLayout, fs::path(folder) / "cs" / fs::path(pack.onlyLayout).filename());
    }
    const std::string state = readBenchFile(sample / "data/scenarios/crossroads/state.json");
    if (pack.testScenarios > 0) {
        fs::remove(data / "scenarios-test");
        for (int n = 1; n <= pack.testScenarios; ++n) {
            fs::create_directories(data / "scenarios-test" / fmt::format("{:03}", n));
            std::ofstream(data / "scenarios-test" / fmt::format("{:03}", n) / "state.json") << state;
        }
    }
    std::string scenarios;
    for (int n = 1; n <= pack.scenarios; ++n) {
        fs::create_directories(data / "bench-pack" / fmt::format("{:03}", n));
        std::ofstream(data / "bench-pack" / fmt::format("{:03}", n) / "state.json") << state;
        scenarios += fmt::format(R"({}{{"state": "{:03}/state", "humanside": 0}})", n > 1 ? ", " : "", n);
    }
    rapidjson::Document mod;
    mod.Parse(readBenchFile(sample / "data/mod.json").c_str());
    rapidjson::Document packs(&mod.GetAllocator());
    packs.Parse(
        (R"([{"dir": "bench-pack/", "uid": "bench", "title": "Bench", "scenarios": [)" + scenarios + "]}]")
            .c_str());
    if (mod.HasParseError() || packs.HasParseError())
        return {};
    mod.RemoveMember("scenariopacks");
    if (pack.combinedNewGameWindow) {
        mod.RemoveMember("usesCombinedNewGameWindow");
        mod.AddMember("usesCombinedNewGameWindow", true, mod.GetAllocator());
    }
    mod.AddMember("scenariopacks", rapidjson::Value(packs, mod.GetAllocator()), mod.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    mod.Accept(writer);
    std::ofstream(data / "mod.json") << buffer.GetString();
    return folder + "/";
}

// A window manager over the mod at the root in a headless application at the benchmarks'
// window size, with the game's controller factory; its layouts come from the search paths.
struct WindowRig {
    WindowRig(const std::string& root, const std::vector<std::string>& searchPaths)
        : root(root)
        , ui(root, searchPaths)
    {
        createBenchView(app);
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        windows.setWindowControllerFactory(factory);
    }
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    app::SimulationObjects& sim() { return simulation.objects(); }

    // The timed loop: the window opened, bound and closed again each iteration. It is
    // open once more afterwards, for the caller to check what it shows.
    void timeOpenAndClose(benchmark::State& state, const std::string& window)
    {
        for (auto _ : state) {
            windows.showWindow(window);
            windows.closeWindow(window);
            // The closed window's controller and tree go at the next frame update.
            windows.update(0);
        }
        windows.showWindow(window);
    }

    std::string root;
    app::HeadlessSimulation simulation { root };
    engine::Application app { engine::createHeadlessBackend() };
    UiResources ui;
    engine::RefPtr<engine::Scene> windowScene = engine::Scene::create();
    engine::RefPtr<engine::Scene> mapScene = engine::Scene::create();
    engine::RefPtr<engine::Node> hudLayer = engine::Node::create();
    engine::RefPtr<engine::Node> windowLayer = engine::Node::create();
    platform::AudioDevice audio { platform::AudioDevice::Kind::None };
    scripting::CommandManager soundCommands { sim().scriptMethodFactory };
    sound::SoundManager sounds { simulation.settings(), soundCommands, audio, true, root };
    art::Frames frames { ui.spriteFrames, 1.0f, 1.0f };
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys { app.getDirector().getEventDispatcher() };
    scores::LocalPlayerCollection localPlayers { sim().mod.getAchievementDefinitions(), sim().entityManager,
        sim().playerManager, sim().eventManager, sim().files(), "bench" };
    wincontrollers::HelpUnitImages helpUnitImages { sim().entityManager, ui.spriteFrames, ui.files };
    menuui::WindowManager windows { menuui::WindowManager::Collaborators { app.getDirector(), ui.layouts,
        *hudLayer, *windowLayer, *mapScene, *windowScene, sim().commandManager, sim().scriptMethodFactory,
        keys, sim().speedController, sounds, frames, sim().mod, simulation.settings(), keyNames, sim().timer,
        sim().gameLog } };
    wincontrollers::WindowControllerFactory factory { sim().mod,
        wincontrollers::WindowControllerFactory::Collaborators { sim().commandManager, windows,
            sim().blueprintManager, sim().sideSpecs, localPlayers, simulation.settings(), sim().timer,
            sim().session, sim().armySession, frames, sim().launcherHandler, sim().files(),
            sim().weaponSpecs, sim().fixedArmies, helpUnitImages, {}, nullptr, nullptr, nullptr,
            &sim().armyBuilderScenarios, &sim().dataPackScenarios, &app.getDirector().getClock(), nullptr,
            root.empty() ? std::string() : root + "data/" } };
};

// A window rig over a game folder with a generated pack in a scratch folder, with the
// layouts of that folder's "cs/"; the log shows warnings. The root is empty when the
// sample's mod.json did not parse.
struct GeneratedPackRig {
    GeneratedPackRig(const std::string& what, const GeneratedPack& pack)
        : folder(what)
        , root(makeGeneratedPackFolder(folder.path, pack))
        , rig(root, { root + "cs/", "art/sd/" })
    {
    }

    ConsoleLogger log { 3 };
    ScratchFolder folder;
    std::string root;
    WindowRig rig;
};

} // namespace benchsupport
