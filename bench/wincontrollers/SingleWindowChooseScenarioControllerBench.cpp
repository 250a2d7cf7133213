// "choose-scenario" over a generated pack of six scenarios: opening the window reads the
// chosen scenario and the titles of the five others, binds the game's own layout and
// closes it again (the goal is one frame, 16.7 ms).
#include "WindowBenchRig.h"
#include "engine/ui/Text.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include <benchmark/benchmark.h>

static void BM_ChooseScenarioOpenOverGeneratedPack(benchmark::State& state)
{
    // The sample mod whose one pack is six generated scenarios, with the game's own layouts.
    benchsupport::GeneratedPackRig bench(
        "choose-scenario", { .scenarios = 6, .onlyLayout = {}, .combinedNewGameWindow = false });
    if (bench.root.empty()) {
        state.SkipWithError("the sample's mod.json did not parse");
        return;
    }
    bench.rig.timeOpenAndClose(state, "choose-scenario");
    auto* controller
        = bench.rig.windows.getWindowController<wincontrollers::SingleWindowChooseScenarioController>(
            "choose-scenario");
    auto* label = controller
        ? t2d::utils::findOptionalControl<engine::ui::Text>(controller->getRootNode(), "textBtn6")
        : nullptr;
    if (!controller || !controller->getSelectedEntry() || !label || label->getString() != "Crossroads")
        state.SkipWithError("the window did not open on the generated pack with its six scenarios");
}
BENCHMARK(BM_ChooseScenarioOpenOverGeneratedPack)->Unit(benchmark::kMillisecond);
