// A whole recorded network game replayed: a seeded computer-vs-computer game of the
// crossroads is played headless while its start state (with the die), every order's step
// (message and hash) and the state hash at every StartTurn are recorded; then a fresh graph
// loads the start state, through its session as a saved game, as a network game that a third
// user watches, the server's polls answer with the recorded steps from memory, and the replay
// loop carries out every step. Every StartTurn's state hash must equal the recording's
// ("turn_hash_mismatches" 0 of "turns_checked") and "finished" be 1; "ms_per_step" and
// "replay_ms" are the replay's time, "game_ms" the original game's (the goal: replay under
// half of it).
#include "BenchSupport.h"
#include "app/AIPlayerFactory.h"
#include "app/HeadlessGameReport.h"
#include "app/HeadlessSimulation.h"
#include "app/Session.h"
#include "components/TurnCounterComponent.h"
#include "core/SavedGamePaths.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderMessage.h"
#include "platform/ScriptedTransport.h"
#include "simtypes/Order.h"
#include "state/StateHash.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using ReplayClock = std::chrono::steady_clock;

struct RecordedGame {
    std::string startState;
    // Step index and encoded message (the state hash before the order, then the order).
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> steps;
    // The step index and state hash at each StartTurn.
    std::vector<std::pair<int32_t, uint64_t>> turnHashes;
    int32_t lastStep = 0;
    double milliseconds = 0;
};

int32_t replayBenchStepIndex(const app::SimulationObjects& sim)
{
    const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? -1
        : static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stepIndex;
}

uint64_t replayBenchHash(const app::SimulationObjects& sim)
{
    const staticmodel::World* world = sim.getWorld();
    return world ? state::computeStateHash(sim.entityManager, world->getGrid(), sim.die) : 0;
}

RecordedGame recordGame(uint64_t seed, int mostFrames)
{
    RecordedGame game;
    app::HeadlessSimulation headless { t2d::utils::getExecutableDirectory() };
    if (!headless.isModLoaded())
        return game;
    app::SimulationObjects& sim = headless.objects();
    sim.die.setFixedSeed(seed);
    sim.playerManager.setAIPlayerFactory(app::makeAIPlayerFactory(sim, { app::stepClock(sim), {} }, seed));
    app::HeadlessGameReport report(sim, {}, false);
    // Both sides' orders, with their hashes, as the server would hand them out.
    sim.replaySystem.setKeepingEveryStep(true);
    const int owner = 0;
    sim.orderDispatcher.addListener(&owner, [&](const orders::Order&, uint32_t, int isReplay) {
        const auto& recorded = sim.replaySystem.getRecordedMessages();
        if (isReplay == 0 && !recorded.empty())
            game.steps.emplace_back(replayBenchStepIndex(sim) + 1, recorded.back().encode());
    });
    sim.eventManager.subscribe(scripting::EventId::StartTurn, &owner,
        [&] { game.turnHashes.emplace_back(replayBenchStepIndex(sim), replayBenchHash(sim)); });
    state::NewGameSetup setup;
    setup.difficulties = { { 0, 2 }, { 1, 2 } };
    setup.aiSides = { 0, 1 };
    bool started = false;
    const ReplayClock::time_point start = ReplayClock::now();
    sim.session.startGame(
        "data/scenarios/crossroads/state.json", "", setup, [&started](bool ok) { started = ok; });
    for (int frame = 0; frame < mostFrames && !report.isGameOver(); ++frame) {
        if (sim.session.getLoadMode() == app::LoadMode::None) {
            // Under the names the session loaded the scenario with: the headless graph's own
            // names are those of its loadText, which this game did not go through.
            if (started && game.startState.empty())
                game.startState = sim.stateWriter.writeText(sim.session.getScenarioPath(),
                    sim.stateBuilder.getWorldFile(), sim.stateBuilder.getScriptFile());
            sim.speedController.update(true);
        }
        sim.session.runDeferredCommands();
    }
    game.milliseconds = std::chrono::duration<double, std::milli>(ReplayClock::now() - start).count();
    game.lastStep = replayBenchStepIndex(sim);
    sim.orderDispatcher.removeListener(&owner);
    sim.eventManager.unsubscribe(scripting::EventId::StartTurn, &owner);
    sim.replaySystem.setKeepingEveryStep(false);
    sim.session.unload();
    sim.playerManager.setAIPlayerFactory(nullptr);
    return game;
}

// The start state as the network game "bench" of alice (side 0) and bob (side 1), with no
// computer side: the steps come from the server.
std::string asNetworkGame(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsObject())
        return {};
    auto& allocator = document.GetAllocator();
    document.RemoveMember("netSides");
    document.RemoveMember("netInstanceID");
    document.RemoveMember("aiSides");
    rapidjson::Value sides(rapidjson::kObjectType);
    sides.AddMember("0", "alice", allocator);
    sides.AddMember("1", "bob", allocator);
    document.AddMember("netSides", sides, allocator);
    document.AddMember("netInstanceID", "bench", allocator);
    document.AddMember("aiSides", rapidjson::Value(rapidjson::kArrayType), allocator);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// The server's reply to a poll from firstStep on.
std::string pollReply(const RecordedGame& game, int32_t firstStep)
{
    std::string body = "[";
    for (const auto& [index, bytes] : game.steps) {
        if (index < firstStep)
            continue;
        if (body.size() > 1)
            body += ",";
        body += "{\"stepIndex\":" + std::to_string(index) + ",\"content\":\""
            + t2d::utils::encodeBase64(bytes.data(), bytes.size()) + "\"}";
    }
    return body + "]";
}

