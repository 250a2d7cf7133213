// Windows: opening, binding and closing a generated window of 300 nodes with 100 node
// scripts (the goal is one frame, 16.7 ms), and a click injected through the platform
// input to the command of the button under it (the goal is under 50 microseconds).
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/Application.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/WidgetResources.h"
#include "menuui/KeyHandler.h"
#include "menuui/WindowManager.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "sound/SoundManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/TooltipCollection.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr int kBenchWidth = 1280;
constexpr int kBenchHeight = 800;

// 100 buttons, each with a caption and a marker: 300 nodes below the root, 100 scripts.
std::string generatedWindowText()
{
    std::string children;
    for (int i = 0; i < 100; ++i) {
        if (i)
            children += ",\n";
        children += fmt::format(
            R"({{ "class": "Button", "name": "button{0}", "size": [100, 20], "position": [{1}, {2}],
  "custom": "tooltip(\"Button {0}\"); benchWindowClick({0});",
  "children": [ {{ "class": "Text", "name": "caption{0}", "text": "Caption {0}", "fontSize": 12 }},
                {{ "class": "Node", "name": "marker{0}" }} ] }})",
            i, 10 + (i % 10) * 120, 10 + (i / 10) * 40);
    }
    return R"({ "version": 1, "root": { "class": "Layout", "name": "root", "children": [)" + children
        + "] } }";
}

// The console log at warnings, before anything logs.
struct BenchLog {
    BenchLog()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(3);
    }
};

// A window manager over the sample mod in a headless application, with the generated
// window and a one-button window in a scratch folder on its search paths.
struct WindowBench {
    WindowBench()
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/bench-window.layout.json") << generatedWindowText();
        std::ofstream(folder + "/bench-button.layout.json")
            << R"({ "version": 1, "root": { "class": "Layout", "name": "root", "children": [
                 { "class": "Button", "name": "go", "size": [200, 100], "anchor": [0, 0], "position": [100, 100],
                   "custom": "benchWindowClick(1);" } ] } })";
        files.setSearchPaths({ folder + "/", "art/sd/" });
        app.createView(engine::ViewOptions { "bench", kBenchWidth, kBenchHeight });
        app.getView()->setDesignResolutionSize(kBenchWidth, kBenchHeight, engine::ResolutionPolicy::ShowAll);
        mapScene->addChild(hudLayer.get());
        windowScene->addChild(windowLayer.get());
        app.getDirector().runWithScene(windowScene.get());
        app.getDirector().startAnimation();
        windows.setWindowControllerFactory(factory);
        sim().commandManager.addCommand("benchWindowClick", [this](unsigned) { ++clicks; });
    }
    ~WindowBench() { std::filesystem::remove_all(folder); }

    app::SimulationObjects& sim() { return simulation.objects(); }

    BenchLog log;
    std::string root = t2d::utils::getExecutableDirectory();
    std::string folder = fmt::format("/tmp/tessel-window-bench-{}", static_cast<long>(getpid()));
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
    wincontrollers::WindowControllerFactory factory { wincontrollers::WindowControllerFactory::Collaborators {
        sim().mod, sim().commandManager, sim().timer, windows, sim().weaponSpecs } };
    menuui::WindowManager windows { menuui::WindowManager::Collaborators { app.getDirector(), layouts,
        *hudLayer, *windowLayer, *mapScene, *windowScene, sim().commandManager, sim().scriptMethodFactory,
        keys, sim().speedController, sounds, frames, sim().mod, simulation.settings(), keyNames, sim().timer,
        sim().gameLog } };
    unsigned clicks = 0;
};

} // namespace

static void BM_WindowOpenBindClose(benchmark::State& state)
{
    WindowBench bench;
    for (auto _ : state) {
        bench.windows.showWindow("bench-window");
        bench.windows.closeWindow("bench-window");
        // The closed window's controller and tree go at the next frame update.
        bench.windows.update(0);
    }
    bench.windows.showWindow("bench-window");
    auto* controller = bench.windows.getWindowController<wincontrollers::WindowController>("bench-window");
    if (!controller || controller->tooltips->getTooltipCount() != 100)
        state.SkipWithError("the generated window did not open with its 100 scripts");
}
BENCHMARK(BM_WindowOpenBindClose)->Unit(benchmark::kMillisecond);

static void BM_WindowClickToCommand(benchmark::State& state)
{
    WindowBench bench;
    bench.windows.showWindow("bench-button");
    bench.app.runFrame();
    // The button's centre, (200, 150) in design points, as a frame pixel (y down).
    const engine::Vec2 pixel(200, kBenchHeight - 150);
    engine::PlatformInput& input = bench.app.getInput();
    for (auto _ : state) {
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    if (bench.clicks != state.iterations())
        state.SkipWithError("the click did not run the button's command each time");
}
BENCHMARK(BM_WindowClickToCommand)->Unit(benchmark::kMicrosecond);
