// One ChangeHexes event handled by a scenario script of 20 triggers waiting for it, each with a
// condition comparing two query results with "==" (goal: under 20 microseconds for the event).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "scripting/EventData.h"
#include "scripting/Script.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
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
            + std::to_string(30 + k % 2) + "); }\n    actions = { }\n}\n";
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
}
BENCHMARK(BM_ChangeHexesReachingTwentyTriggers)->Unit(benchmark::kMicrosecond);
