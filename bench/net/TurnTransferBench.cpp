// A turn's round trip on the loopback test server: ann's client uploads crossroads' outgoing turn
// state, bob's client downloads it into a Library of its own. Also with a state near the 4 MiB
// limit of saved games. Goal: under 50 ms for crossroads. Prints the sizes and the round trip.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "core/SavedGamePaths.h"
#include "engine/Scheduler.h"
#include "net/Challenge.h"
#include "net/Client.h"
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

// One server serves both benchmarks and all their repeated runs; each run gets a fresh game from
// the rig's ready().
testsupport::LoopbackServer& turnTransferServer()
{
    static testsupport::LoopbackServer server(benchsupport::loopbackServerScript());
    return server;
}

app::HeadlessSimulation& turnTransferSample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// Crossroads as the session saves a turn of challenge "c1", packed; near the limit, letters that
// hardly compress fill the document to just below 4 MiB.
std::vector<uint8_t> turnTransferState(bool nearLimit, size_t& textSize)
{
    app::HeadlessSimulation& sample = turnTransferSample();
    // The scenario is loaded and written out once, and later calls patch the same text. A failed
    // load is kept as an empty string, which does not parse, so every later call returns an empty
    // vector too.
    static const std::string base = [&sample] {
        const std::string path
            = t2d::utils::getExecutableDirectory() + "data/scenarios/crossroads/state.json";
        if (!sample.loadFile(path, "data/scenarios/crossroads/state.json", true))
            return std::string();
        std::string text = sample.writeText();
        sample.unload();
        return text;
    }();
    rapidjson::Document document;
    document.Parse(base.c_str());
    if (document.HasParseError() || !document.IsObject())
        return {};
    // The 8192 bytes leave room for the patch's names, quotes and other members. With a base of
    // 100000 bytes and a limit of 4194304, the pad is 4086112 letters. The comparison also keeps
    // the unsigned subtraction from wrapping when the base is already too large.
    const size_t padBytes = nearLimit && base.size() + 8192 < state::kMaxSavedGameTextSize
        ? state::kMaxSavedGameTextSize - base.size() - 8192
        : 0;
    std::string pad(padBytes, 'a');
    // A fixed seed gives the same letters in every run, so sizes and times can be compared. Each
    // letter comes from the top byte of the seed: the first step gives 87628868, whose top byte is
    // 5, so the pad starts with 'f'.
    uint32_t seed = 12345;
    for (char& c : pad) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>('a' + (seed >> 24) % 26);
    }
    // The patch allocates from the document's own pool, so values that pass from one to the other
    // stay valid as long as the document does.
    rapidjson::Document patch(&document.GetAllocator());
    patch.Parse(R"({"netInstanceID":"c1","netSides":{"0":"ann","1":"bob"}})");
    // Given an allocator, the value copies the letters and does not point into the local string.
    // Without padding the member is still added, with no letters in it.
    patch.AddMember("pad",
        rapidjson::Value(pad.c_str(), static_cast<rapidjson::SizeType>(pad.size()), document.GetAllocator()),
        document.GetAllocator());
    testsupport::setMembers(document, patch);
    const std::string text = testsupport::jsonText(document);
    textSize = text.size();
    std::vector<uint8_t> packed;
    state::packSavedGame(text, packed);
    return packed;
}

// Uses Spin pacing so that waiting for the next 60 Hz frame does not hide the cost of the
// transfer.
class TurnTransferRig : public benchsupport::TwoClientRig
{
public:
    explicit TurnTransferRig(testsupport::LoopbackServer& server)
        : TwoClientRig(server, turnTransferSample(), Pacing::Spin)
    {
    }

