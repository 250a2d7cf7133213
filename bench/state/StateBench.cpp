// Loading a large game's state of 20,000 entities (two sides, the turn
// counter, the script's UI and rifle squads and trucks of the sample
// blueprints spread over the sample map) over itself. Writing and hashing it
// are timed at this size and others, beside the parse, in EntityBench.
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

} // namespace
