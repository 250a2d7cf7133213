// A campaign's army history as the session writes it after a won scenario and reads it
// before the next: ten scenarios of forty units each, saved and read back over the
// sample mod's blueprints. Goal: under 1 ms for both.
#include "app/HeadlessSimulation.h"
#include "armies/ArmyHistory.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

// Builds a history in memory once, then times writing it to a JSON file and constructing a second
// ArmyHistory from that file. The blueprints come from one simulation, created on first use and
// kept until the process ends; the mod must have loaded before they are asked for. Each pass
// writes to the same path in a temporary folder.
app::HeadlessSimulation& historyBenchSample()
{
    static app::HeadlessSimulation sample(t2d::utils::getExecutableDirectory());
    return sample;
}

void BM_ArmyHistorySaveAndRead(benchmark::State& state)
{
    app::HeadlessSimulation& sample = historyBenchSample();
    if (!sample.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    components::BlueprintManager& blueprints = sample.objects().blueprintManager;
    const char* names[] = { "rifle-squad", "medium-tank", "truck", "field-artillery" };
    const char* places[] = { "core-north", "core-centre", "core-south", nullptr };
    armies::ArmyHistory history;
    for (int scenario = 0; scenario < 10; ++scenario) {
        armies::UnitRoster roster;
        for (int unit = 0; unit < 40; ++unit) {
            // One index picks both name and place, so field-artillery gets the empty string as its
            // place. Unit 9 is a medium-tank (9 % 4 = 1) with 1 + 9 % 7 = 3 at core-centre.
            const char* place = places[unit % 4];
            roster.append(armies::RosterEntry { blueprints.get(names[unit % 4], true), 1 + unit % 7,
                place ? t2d::utils::internString(place) : t2d::utils::InternedString() });
        }
        history.set("data/campaigns/bench/day" + std::to_string(scenario) + "/state.json", std::move(roster));
    }
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char folder[] = "/tmp/tessel-history-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/history.json";
    size_t units = 0;
    for (auto _ : state) {
        if (!history.save(path)) {
            // Leaves by break, not return, so the folder below is still removed.
            state.SkipWithError("the history was not saved");
            break;
        }
        armies::ArmyHistory read(path, blueprints);
        // Takes every scenario to be as large as the first: 40 x 10 = 400.
        units = read.find(read.getFirstScenario())->getEntries().size() * read.getScenarioCount();
        benchmark::DoNotOptimize(units);
    }
    state.counters["units"] = static_cast<double>(units);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_ArmyHistorySaveAndRead)->Unit(benchmark::kMicrosecond);

} // namespace