    // Upload from library A, download into library B; false when either failed.
    bool roundTrip(const std::string& libraryA, const std::string& libraryB, size_t& downloaded)
    {
        // Both clients live in one process and share this variable, so it chooses whose Library is
        // in use. It must not move on to B until ann's upload has been answered.
        setenv("XDG_DATA_HOME", libraryA.c_str(), 1);
        int32_t sent = -1;
        bool answered = false;
        // The file name must be the one runTurnTransfer wrote into library A. A separate flag
        // marks the answer, so the wait ends whatever result code arrives; only 0 counts as
        // success.
        ann_->sendTurn("out-c1-12.bin", "c1", 1, 2, -1, false, 12, { 0.0f, 0.0f }, { false, false },
            [&](int32_t result, const std::string&) {
                sent = result;
                answered = true;
            });
        if (!pump([&] { return answered; }) || sent != 0)
            return false;
        setenv("XDG_DATA_HOME", libraryB.c_str(), 1);
        std::string name;
        bool arrived = false;
        bob_->downloadState(
            bob_->findChallenge("c1"),
            [&](const std::string& file) {
                name = file;
                arrived = true;
            },
            0);
        if (!pump([&] { return arrived; }) || name.empty())
            return false;
        // The path is resolved through XDG_DATA_HOME, which still names library B here, so this
        // measures bob's copy and not the file ann sent.
        downloaded = static_cast<size_t>(t2d::utils::getFileSize(core::getSavedGamePath(name)));
        return true;
    }
};

void runTurnTransfer(benchmark::State& state, bool nearLimit)
{
    testsupport::LoopbackServer& server = turnTransferServer();
    if (!server.isRunning()) {
        state.SkipWithError(server.failure().c_str());
        return;
    }
    if (!turnTransferSample().isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    // Two Libraries of their own, never the real home.
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv calls below may invalidate the pointer getenv returned. From then
    // on, before only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    // mkdtemp replaces the X's in place, so after the call these arrays hold the real folder
    // names.
    char patternA[] = "/tmp/tessel-turn-a-XXXXXX";
    char patternB[] = "/tmp/tessel-turn-b-XXXXXX";
    if (!mkdtemp(patternA) || !mkdtemp(patternB)) {
        state.SkipWithError("no scratch folders");
        return;
    }
    // Has to come before the state is written, so that the outgoing file lands in library A, where
    // ann's upload looks for it.
    setenv("XDG_DATA_HOME", patternA, 1);
    size_t textSize = 0;
    const std::vector<uint8_t> packed = turnTransferState(nearLimit, textSize);
    const bool written = !packed.empty()
        && t2d::utils::writeFileAtomically(
            core::getSavedGamePath("out-c1-12.bin"), packed.data(), packed.size());
    size_t downloaded = 0;
    bool ok = written;
    {
        // The inner block ends the rig, which logs both clients out, before the variable is
        // restored and the folders are deleted.
        TurnTransferRig rig(server);
        ok = ok && rig.ready();
        // Started after ready(), so the game set-up and the log-ins stay out of the printed
        // average.
        const auto start = std::chrono::steady_clock::now();
        int trips = 0;
        for (auto _ : state) {
            // After a failure the remaining passes do nothing, and the error is reported once the
            // clean-up below is done.
            if (ok)
                ok = rig.roundTrip(patternA, patternB, downloaded);
            ++trips;
        }
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            / trips;
        std::printf("turn transfer: state of %zu bytes (%zu packed), downloaded %zu, round trip %.2f ms\n",
            textSize, packed.size(), downloaded, ms);
    }
    if (before)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // end the benchmark run.
    std::error_code error;
    std::filesystem::remove_all(patternA, error);
    std::filesystem::remove_all(patternB, error);
    // Compares sizes only: bob's file must be as long as the packed state ann sent.
    if (!ok || downloaded != packed.size())
        state.SkipWithError("the round trip failed");
    // Each trip carries the packed state twice, up and down, so a state of 50000 bytes counts as
    // 100000.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * packed.size()));
}

void TurnTransferCrossroads(benchmark::State& state)
{
    runTurnTransfer(state, false);
}

void TurnTransferNearLimit(benchmark::State& state)
{
    runTurnTransfer(state, true);
}

} // namespace

BENCHMARK(TurnTransferCrossroads)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnTransferNearLimit)->Unit(benchmark::kMillisecond);
