// "new-game" of the combined new-game mod over a generated pack of 100 scenarios: opening
// the window reads every scenario's title for its row and the first one's details again,
// binds the fixture mod's layout and closes it again (the goal is one frame, 16.7 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/Application.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/HelpUnitImages.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/CombinedNewGameController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

// Builds a throwaway game folder, starts a headless game with a window manager on it, and times
// one window being opened and closed there. The folder must be complete before the simulation is
// constructed, so the rig makes it in a member initialiser and its remaining members follow in
// order of dependency. An empty root path carries a failed setup to the benchmark, which then
// skips. After the timing the window is opened once more to prove that the generated pack was
// really shown.
constexpr int kCombinedBenchWidth = 1280;
constexpr int kCombinedBenchHeight = 800;

std::string readCombinedBenchFile(const std::filesystem::path& path)
{
    // A file that can't be opened gives an empty string, which for mod.json ends as a parse error
    // further down.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr int kCombinedBenchScenarios = 100;

// A game folder in /tmp: the sample's data and art through links, the fixture mod's
// "new-game" layout, and a mod.json that uses the combined window with one generated pack
// whose folders 001 to 100 each hold a copy of the crossroads state.
std::string makeCombinedBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    fs::create_directories(data);
    // The data folder is a real one holding a link per entry. Were mod.json linked too, writing
    // the generated one would go through the link and overwrite the sample's own file.
    for (const auto& entry : fs::directory_iterator(sample / "data"))
        if (entry.path().filename() != "mod.json")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    fs::create_directory_symlink(sample / "art", fs::path(folder) / "art");
    fs::create_directories(fs::path(folder) / "cs");
    fs::create_symlink(
        fs::path(benchsupport::fixtureModRoot("combined-new-game")) / "overlay" / "cs" / "new-game.layout.json",
        fs::path(folder) / "cs" / "new-game.layout.json");
    // The texts are laid out with the game's fonts, as the player sees them.
    if (fs::exists(sample / "fonts"))
        fs::create_directory_symlink(sample / "fonts", fs::path(folder) / "fonts");
    const std::string state = readCombinedBenchFile(sample / "data/scenarios/crossroads/state.json");
    std::string scenarios;
    for (int n = 1; n <= kCombinedBenchScenarios; ++n) {
        fs::create_directories(data / "bench-pack" / fmt::format("{:03}", n));
        std::ofstream(data / "bench-pack" / fmt::format("{:03}", n) / "state.json") << state;
        // The doubled braces are fmt's escapes for single ones. For n = 2 this appends: ,
        // {"state": "002/state", "humanside": 0}. The number is padded to three digits to match
        // the folder made above.
        scenarios += fmt::format(R"({}{{"state": "{:03}/state", "humanside": 0}})", n > 1 ? ", " : "", n);
    }
    rapidjson::Document mod;
    mod.Parse(readCombinedBenchFile(sample / "data/mod.json").c_str());
    // Built on mod's allocator, so the parsed pack shares the memory pool of the document it is
    // going into.
    rapidjson::Document packs(&mod.GetAllocator());
    packs.Parse(
        (R"([{"dir": "bench-pack/", "uid": "bench", "title": "Bench", "scenarios": [)" + scenarios + "]}]")
            .c_str());
    // Tested before the first edit, since members can't be removed from or added to a document
    // that failed to parse.
    if (mod.HasParseError() || packs.HasParseError())
        return {};
    // AddMember doesn't look for an existing name, so the old members go first; otherwise the
    // object would hold the key twice. Removing a name that is absent does nothing.
    mod.RemoveMember("scenariopacks");
    mod.RemoveMember("usesCombinedNewGameWindow");
    mod.AddMember("usesCombinedNewGameWindow", true, mod.GetAllocator());
    // The Value constructor with an allocator makes a deep copy, so packs itself is left intact.
    mod.AddMember("scenariopacks", rapidjson::Value(packs, mod.GetAllocator()), mod.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    mod.Accept(writer);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the simulation gets the folder.
    std::ofstream(data / "mod.json") << buffer.GetString();
    // Callers append names such as "cs/" directly, hence the closing slash.
    return folder + "/";
}

// Does its work in the constructor alone; as the rig's first member it sets the logger up before
// the game folder and the simulation are made.
struct CombinedBenchLog {
    CombinedBenchLog()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(3);
    }
};

