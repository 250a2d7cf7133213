// One event record of the after-action log: a move between hexes and a primary hit, raised
// through a log of its own over the sample mod; goal under 5 µs each. No scenario is loaded, so
// the ids name no unit: this measures the writer and lookups that find nothing.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "events/EventData.h"
#include "support/GameLogRig.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

app::HeadlessSimulation& gameLogRecordSample()
{
    static benchsupport::QuietLogger quiet;
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// A scratch folder for the log, removed at the end of the benchmark.
struct GameLogRecordFolder {
    GameLogRecordFolder()
    {
        char pattern[] = "/tmp/tessel-gamelog-record-bench-XXXXXX";
        path = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
    }
    ~GameLogRecordFolder()
    {
        std::error_code error;
        if (path != "/tmp/")
            std::filesystem::remove_all(path, error);
    }
    std::string path;
};

void raiseRecordEvent(benchmark::State& state, const scripting::EventData& event)
{
    app::HeadlessSimulation& sample = gameLogRecordSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    GameLogRecordFolder folder;
    testsupport::GameLogRig rig(sample.objects(), folder.path);
    rig.start();
    for (auto _ : state)
        rig.events->raise(event);
    state.SetItemsProcessed(state.iterations());
}

void BM_GameLogRecordChangeHexes(benchmark::State& state)
{
    raiseRecordEvent(state, scripting::EventArgsUII(scripting::EventId::ChangeHexes, 5u, 10, 11));
}
BENCHMARK(BM_GameLogRecordChangeHexes)->Unit(benchmark::kMicrosecond);

void BM_GameLogRecordHit(benchmark::State& state)
{
    raiseRecordEvent(state,
        scripting::EventArgsHit(scripting::EventId::Hit, 5u, 6u, "rifle", 0, 1, 0, 1.0f, 2.0f, 0.0f, 1, -1));
}
BENCHMARK(BM_GameLogRecordHit)->Unit(benchmark::kMicrosecond);

} // namespace
