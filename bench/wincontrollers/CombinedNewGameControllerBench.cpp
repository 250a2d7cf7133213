// "new-game" of the combined new-game mod over a generated pack of 100 scenarios: opening
// the window reads every scenario's title for its row and the first one's details again,
// binds the fixture mod's layout and closes it again (the goal is one frame, 16.7 ms).
#include "BenchSupport.h"
#include "WindowBenchRig.h"
#include "engine/ui/Text.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/CombinedNewGameController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace
{

constexpr int kCombinedBenchScenarios = 100;

// The fixture mod's "new-game" layout: the only one the game folder holds.
std::string combinedNewGameLayout()
{
    return (std::filesystem::path(benchsupport::fixtureModRoot("combined-new-game")) / "overlay" / "cs"
        / "new-game.layout.json")
        .string();
}

} // namespace

static void BM_CombinedNewGameOpenOverGeneratedPack(benchmark::State& state)
{
    // The sample mod set to the combined window, whose one pack is 100 generated scenarios.
    benchsupport::GeneratedPackRig bench("combined-new-game",
        { .scenarios = kCombinedBenchScenarios,
            .onlyLayout = combinedNewGameLayout(),
            .combinedNewGameWindow = true });
    if (bench.root.empty()) {
        state.SkipWithError("the sample's mod.json did not parse");
        return;
    }
    bench.rig.timeOpenAndClose(state, "new-game");
    auto* controller
        = bench.rig.windows.getWindowController<wincontrollers::CombinedNewGameController>("new-game");
    auto* title = controller
        ? t2d::utils::findOptionalControl<engine::ui::Text>(controller->getRootNode(), "missionTitle")
        : nullptr;
    if (!controller || controller->getRows().size() != kCombinedBenchScenarios
        || !controller->getSelectedScenario() || !title || title->getString() != "Crossroads")
        state.SkipWithError("the window did not open on the generated pack with its 100 scenarios");
}
BENCHMARK(BM_CombinedNewGameOpenOverGeneratedPack)->Unit(benchmark::kMillisecond);