// Members are constructed in the order they are declared, and many initialisers use earlier ones,
// so moving a line can hand over an object that doesn't exist yet. The constructor body runs when
// they are all built.
struct CombinedNewGameBench {
    CombinedNewGameBench()
    {
        app.createView(engine::ViewOptions { "bench", kCombinedBenchWidth, kCombinedBenchHeight });
        // The design size equals the view size, so the layout is shown at a scale of 1.
        app.getView()->setDesignResolutionSize(
            kCombinedBenchWidth, kCombinedBenchHeight, engine::ResolutionPolicy::ShowAll);
        files.setSearchPaths({ root + "cs/", "art/sd/" });
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        // The window scene is the one that runs; the map scene just holds the HUD layer the window
        // manager asks for.
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        // The factory needs the window manager to be constructed, so the manager can't receive it
        // in its own constructor and gets it here, before a window is shown.
        windows.setWindowControllerFactory(factory);
    }
    // remove_all deletes symbolic links without following them, so the sample's data and art stay
    // in place.
    ~CombinedNewGameBench() { std::filesystem::remove_all(folder); }

    app::SimulationObjects& sim() { return simulation.objects(); }

    CombinedBenchLog log;
    // The process id keeps two runs at the same time out of each other's folder.
    std::string folder = fmt::format("/tmp/tessel-combined-new-game-bench-{}", static_cast<long>(getpid()));
    std::string root = makeCombinedBenchRoot(folder);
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
    // A command manager apart from the simulation's, used for the sound manager alone.
    scripting::CommandManager soundCommands { sim().scriptMethodFactory };
    sound::SoundManager sounds { simulation.settings(), soundCommands, audio, true, root };
    art::Frames frames { spriteFrames, 1.0f, 1.0f };
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys { app.getDirector().getEventDispatcher() };
    scores::LocalPlayerCollection localPlayers { sim().mod.getAchievementDefinitions(), sim().entityManager,
        sim().playerManager, sim().eventManager, sim().files(), "bench" };
    gameui::HelpUnitImages helpUnitImages { sim().entityManager, spriteFrames, files };
    // The collaborators are passed by position, so their order here must match the struct's.
    menuui::WindowManager windows { menuui::WindowManager::Collaborators { app.getDirector(), layouts,
        *hudLayer, *windowLayer, *mapScene, *windowScene, sim().commandManager, sim().scriptMethodFactory,
        keys, sim().speedController, sounds, frames, sim().mod, simulation.settings(), keyNames, sim().timer,
        sim().gameLog } };
    wincontrollers::WindowControllerFactory factory { sim().mod,
        wincontrollers::WindowControllerFactory::Collaborators { sim().commandManager, windows,
            sim().blueprintManager, sim().sideSpecs, localPlayers, simulation.settings(), sim().timer,
            sim().session, sim().armySession, frames, sim().launcherHandler, sim().files(),
            sim().weaponSpecs, sim().fixedArmies, helpUnitImages } };
};

} // namespace

static void BM_CombinedNewGameOpenOverGeneratedPack(benchmark::State& state)
{
    // A local, so each call gets a fresh folder and game, built before the timed loop starts.
    CombinedNewGameBench bench;
    if (bench.root.empty()) {
        state.SkipWithError("the sample's mod.json did not parse");
        return;
    }
    for (auto _ : state) {
        bench.windows.showWindow("new-game");
        bench.windows.closeWindow("new-game");
        // The closed window's controller and tree go at the next frame update.
        bench.windows.update(0);
    }
    // The loop leaves the window closed, so it is opened again, untimed, for the check below.
    bench.windows.showWindow("new-game");
    auto* controller
        = bench.windows.getWindowController<wincontrollers::CombinedNewGameController>("new-game");
    auto* title = controller
        ? t2d::utils::findOptionalControl<engine::ui::Text>(controller->getRootNode(), "missionTitle")
        : nullptr;
    // The null tests come first, so a missing controller or title stops the chain before it is
    // used. The title must be "Crossroads" because each generated scenario is a copy of that
    // state.
    if (!controller || controller->getRows().size() != kCombinedBenchScenarios
        || !controller->getSelectedScenario() || !title || title->getString() != "Crossroads")
        state.SkipWithError("the window did not open on the generated pack with its 100 scenarios");
}
BENCHMARK(BM_CombinedNewGameOpenOverGeneratedPack)->Unit(benchmark::kMillisecond);
