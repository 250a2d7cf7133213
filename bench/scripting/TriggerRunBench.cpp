// One ChangeHexes event handled by a scenario script of 20 triggers waiting for it, each with a
// condition comparing two query results with "==" (goal: under 20 microseconds for the event). Every
// condition holds and every trigger counts its run, so a run that returned early is an error.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "events/EventData.h"
#include "scripting/Script.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";

std::string twentyTriggers()
{
    std::string text;
    for (int k = 0; k < 20; ++k)
        text += "trigger(\"Watch " + std::to_string(k)
            + "\", ChangeHexes) {\n"
              "    conditions = { return allegiance(entityID) == control("
            + std::to_string(30 + k % 2) + "); }\n    actions = { benchTriggerRan(); }\n}\n";
    return text;
}

} // namespace

static void BM_ChangeHexesReachingTwentyTriggers(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    const std::string root = t2d::utils::getExecutableDirectory();
    app::HeadlessSimulation sim(root);
    if (!sim.isModLoaded() || !sim.loadFile(root + kCrossroads, kCrossroads, true)) {
        state.SkipWithError("crossroads did not load");
        return;
    }
    char folder[] = "/tmp/tessel-trigger-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = std::string(folder) + "/main.script";
    if (!t2d::utils::writeFileAtomically(path, twentyTriggers())) {
        state.SkipWithError("the script could not be written");
        return;
    }
    app::SimulationObjects& graph = sim.objects();
    // Red (unit 20's side) holds both points, so every condition holds.
    for (uint32_t point : { 30u, 31u })
        if (auto* allegiance = graph.entityManager.get<components::AllegianceComponent>(point))
            allegiance->side = 1;
    int64_t runs = 0;
    graph.commandManager.addCommand("benchTriggerRan", [&runs] { ++runs; });
    scripting::Script script(path, "", graph.commandManager, graph.queryManager, graph.entityManager,
        "main.script", &graph.gameLog);
    std::filesystem::remove_all(folder);
    if (script.getParseError() || script.getTriggersFor(scripting::EventId::ChangeHexes).size() != 20) {
        state.SkipWithError("the script did not parse");
        return;
    }
    const scripting::EventArgsUII event(scripting::EventId::ChangeHexes, 20, 120, 121);
    const scripting::EventType& type = graph.eventManager.getEventType(scripting::EventId::ChangeHexes);
    for (auto _ : state)
        script.handleEvent(event, type);
    graph.commandManager.removeCommand("benchTriggerRan");
    if (runs != 20 * static_cast<int64_t>(state.iterations()))
        state.SkipWithError("not every trigger ran");
    state.counters["triggers"]
        = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangeHexesReachingTwentyTriggers)->Unit(benchmark::kMicrosecond);
