// Army choices of the sample mod: the default selection of its largest
// specification at the mod's largest army size, as the new-army window makes it,
// and a toggle, as each tap in the force builder does. Goals: each under 50 us.
#include "app/HeadlessSimulation.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecList.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

app::HeadlessSimulation& choiceSample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

// The sample specification with the most leaf groups.
const armies::ArmySpec* largestSampleSpec()
{
    app::HeadlessSimulation& sample = choiceSample();
    if (!sample.isModLoaded())
        return nullptr;
    armies::ArmySpecList& list = sample.objects().armySpecList;
    std::vector<std::string> codes;
    list.getCodes(codes);
    const armies::ArmySpec* largest = nullptr;
    for (const std::string& code : codes)
        if (const armies::ArmySpec* spec = list.getSpec(code))
            if (!largest || spec->getLeafGroupCount() > largest->getLeafGroupCount())
                largest = spec;
    return largest;
}

void BM_ArmyChoiceDefaultSelection(benchmark::State& state)
{
    const armies::ArmySpec* spec = largestSampleSpec();
    if (!spec) {
        state.SkipWithError("no sample specification");
        return;
    }
    const int32_t limit = choiceSample().objects().mod.getMaxArmySize();
    for (auto _ : state) {
        armies::ArmySpecChoice choice(*spec, "bench", limit, nullptr);
        benchmark::DoNotOptimize(choice.getTotalPoints());
    }
    state.counters["leaves"] = spec->getLeafGroupCount();
}
BENCHMARK(BM_ArmyChoiceDefaultSelection)->Unit(benchmark::kMicrosecond);

void BM_ArmyChoiceToggle(benchmark::State& state)
{
    const armies::ArmySpec* spec = largestSampleSpec();
    if (!spec) {
        state.SkipWithError("no sample specification");
        return;
    }
    armies::ArmySpecChoice choice(*spec, "bench", choiceSample().objects().mod.getMaxArmySize(), nullptr);
    int32_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(choice.toggle(index));
        index = (index + 1) % spec->getLeafGroupCount();
    }
}
BENCHMARK(BM_ArmyChoiceToggle)->Unit(benchmark::kMicrosecond);

} // namespace
