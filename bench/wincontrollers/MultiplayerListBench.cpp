// The multiplayer window's "My Turn" list filled with 200 games of the loopback test server:
// refilled in place, as every refresh does, and filled into a window just opened. Each fill
// reads the scenario titles and shows the chosen game's sides. Goal: within one frame (16.7 ms).
#include "BenchSupport.h"
#include "WindowBenchRig.h"
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "engine/Scheduler.h"
#include "net/Client.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "support/LoopbackServer.h"
#include "support/NetSessionParts.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/MultiplayerController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

// The generated games, the check in ready() and the final row checks of both benchmarks use this
// count, so changing it here keeps them in step.
constexpr int kMultiplayerBenchGames = 200;

testsupport::LoopbackServer& multiplayerListServer()
{
    // Being a static local, the server starts on the first call and then serves both benchmarks
    // and each repeated run of them. What one run leaves on it is cleared by the reset in ready().
    static testsupport::LoopbackServer server(benchsupport::loopbackServerScript());
    return server;
}

// ann's 200 games in progress, all at her turn, over the two sample scenarios.
std::string multiplayerListGames()
{
    // The result is a comma-separated run of objects without the brackets around it; ready() puts
    // it inside the "challenges" array.
    std::string games;
    for (int i = 0; i < kMultiplayerBenchGames; ++i) {
        // Even numbers take "crossroads" and odd ones "hill-112", so the 200 games split into 100
        // of each. In each game ann holds side 0 and the phasing side is 0, which makes it her
        // turn.
        const char* scenario = i % 2 ? "hill-112" : "crossroads";
        games += std::string(i ? "," : "") + R"({"id":"game-)" + std::to_string(i)
            + R"(","scenarioPath":"scenarios/)" + scenario
            + R"(/state.json","sideCount":2,"stage":1,"challengerSideIndex":0,"phasingSideIndex":0,)"
            + R"("turnNumber":3,"lastUpdate":"2026-03-05T14:07:09Z","participants":[{"sideIndex":0,"userName":"ann"},)"
            + R"({"sideIndex":1,"userName":"player-)" + std::to_string(i) + R"("}]})";
    }
    return games;
}

struct MultiplayerListRig {
    explicit MultiplayerListRig(testsupport::LoopbackServer& server)
        : server(server)
    {
        // The members are already built when this body runs. The certificate path is set on http
        // before the client that uses it is made, and so before any request goes out.
        http.setCaBundlePath(server.caPath());
        app::SimulationObjects& g = simulation.objects();
        client = std::make_unique<net::Client>(g.commandManager, simulation.settings(), g.challengeCache,
            g.blueprintManager, g.mod.getCampaignList(), g.mod.getMultiplayerProduct(),
            g.mod.getMultiplayerVersion(), g.timer, g.playerList, http, server.url("/api/"));
        // The session parts take the client by reference, so the client has to be made first. They
        // are declared after it as well, so they are destroyed before it.
        parts = std::make_unique<testsupport::NetSessionParts>(g, *client, simulation.settings());
    }
    ~MultiplayerListRig()
    {
        // A destructor's body runs before the members go, so the client can still use http and the
        // scheduler while it logs out.
        if (client)
            client->logOut();
    }

