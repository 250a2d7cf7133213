// Content hashes of the sample mod beside the executable: the list over all content with its
// version blob, and the list of the files one scenario uses, each made afresh (no list kept
// between runs; the files come from the system's cache). Goal: under 50 ms for the whole mod.
#include "net/ContentHash.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ContentHashAllContent(benchmark::State& state)
{
    const std::string root = t2d::utils::getExecutableDirectory();
    size_t entries = 0;
    size_t length = 0;
    for (auto _ : state) {
        net::ContentHash all = net::ContentHash::allContent(root);
        uint64_t checksum = 0;
        benchmark::DoNotOptimize(all.serialise(length, checksum));
        entries = all.entries().size();
    }
    if (entries == 0)
        state.SkipWithError("no content beside the executable");
    state.counters["files"] = static_cast<double>(entries);
    state.counters["blobBytes"] = static_cast<double>(length);
}
BENCHMARK(BM_ContentHashAllContent)->Unit(benchmark::kMillisecond);

void BM_ContentHashScenario(benchmark::State& state)
{
    const std::string root = t2d::utils::getExecutableDirectory();
    size_t entries = 0;
    for (auto _ : state) {
        net::ContentHash scenario = net::ContentHash::scenario(root, "data/scenarios/crossroads/state.json");
        entries = scenario.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    if (entries <= 1)
        state.SkipWithError("the scenario's files were not found");
    state.counters["files"] = static_cast<double>(entries);
}
BENCHMARK(BM_ContentHashScenario)->Unit(benchmark::kMillisecond);

} // namespace
