// The map's frame and the player's drag, in the game built as the program builds it on the
// headless backend at 1280 x 800: a frame of the input handler's update (long press check,
// order dispatcher, step, hub, camera-mask walk) on crossroads and on the generated
// 100 x 100 scenario during the player's own turn, the camera-mask walk alone, and one drag
// step from the platform input to the placed camera.
// Goals: a frame under 0.3 ms on crossroads and 1.5 ms on the 100 x 100 map; a drag step
// under 20 microseconds.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/PlatformInput.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/InputHandler.h"
#include "state/NewGameSetup.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "core/LargeScenario.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string inputBenchScratch(const char* name)
{
    return (fs::temp_directory_path() / (std::string("tessel-input-bench-") + name + "-" + std::to_string(getpid())))
               .string()
        + "/";
}

// The game on the headless backend with a scenario in its first playing frames.
struct InputBenchGame {
    explicit InputBenchGame(bool large)
    {
        fs::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const std::string sample = t2d::utils::getExecutableDirectory();
        std::string resources = sample;
        if (large) {
            resources = benchsupport::writeLargeScenarioTree(sample, tree);
            if (fs::exists(sample + "cs"))
                fs::create_directory_symlink(fs::canonical(sample + "cs"), tree + "cs");
        }
        const char* args[] = { "tessel", "--headless", "--screen-res", "1280x800", "--ai-sides", "1" };
        if (parser.parse(6, args) != core::LaunchOptionsParser::Outcome::Run)
            return;
        delegate = std::make_unique<app::AppDelegate>(parser.options(), resources);
        if (!delegate->applicationDidFinishLaunching(application))
            return;
        application.getDirector().startAnimation();
        game = delegate->getGame();
        bool started = false;
        game->simulation->session.startGame(large ? "data/scenarios/large/state.json"
                                                  : "data/scenarios/crossroads/state.json",
            "", state::NewGameSetup {}, [&started](bool done) { started = done; });
        for (int i = 0; i < 2000 && !started; ++i)
            application.runFrame();
        // The first turn's opening steps.
        for (int i = 0; i < 30; ++i)
            application.runFrame();
        ok = started;
    }
    ~InputBenchGame()
    {
        delegate.reset();
        fs::remove_all(home);
        fs::remove_all(tree);
    }

    benchsupport::QuietLogger quiet;
    std::string home = inputBenchScratch("home");
    std::string tree = inputBenchScratch("tree");
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
    app::GameObjects* game = nullptr;
    bool ok = false;
};

void inputHandlerFrame(benchmark::State& state, bool large)
{
    InputBenchGame bed(large);
    if (!bed.ok) {
        state.SkipWithError("the scenario did not start");
        return;
    }
    gameui::InputHandler& handler = *bed.game->inputHandler;
    for (auto _ : state)
        handler.update(1.0f / 60.0f);
}

void BM_InputHandlerFrameCrossroads(benchmark::State& state)
{
    inputHandlerFrame(state, false);
}
BENCHMARK(BM_InputHandlerFrameCrossroads)->Unit(benchmark::kMicrosecond);

void BM_InputHandlerFrame100x100(benchmark::State& state)
{
    inputHandlerFrame(state, true);
}
BENCHMARK(BM_InputHandlerFrame100x100)->Unit(benchmark::kMicrosecond);

// The part of the frame that marks every map node for the map camera.
void BM_MapCameraMaskWalk100x100(benchmark::State& state)
{
    InputBenchGame bed(true);
    if (!bed.ok) {
        state.SkipWithError("the scenario did not start");
        return;
    }
    engine::Node& root = *bed.game->mapRoot;
    for (auto _ : state)
        root.setCameraMask(gameui::InputHandler::kMapCameraMask, true);
}
BENCHMARK(BM_MapCameraMaskWalk100x100)->Unit(benchmark::kMicrosecond);

// One pointer move of a left-button drag, from the platform input to the placed camera.
void BM_DragStep(benchmark::State& state)
{
    InputBenchGame bed(false);
    if (!bed.ok) {
        state.SkipWithError("the scenario did not start");
        return;
    }
    engine::PlatformInput& input = bed.application.getInput();
    const engine::Vec2 start(640, 400);
    input.handleMouseMove(start);
    input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, start);
    float dx = 1.0f;
    engine::Vec2 at = start;
    for (auto _ : state) {
        // Back and forth, so the view never reaches the border.
        at.x += dx;
        dx = -dx;
        input.handleMouseMove(at);
    }
    input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, at);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

} // namespace
