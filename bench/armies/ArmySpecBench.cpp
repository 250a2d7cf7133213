// The army catalogue of the sample mod beside the executable: the indexes and
// every specification (with its entity groups and their blueprints) read cold, as
// the force builder's first screen does; then a specification asked again, as the
// army windows do for every row. Goals: under 5 ms cold, under 100 ns cached.
#include "app/HeadlessSimulation.h"
#include "armies/ArmySpecList.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"
#include "net/PlayerContent.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

app::HeadlessSimulation& armySample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

void BM_ArmyCatalogueCold(benchmark::State& state)
{
    app::HeadlessSimulation& sample = armySample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = sample.objects();
    size_t specs = 0;
    for (auto _ : state) {
        // A fresh catalogue and fresh groups; the blueprints stay as a running game has them.
        armies::EntityGroupBuilder builder(graph.entityFactory);
        armies::EntityGroupList groups(graph.blueprintManager, builder, sample.files().getResourceRoot());
        armies::ArmySpecList list(
            groups, graph.sideSpecs, graph.playerContent, sample.files().getResourceRoot());
        std::vector<std::string> codes;
        list.getCodes(codes);
        specs = 0;
        for (const std::string& code : codes)
            specs += list.getSpec(code) != nullptr;
        benchmark::DoNotOptimize(specs);
    }
    state.counters["specifications"] = static_cast<double>(specs);
}
BENCHMARK(BM_ArmyCatalogueCold)->Unit(benchmark::kMicrosecond);

void BM_ArmySpecCached(benchmark::State& state)
{
    app::HeadlessSimulation& sample = armySample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    armies::ArmySpecList& list = sample.objects().armySpecList;
    const std::string code = "ww2/blue-infantry";
    if (!list.getSpec(code)) {
        state.SkipWithError("no sample specification");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(list.getSpec(code));
}
BENCHMARK(BM_ArmySpecCached);

} // namespace
