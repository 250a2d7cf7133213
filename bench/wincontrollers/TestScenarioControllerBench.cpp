// "test-scenario" over a generated folder of 300 scenarios: opening the window lists
// every folder's state files and builds a line for each (the goal is one frame, 16.7 ms).
#include "WindowBenchRig.h"
#include "wincontrollers/TestScenarioController.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

constexpr int kTestScenarioBenchScenarios = 300;

// A pack of one scenario beside the 300 test scenarios.
benchsupport::GeneratedPack testScenarioBenchPack()
{
    benchsupport::GeneratedPack pack;
    pack.testScenarios = kTestScenarioBenchScenarios;
    return pack;
}

struct TestScenarioBench {
    benchsupport::GeneratedPackRig generated { "test-scenario", testScenarioBenchPack() };
    benchsupport::WindowRig& rig = generated.rig;
};

} // namespace

static void BM_TestScenarioOpenOver300Scenarios(benchmark::State& state)
{
    TestScenarioBench bench;
    if (bench.generated.root.empty()) {
        state.SkipWithError("the sample's mod.json did not parse");
        return;
    }
    wincontrollers::TestScenarioController* window = nullptr;
    for (auto _ : state) {
        bench.rig.windows.showWindow("test-scenario");
        window
            = bench.rig.windows.getWindowController<wincontrollers::TestScenarioController>("test-scenario");
        if (!window)
            break;
        state.PauseTiming();
        // Every scenario, "..", and the blank last line.
        const size_t listed = window->getFileEntries().size();
        bench.rig.windows.closeWindow("test-scenario");
        // The closed window's controller and tree go at the next frame update.
        bench.rig.windows.update(0);
        state.ResumeTiming();
        if (listed != static_cast<size_t>(kTestScenarioBenchScenarios) + 2) {
            state.SkipWithError("the window did not list every generated scenario");
            return;
        }
    }
    if (!window)
        state.SkipWithError("\"test-scenario\" did not open with its controller");
}
BENCHMARK(BM_TestScenarioOpenOver300Scenarios)->Unit(benchmark::kMillisecond);
