// The after-action log's writer: a busy turn (500 events, the end of the turn with its flush,
// and 50 dice records of three rolls each) through a log of its own; goal under 5 ms. And the
// gzip of a 20 MB log at exit.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "events/EventData.h"
#include "support/GameLogRig.h"
#include "t2d/utils/Compression.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

app::HeadlessSimulation& gameLogSample()
{
    static benchsupport::QuietLogger quiet;
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// A scratch folder for the logs, removed at the end of the benchmark.
struct GameLogFolder {
    GameLogFolder()
    {
        char pattern[] = "/tmp/tessel-gamelog-bench-XXXXXX";
        path = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
    }
    ~GameLogFolder()
    {
        std::error_code error;
        if (path != "/tmp/")
            std::filesystem::remove_all(path, error);
    }
    std::string path;
};

replay::RandomValuesRecord busyTurnRecord(int i)
{
    replay::RandomValuesRecord record;
    record.purpose = replay::RandomValuePurpose::RollToHit;
    record.rollingSideEntity = 100 + static_cast<uint32_t>(i);
    record.nonRollingSideEntity = 200;
    record.weapon = "rifle";
    record.rangeMax = 10.0f;
    record.threshold = 6.0f;
    record.rollingSide = 0;
    record.higherAdvantagesRollingSide = false;
    record.addModifier(false, false, "range", 1.0f);
    for (int roll = 0; roll < 3; ++roll)
        record.addRandomValue(roll % 2 ? "miss" : "hit", static_cast<float>(3 + roll * 3));
    return record;
}

void BM_GameLogBusyTurn(benchmark::State& state)
{
    app::HeadlessSimulation& sample = gameLogSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    GameLogFolder folder;
    testsupport::GameLogRig rig(sample.objects(), folder.path);
    replay::GameLog& log = rig.start();
    const scripting::EventArgsUII move(scripting::EventId::ChangeHexes, 5u, 10, 11);
    const scripting::EventData endTurn(scripting::EventId::EndTurn);
    std::vector<replay::RandomValuesRecord> records;
    for (int i = 0; i < 50; ++i)
        records.push_back(busyTurnRecord(i));
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            rig.events->raise(move);
        for (const replay::RandomValuesRecord& record : records)
            log.logRandomValues(record);
        rig.events->raise(endTurn);
    }
    state.SetItemsProcessed(state.iterations() * 550);
}
// A fixed count: each turn leaves the log longer, so a count chosen by time ran for a minute.
BENCHMARK(BM_GameLogBusyTurn)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_GameLogGzip20MB(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    GameLogFolder folder;
    const std::string json = folder.path + "gamelog-big.json";
    {
        // Records as the log writes them, repeated to 20 MB.
        std::FILE* file = std::fopen(json.c_str(), "wb");
        if (!file) {
            state.SkipWithError("could not write the log");
            return;
        }
        const std::string record
            = "    {\n        \"eventType\": \"RandomValues\",\n        \"dateTime\": "
              "\"2026-12-16T15:48:07.123Z\",\n        \"purpose\": \"RollToHit\",\n        "
              "\"rollingSideEntity\": 117,\n        \"threshold\": 6,\n        \"randomValues\": "
              "[\n            {\n                \"value\": 3,\n                \"outcome\": "
              "\"hit\"\n            }\n        ]\n    },\n";
        std::fputs("[\n", file);
        for (size_t written = 0; written < 20u * 1024 * 1024; written += record.size())
            std::fputs(record.c_str(), file);
        std::fputs("    {}\n]", file);
        std::fclose(file);
    }
    for (auto _ : state) {
        if (!t2d::utils::gzipFile(json, json + ".gz")) {
            state.SkipWithError("gzip failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(json)));
}
BENCHMARK(BM_GameLogGzip20MB)->Unit(benchmark::kMillisecond);

} // namespace