    // ann logged in with her games listed; false when the server or the log-in failed.
    bool ready()
    {
        // The mod's own version is put on the server's list and also sent with the log-in, so the
        // two agree whatever version the sample mod has.
        const std::string version = simulation.objects().mod.getMultiplayerVersion().toString();
        // The reset must come first because earlier runs used the same server. If it fails, the ||
        // stops there and no game is posted.
        if (!server.reset()
            || server
                    .control("/_test/game",
                        R"({"users":[{"userName":"ann","password":"pw"}],"versions":[")" + version
                            + R"("],"challenges":[)" + multiplayerListGames() + "]}")
                    .first
                != 200)
            return false;
        bool done = false;
        bool ok = false;
        client->logIn("ann", "pw", "", simulation.objects().mod.getMultiplayerVersion(), "",
            [&](bool success, bool, const std::string&, int32_t) {
                done = true;
                ok = success;
            });
        // The scheduler belongs to this rig, so this loop has to update it while the log-in is
        // under way. It ends when the callback sets done or after 30 seconds; the short sleep
        // keeps it from spinning at full speed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            scheduler.update(0.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // After a timeout ok is still false. The count is compared too, so that a log-in with only
        // part of the games is not timed.
        return ok && client->getPlayingChallengeCount(true) == kMultiplayerBenchGames;
    }

    // A window on "My Turn", filled.
    std::unique_ptr<wincontrollers::MultiplayerController> open()
    {
        // The member holds the reference to the window's tree, while the controller gets a plain
        // pointer. A further call replaces the tree, so the earlier window must be closed and
        // destroyed by then.
        node = ui.layouts.loadWindow("multiplayer");
        app::SimulationObjects& g = simulation.objects();
        auto window = std::make_unique<wincontrollers::MultiplayerController>(
            dynamic_cast<engine::ui::Widget*>(node.get()),
            wincontrollers::MultiplayerController::Collaborators { g.commandManager, windows(), *client,
                simulation.settings(), g.mod, g.playerList, g.sideSpecs, g.timer, g.frameAnimations,
                parts->session, g.launcherHandler, g.files(), ui.spriteFrames, root });
        window->getStatusList()->setSelection(wincontrollers::MultiplayerController::MyTurn);
        return window;
    }
    menuui::WindowManager& windows() { return rig.windows; }

    benchsupport::ConsoleLogger log { 4 };
    testsupport::LoopbackServer& server;
    std::string root = t2d::utils::getExecutableDirectory();
    // Declaration order matters from here on: the rig needs root, the two references below point
    // into the rig, http is built with the scheduler, and the client with http. Destruction runs
    // the other way round.
    benchsupport::WindowRig rig { root, { "cs/", "art/sd/" } };
    app::HeadlessSimulation& simulation = rig.simulation;
    benchsupport::UiResources& ui = rig.ui;
    engine::Scheduler scheduler;
    wrappers::WHttpClient http { scheduler, std::make_unique<wrappers::CurlTransport>() };
    std::unique_ptr<net::Client> client;
    std::unique_ptr<testsupport::NetSessionParts> parts;
    engine::RefPtr<engine::Node> node;
};

// Returns null after marking the benchmark as skipped, with the reason already set, so a caller
// only has to return.
std::unique_ptr<MultiplayerListRig> makeMultiplayerListRig(benchmark::State& state)
{
    testsupport::LoopbackServer& server = multiplayerListServer();
    if (!server.isRunning()) {
        state.SkipWithError(server.failure().c_str());
        return nullptr;
    }
    auto rig = std::make_unique<MultiplayerListRig>(server);
    if (!rig->ready()) {
        state.SkipWithError("ann's games were not listed");
        return nullptr;
    }
    return rig;
}

} // namespace

static void BM_MultiplayerListMyTurnRefill(benchmark::State& state)
{
    std::unique_ptr<MultiplayerListRig> rig = makeMultiplayerListRig(state);
    if (!rig)
        return;
    std::unique_ptr<wincontrollers::MultiplayerController> window = rig->open();
    // One fill outside the timing, so that the first timed pass is already a refill like those
    // after it.
    window->fillTurnChallenges();
    for (auto _ : state)
        window->fillTurnChallenges();
    if (window->getChallengeList()->getUsedCount() != kMultiplayerBenchGames)
        state.SkipWithError("the list does not hold every game");
    window->onClose();
}
BENCHMARK(BM_MultiplayerListMyTurnRefill)->Unit(benchmark::kMillisecond);

static void BM_MultiplayerListMyTurnFirstFill(benchmark::State& state)
{
    std::unique_ptr<MultiplayerListRig> rig = makeMultiplayerListRig(state);
    if (!rig)
        return;
    // Kept outside the loop because each window is gone by the end of its pass; the check below
    // sees the count of the last pass.
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<wincontrollers::MultiplayerController> window = rig->open();
        state.ResumeTiming();
        window->fillTurnChallenges();
        state.PauseTiming();
        rows = window->getChallengeList()->getUsedCount();
        window->onClose();
        // Destroyed here while the timing is paused. Left to the end of the loop body, the window
        // would go after ResumeTiming and its teardown would be measured.
        window.reset();
        state.ResumeTiming();
    }
    if (rows != kMultiplayerBenchGames)
        state.SkipWithError("the list does not hold every game");
}
BENCHMARK(BM_MultiplayerListMyTurnFirstFill)->Unit(benchmark::kMillisecond);
