// Opening the menu of a generated campaign of 30 scenarios that offer forces, with an army
// history of 29 of them and the player's scores: the buttons, medals and history are all
// worked out as the window opens, which must fit in one frame (16.7 ms).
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
#include "engine/ui/Button.h"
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
#include "wincontrollers/CampaignMenuController.h"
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

constexpr int kMenuBenchScenarios = 30;

std::string readMenuBenchFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A game folder in /tmp: the sample's data and art through links, its mod.json with one
// more campaign of 30 scenarios, the campaign's menu layout, and a Library holding the
// player's scores of every scenario and a history of all but the last.
std::string makeMenuBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(sample / "data"))
        if (entry.path().filename() != "mod.json")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    fs::create_directory_symlink(sample / "art", fs::path(folder) / "art");
    fs::create_directory_symlink(sample / "cs", fs::path(folder) / "cs");
    if (fs::exists(sample / "fonts"))
        fs::create_directory_symlink(sample / "fonts", fs::path(folder) / "fonts");

    std::string scenarios, nodes, scores, history;
    for (int n = 1; n <= kMenuBenchScenarios; ++n) {
        const std::string sep = n > 1 ? ", " : "";
        const std::string path = fmt::format("data/bench-campaign/s{}/state.json", n);
        scenarios += fmt::format(
            R"({}{{"state": "s{}/state", "humanside": 0, "optionalForces": ["recon-platoon"]}})", sep, n);
        nodes += fmt::format(
            R"({}{{"class": "Button", "name": "scenarioButton{}", "normal": "ui-sample/button-normal.png", )"
            R"("size": [200, 20], "position": [20, {}], "custom": "chooseCampaignScenario(\"bench-campaign/s{}/state.json\");"}})",
            sep, n, 780 - 25 * n, n);
        for (int j = 1; j <= 3; ++j)
            nodes += fmt::format(
                R"(, {{"class": "ImageView", "name": "s{}m{}", "image": "core-start-4444/medal.png", )"
                R"("position": [{}, {}]}})",
                n, j, 220 + 30 * j, 780 - 25 * n);
        scores += fmt::format(
            R"({}"{}": {{"ai": {{"0": {{"score": 100, "maxScore": 200, "medalCount": {}, "greatestDifficulty": 1}}}}, "nonai": {{}}}})",
            sep, path, n % 4);
        if (n < kMenuBenchScenarios)
            history += fmt::format(
                R"({}"{}": {{"e": [{{"b": "rifle-squad", "hp": 3, "p": "core-north"}}, {{"b": "medium-tank", "hp": 1, "p": "core-centre"}}]}})",
                sep, path);
    }
    std::string mod = readMenuBenchFile(sample / "data/mod.json");
    const size_t campaigns = mod.find("\"campaigns\": [");
    if (campaigns == std::string::npos)
        return {};
    mod.insert(campaigns + 14,
        R"({"dir": "bench-campaign/", "window": "campaign-menu-bench", "nextWindow": "", "victoryWindow": "", )"
        R"("uid": "bench", "title": "Bench", "coreForceName": "task-force-blue", "scenarios": [)"
            + scenarios + "]},");
    std::ofstream(data / "mod.json") << mod;
    fs::create_directories(fs::path(folder) / "bench-windows");
    std::ofstream(fs::path(folder) / "bench-windows" / "campaign-menu-bench.layout.json")
        << R"({"version": 1, "sheets": ["ui-sample/ui-sample.plist", "core-start-4444/core-start-4444.plist"], )"
        << R"("root": {"class": "Layout", "name": "root", "size": [1280, 800], "children": [)" << nodes
        << "]}}";
    const fs::path library = fs::path(folder) / "library" / "tessel";
    fs::create_directories(library / "campaigns");
    std::ofstream(library / "local-scores.json") << R"({"collection": {)" << scores << R"(}, "stats": {}})";
    std::ofstream(library / "campaigns" / "bench-army.json") << R"({"h": {)" << history << "}}";
    return folder + "/";
}

struct MenuBenchSetUp {
    MenuBenchSetUp(const std::string& folder)
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(3);
        // The Library of the bench alone: nothing is read from or written to the real home.
        setenv("XDG_DATA_HOME", (folder + "/library").c_str(), 1);
    }
};

struct CampaignMenuBench {
    CampaignMenuBench()
    {
        app.createView(engine::ViewOptions { "bench", 1280, 800 });
        app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        files.setSearchPaths({ root + "bench-windows/", root + "cs/", "art/sd/" });
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        windows.setWindowControllerFactory(factory);
        localPlayers.createLocalPlayer(achievements, sim().blueprintManager, sim().mod.getCampaignList());
        sim().armySession.setHistorySaveName("bench-army.json");
    }
    ~CampaignMenuBench()
    {
        unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(folder);
    }

    app::SimulationObjects& sim() { return simulation.objects(); }

    std::string folder = fmt::format("/tmp/tessel-campaign-menu-bench-{}", static_cast<long>(getpid()));
    MenuBenchSetUp setUp { folder };
    std::string root = makeMenuBenchRoot(folder);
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
    scores::AchievementManager achievements { sim().mod.getAchievementDefinitions(), localPlayers };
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

static void BM_CampaignMenuOpenOverGeneratedCampaign(benchmark::State& state)
{
    CampaignMenuBench bench;
    if (bench.root.empty()) {
        state.SkipWithError("the sample's mod.json has no campaigns to add to");
        return;
    }
    for (auto _ : state) {
        bench.windows.showWindow("campaign-menu-bench");
        bench.windows.closeWindow("campaign-menu-bench");
        // The closed window's controller and tree go at the next frame update.
        bench.windows.update(0);
    }
    bench.windows.showWindow("campaign-menu-bench");
    auto* menu
        = bench.windows.getWindowController<wincontrollers::CampaignMenuController>("campaign-menu-bench");
    auto* last = menu ? t2d::utils::findOptionalControl<engine::ui::Button>(
                     menu->getRootNode(), fmt::format("scenarioButton{}", kMenuBenchScenarios))
                      : nullptr;
    // Every scenario completed and every army but the last recorded: all thirty open.
    if (!menu || menu->getProgress() != kMenuBenchScenarios - 1 || !last || !last->isEnabled())
        state.SkipWithError("the menu did not open on the generated campaign with every scenario reached");
}
BENCHMARK(BM_CampaignMenuOpenOverGeneratedCampaign)->Unit(benchmark::kMillisecond);
