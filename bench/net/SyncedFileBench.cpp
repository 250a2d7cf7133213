// Synced armies: a 200 KB army file prepared for upload (read, checksum, compress) and received
// (inflate, checksum, atomic write, time), goal under 5 ms; and a sync pass over 50 unchanged
// armies against the loopback test server, which lists and transfers nothing.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Scheduler.h"
#include "net/Client.h"
#include "net/InboundFile.h"
#include "net/OutboundFile.h"
#include "net/PlayerContent.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "support/LoopbackServer.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{

// A Library of the benchmark's own, made once.
const std::string& syncedBenchHome()
{
    // The static initialiser runs once per process. mkdtemp fills in the pattern array itself, so
    // the result is copied into a string before the array goes out of scope; if it fails, /tmp is
    // used.
    static const std::string home = [] {
        char pattern[] = "/tmp/tessel-synced-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    // Set on every call, not only the first, so a value given to the variable in between does not
    // stick.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    return home;
}

// An army-like JSON text of about 200 KB.
std::string syncedBenchArmy()
{
    std::string text = "{\"name\":\"Bench\",\"units\":[";
    // The size is tested before each append, so the text passes 200000 bytes by less than one
    // unit. Blueprints repeat every 37 units and experience every 5, but each id is new; unit 40
    // is infantry-3 with experience 0.
    for (int i = 0; text.size() < 200000; ++i)
        text += std::string(i ? "," : "") + "{\"blueprint\":\"infantry-" + std::to_string(i % 37)
            + "\",\"experience\":" + std::to_string(i % 5) + ",\"id\":" + std::to_string(i) + "}";
    return text + "]}";
}

void BM_SyncedFilePrepareAndReceive(benchmark::State& state)
{
    const std::string library = syncedBenchHome() + "/tessel/";
    std::filesystem::create_directories(library + "bench/armies");
    const std::string army = syncedBenchArmy();
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the loop reads it.
    std::ofstream(library + "bench/armies/a.json", std::ios::binary) << army;
    bool valid = true;
    for (auto _ : state) {
        net::OutboundFile file("armies/a.json", "bench/armies/a.json", "2024-03-05T14:07:09Z");
        const int64_t size = file.getContentSize();
        // Takes the prepared content straight from memory, with the sender's time and checksum, so
        // no network is involved. Each pass writes the same b.json again.
        net::InboundFile received("bench/armies/b.json", file.getContent(), static_cast<size_t>(size),
            { "2024-03-05T14:07:09Z", file.getChecksum() });
        // Once false it stays false, so a failure in any pass is still reported after the loop.
        valid = valid && received.isValid();
    }
    if (!valid)
        state.SkipWithError("a file was not received");
    // Counts the army's plain text, not its compressed size, so the rate is in uncompressed bytes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(army.size()));
}
BENCHMARK(BM_SyncedFilePrepareAndReceive)->Unit(benchmark::kMillisecond);

testsupport::LoopbackServer& syncedBenchServer()
{
    static testsupport::LoopbackServer server(benchsupport::loopbackServerScript());
    return server;
}

// Tests done before the deadline, so a condition already met returns true without running a frame.
// The callbacks that set the flags run from the scheduler, hence the update in the loop; the short
// sleep keeps the wait from taking a whole core.
bool syncedBenchPump(engine::Scheduler& scheduler, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        scheduler.update(0.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}

void BM_SyncedFilePassOver50Unchanged(benchmark::State& state)
{
    // Called for its effect on XDG_DATA_HOME, which must be set before the client and the player
    // content look for their folders.
    syncedBenchHome();
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    testsupport::LoopbackServer& server = syncedBenchServer();
    // The library may run this function several times to settle the iteration count, so the server
    // is reset for each run, while the sample and the server process are kept.
    if (!sample.isModLoaded() || !server.isRunning() || !server.reset()) {
        state.SkipWithError(server.failure().empty() ? "no mod or no server" : server.failure().c_str());
        return;
    }
    app::SimulationObjects& graph = sample.objects();
    // The server is told the version the client logs in with, so the two agree whatever the sample
    // mod's version is.
    const std::string version = graph.mod.getMultiplayerVersion().toString();
    server.control(
        "/_test/game", R"({"users":[{"userName":"bench","password":"pw"}],"versions":[")" + version + "\"]}");
    // The scheduler, HTTP client, network client and content each use the ones declared before
    // them; keep this order, since destruction runs in reverse.
    engine::Scheduler scheduler;
    wrappers::WHttpClient http(scheduler, std::make_unique<wrappers::CurlTransport>());
    http.setCaBundlePath(server.caPath());
    core::LaunchOptions options;
    core::Config settings(options);
    settings.setString("username", "bench");
    net::Client client(graph.commandManager, settings, graph.challengeCache, graph.blueprintManager,
        graph.mod.getCampaignList(), graph.mod.getMultiplayerProduct(), graph.mod.getMultiplayerVersion(),
        graph.timer, graph.playerList, http, server.url("/api/"));
    net::PlayerContent content(client, settings);
    bool loggedIn = false;
    client.logIn("bench", "pw", "", t2d::utils::VersionNumber(version), "",
        [&](bool, bool, const std::string&, int32_t) { loggedIn = true; });
    // The callback sets loggedIn for a refusal as well, so the wait ends on any answer and
    // isLoggedIn tells whether it succeeded.
    if (!syncedBenchPump(scheduler, [&] { return loggedIn; }) || !client.isLoggedIn()) {
        state.SkipWithError("no log-in");
        return;
    }
    const std::string armies = content.getPlayerDirectory() + "armies/";
    for (int i = 0; i < 50; ++i)
        std::ofstream(armies + "army-" + std::to_string(i) + ".json") << "{\"army\":" << i << "}";
    bool ended = false;
    content.setSyncListener([&ended] { ended = true; });
    // The flag is cleared before the listing starts; cleared afterwards, it could wipe out an end
    // reported during the call and leave the pump waiting for its 30 seconds.
    auto pass = [&] {
        ended = false;
        content.listSyncedFiles();
        return syncedBenchPump(scheduler, [&] { return ended; });
    };
    // The first pass uploads the 50; the measured ones find them unchanged.
    if (!pass()) {
        state.SkipWithError("the first pass did not end");
        return;
    }
    for (auto _ : state)
        if (!pass()) {
            // SkipWithError does not leave the loop by itself, so the break is needed.
            state.SkipWithError("a pass did not end");
            break;
        }
    client.logOut();
}
BENCHMARK(BM_SyncedFilePassOver50Unchanged)->Unit(benchmark::kMillisecond);

} // namespace
