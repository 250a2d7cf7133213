// One turn of crossroads handed over between two clients on the loopback test server, with
// frames paced at 60 a second in real time as a headless challenge run paces them: ann's client
// sends the turn's steps and uploads the turn state (held until the steps are acknowledged),
// bob's client polls the steps, downloads the state, unpacks and loads it and decodes every
// step as the replay would before dispatching it. Goal: under 1 s of wall time per turn.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "core/SavedGamePaths.h"
#include "engine/Scheduler.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/StepMessage.h"
#include "orders/EndTurnOrder.h"
#include "orders/OrderMessage.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "state/SavedGameContainer.h"
#include "support/JsonPatch.h"
#include "support/LoopbackServer.h"
#include "TwoClientRig.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{

// Steps of one side's turn in crossroads (orders to its units, the end of the turn last).
constexpr int kStepsPerTurn = 24;

testsupport::LoopbackServer& networkGameServer()
{
    static testsupport::LoopbackServer server(benchsupport::loopbackServerScript());
    return server;
}

app::HeadlessSimulation& networkGameSample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// Crossroads as the session saves a turn of challenge "c1", its text and packed.
bool crossroadsTurn(std::string& text, std::vector<uint8_t>& packed)
{
    app::HeadlessSimulation& sample = networkGameSample();
    const std::string path = t2d::utils::getExecutableDirectory() + "data/scenarios/crossroads/state.json";
    if (!sample.loadFile(path, "data/scenarios/crossroads/state.json", true))
        return false;
    const std::string base = sample.writeText();
    sample.unload();
    rapidjson::Document document;
    document.Parse(base.c_str());
    if (document.HasParseError() || !document.IsObject())
        return false;
    rapidjson::Document patch(&document.GetAllocator());
    patch.Parse(R"({"netInstanceID":"c1","netSides":{"0":"ann","1":"bob"}})");
    testsupport::setMembers(document, patch);
    text = testsupport::jsonText(document);
    return state::packSavedGame(text, packed);
}

class NetworkGameRig : public benchsupport::TwoClientRig
{
public:
    explicit NetworkGameRig(testsupport::LoopbackServer& server)
        : TwoClientRig(server, networkGameSample(), Pacing::RealTime)
    {
    }

    // Both clients on challenge "c1": bob downloads what ann hands over.
    bool ready()
    {
        if (!TwoClientRig::ready())
            return false;
        bob_->setCurrentChallenge(bob_->findChallenge("c1"));
        return bob_->getCurrentChallenge() != nullptr;
    }

    // One handed-over turn from step first on; false when any part failed.
    bool handOver(int32_t first, const std::string& libraryA, const std::string& libraryB)
    {
        setenv("XDG_DATA_HOME", libraryA.c_str(), 1);
        for (int32_t step = first; step < first + kStepsPerTurn; ++step)
            if (!ann_->addOutgoingStep(orders::OrderMessage(orders::EndTurnOrder(1), 0x1234u + step), step))
                return false;
        int32_t sent = -1;
        ann_->sendTurn("out-c1-turn.bin", "c1", 1, 2, -1, false, first + kStepsPerTurn - 1, { 0.0f, 0.0f },
            { false, false }, [&](int32_t result, const std::string&) { sent = result; });
        if (!pump([&] { return sent != -1; }) || sent != 0)
            return false;
        // bob's replay polls for the steps and, with the turn on the server, takes its state.
        setenv("XDG_DATA_HOME", libraryB.c_str(), 1);
        std::vector<net::StepMessage> steps;
        bool polled = false;
        bob_->checkMessages(first, [&](const std::vector<net::StepMessage>& got, bool) {
            steps = got;
            polled = true;
        });
        std::string name;
        bool arrived = false;
        bob_->downloadState(
            bob_->findChallenge("c1"),
            [&](const std::string& file) {
                name = file;
                arrived = true;
            },
            0);
        if (!pump([&] { return polled && arrived; }) || name.empty()
            || steps.size() != static_cast<size_t>(kStepsPerTurn))
            return false;
        app::HeadlessSimulation& sample = networkGameSample();
        if (!sample.loadFile(core::getSavedGamePath(name), "data/scenarios/crossroads/state.json", false))
            return false;
        app::SimulationObjects& g = sample.objects();
        for (const net::StepMessage& step : steps) {
            orders::OrderMessage message;
            if (!orders::OrderMessage::decode(step.content.data(), step.content.size(), g.weaponSpecs, message))
                return false;
        }
        sample.unload();
        return true;
    }
};

void NetworkGameTurn(benchmark::State& state)
{
    testsupport::LoopbackServer& server = networkGameServer();
    if (!server.isRunning()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    if (!networkGameSample().isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    char patternA[] = "/tmp/tessel-netgame-a-XXXXXX";
    char patternB[] = "/tmp/tessel-netgame-b-XXXXXX";
    if (!mkdtemp(patternA) || !mkdtemp(patternB)) {
        state.SkipWithError("no scratch folders");
        return;
    }
    setenv("XDG_DATA_HOME", patternA, 1);
    std::string text;
    std::vector<uint8_t> packed;
    bool ok = crossroadsTurn(text, packed)
        && t2d::utils::writeFileAtomically(core::getSavedGamePath("out-c1-turn.bin"), packed.data(), packed.size());
    {
        NetworkGameRig rig(server);
        ok = ok && rig.ready();
        int32_t first = 1;
        double slowest = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            if (ok)
                ok = rig.handOver(first, patternA, patternB);
            const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, seconds);
            state.SetIterationTime(seconds);
            first += kStepsPerTurn;
        }
        std::printf("network game: %d steps and a state of %zu bytes (%zu packed) a turn, slowest hand-over %.3f s\n",
            kStepsPerTurn, text.size(), packed.size(), slowest);
    }
    if (before)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::error_code error;
    std::filesystem::remove_all(patternA, error);
    std::filesystem::remove_all(patternB, error);
    if (!ok)
        state.SkipWithError("a hand-over failed");
}

} // namespace

BENCHMARK(NetworkGameTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