constexpr const char* kReplayBenchFile = "replay-bench.json";

// The Library in a scratch folder while it lives, so that the saved game the replay loads
// stays out of the user's; the earlier one back afterwards.
struct ReplayBenchLibrary {
    ReplayBenchLibrary()
    {
        if (const char* value = std::getenv("XDG_DATA_HOME"))
            kept = value;
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~ReplayBenchLibrary()
    {
        if (kept)
            setenv("XDG_DATA_HOME", kept->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    ReplayBenchLibrary(const ReplayBenchLibrary&) = delete;
    ReplayBenchLibrary& operator=(const ReplayBenchLibrary&) = delete;

    std::string folder
        = (std::filesystem::temp_directory_path() / ("tessel-replay-bench-" + std::to_string(getpid())))
              .string();
    std::optional<std::string> kept;
};

struct ReplayRun {
    double milliseconds = 0;
    int32_t replayedSteps = 0;
    int turnHashMismatches = 0;
    int turnsChecked = 0;
    bool finished = false;
};

ReplayRun replayGame(const RecordedGame& game, int mostFrames)
{
    ReplayRun run;
    app::HeadlessSimulation headless { t2d::utils::getExecutableDirectory() };
    if (!headless.isModLoaded())
        return run;
    app::SimulationObjects& sim = headless.objects();
    sim.client.setUserName("carol");
    auto challenge = std::make_shared<net::Challenge>();
    rapidjson::Document value;
    value.Parse(R"({"id":"bench","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":1,)"
                R"("gameStateStepIndex":1000000,)"
                R"("participants":[{"sideIndex":0,"userName":"alice"},{"sideIndex":1,"userName":"bob"}]})");
    if (!challenge->read(value, sim.challengeCache.getScenarios()))
        return run;
    sim.client.setCurrentChallenge(challenge);
    headless.httpTransport().setResponder([&game](const wrappers::ScriptedTransport::Sent& sent) {
        const size_t at = sent.url.find("GameMessage/check/");
        if (at == std::string::npos)
            return wrappers::ScriptedTransport::Reply { 404, "", "" };
        // .../check/<session>/<challenge>/<first step>/<version>
        std::vector<std::string> parts = t2d::utils::split(sent.url.substr(at), '/');
        const int32_t first = parts.size() >= 5 ? std::atoi(parts[4].c_str()) : 0;
        return wrappers::ScriptedTransport::Reply { 200, pollReply(game, first), "" };
    });
    size_t nextTurn = 0;
    const int owner = 0;
    sim.eventManager.subscribe(scripting::EventId::StartTurn, &owner, [&] {
        if (nextTurn < game.turnHashes.size()) {
            const auto& [step, hash] = game.turnHashes[nextTurn++];
            if (step != replayBenchStepIndex(sim) || hash != replayBenchHash(sim))
                ++run.turnHashMismatches;
        }
    });
    std::error_code made;
    std::filesystem::create_directories(core::getSavedGamesDirectory(), made);
    // The start state as the observer's saved game, loaded as the program loads one: the
    // session tells the systems and the players of the load, which starts the replay loop.
    if (!t2d::utils::writeFileAtomically(
            core::getSavedGamePath(kReplayBenchFile), asNetworkGame(game.startState)))
        return run;
    int loaded = -1;
    const ReplayClock::time_point start = ReplayClock::now();
    sim.session.loadSavedGame(kReplayBenchFile, [&loaded](bool ok) { loaded = ok ? 1 : 0; });
    for (int frame = 0; frame < mostFrames && loaded != 0 && replayBenchStepIndex(sim) < game.lastStep
         && !sim.replaySystem.isResyncPending();
         ++frame) {
        if (sim.session.getLoadMode() == app::LoadMode::None) {
            sim.orderDispatcher.update();
            sim.speedController.update(true);
        }
        sim.session.runDeferredCommands();
        // The server's replies arrive on the main loop's update.
        headless.scheduler().update(0.0f);
    }
    run.milliseconds = std::chrono::duration<double, std::milli>(ReplayClock::now() - start).count();
    run.replayedSteps = replayBenchStepIndex(sim);
    run.finished = loaded == 1 && run.replayedSteps >= game.lastStep;
    run.turnsChecked = static_cast<int>(nextTurn);
    sim.eventManager.unsubscribe(scripting::EventId::StartTurn, &owner);
    sim.session.unload();
    sim.client.setCurrentChallenge(nullptr);
    return run;
}

void BM_ReplayRecordedCrossroadsGame(benchmark::State& state)
{
    // Only errors: what the games log is not what is timed.
    benchsupport::QuietLogger quiet;
    ReplayBenchLibrary library;
    const RecordedGame game = recordGame(7, 200000);
    if (game.startState.empty() || game.steps.empty()) {
        state.SkipWithError("the crossroads game could not be recorded");
        return;
    }
    ReplayRun run;
    for (auto _ : state)
        run = replayGame(game, 400000);
    state.counters["steps"] = static_cast<double>(game.steps.size());
    state.counters["replayed_to_step"] = run.replayedSteps;
    state.counters["finished"] = run.finished ? 1 : 0;
    state.counters["turn_hash_mismatches"] = run.turnHashMismatches;
    state.counters["turns_checked"] = run.turnsChecked;
    state.counters["game_ms"] = game.milliseconds;
    state.counters["replay_ms"] = run.milliseconds;
    state.counters["ms_per_step"] = game.lastStep > 0 ? run.milliseconds / game.lastStep : 0;
}
BENCHMARK(BM_ReplayRecordedCrossroadsGame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
