// The content information of the sample mod beside the executable: the scenario-details and
// force-builder documents, each built cold by a content information made afresh (no base file;
// the files come from the system's cache). Goal: under 20 ms each.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "net/ContentInfo.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

app::HeadlessSimulation& contentInfoBenchSample()
{
    static benchsupport::QuietLogger quiet;
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

template <std::string (net::ContentInfo::*Build)() const>
void contentInfoBenchDocument(benchmark::State& state)
{
    app::HeadlessSimulation& sample = contentInfoBenchSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = sample.objects();
    size_t bytes = 0;
    for (auto _ : state) {
        net::ContentInfo info(graph.mod, graph.armyBuilderScenarios, graph.dataPackScenarios, graph.files());
        const std::string document = (info.*Build)();
        bytes = document.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ContentInfoScenarioDetails(benchmark::State& state)
{
    contentInfoBenchDocument<&net::ContentInfo::getScenarioDetailsJson>(state);
}
BENCHMARK(BM_ContentInfoScenarioDetails)->Unit(benchmark::kMillisecond);

void BM_ContentInfoForceBuilder(benchmark::State& state)
{
    contentInfoBenchDocument<&net::ContentInfo::getForceBuilderInfoJson>(state);
}
BENCHMARK(BM_ContentInfoForceBuilder)->Unit(benchmark::kMillisecond);

} // namespace
