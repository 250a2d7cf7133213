// Costs of a large game's state: loading, writing and hashing a state of
// 20,000 entities (two sides, the turn counter, the script's UI and rifle
// squads and trucks of the sample blueprints spread over the sample map).
#include "app/HeadlessSimulation.h"
#include "t2d/utils/Files.h"

#include "state/GeneratedStates.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

constexpr int kEntities = 20000;
const std::string kCrossroads = "data/scenarios/crossroads/state.json";

std::string generatedState()
{
    return teststate::uniformState(kEntities);
}

struct Fixture {
    std::string root = t2d::utils::getExecutableDirectory();
    std::string folder = root + "data/scenarios/crossroads/";
    std::string text = generatedState();
    app::HeadlessSimulation objects { root };

    bool load() { return objects.loadText(text, "generated.json", kCrossroads, folder, false); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_StateLoad(benchmark::State& run)
{
    Fixture& f = fixture();
    for (auto _ : run)
        if (!f.load())
            run.SkipWithError("the generated state does not load");
    run.counters["entities"] = kEntities;
    run.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(BM_StateLoad)->Unit(benchmark::kMillisecond);

void BM_StateWrite(benchmark::State& run)
{
    Fixture& f = fixture();
    if (!f.load()) {
        run.SkipWithError("the generated state does not load");
        return;
    }
    size_t bytes = 0;
    for (auto _ : run) {
        std::string written = f.objects.writeText();
        bytes = written.size();
        benchmark::DoNotOptimize(written);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StateWrite)->Unit(benchmark::kMillisecond);

void BM_StateHash(benchmark::State& run)
{
    Fixture& f = fixture();
    if (!f.load()) {
        run.SkipWithError("the generated state does not load");
        return;
    }
    for (auto _ : run)
        benchmark::DoNotOptimize(f.objects.stateHash());
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMillisecond);

} // namespace
