// The event log of the shipped HUD: one more line after 1 000, 5 000 and 10 000 lines
// (goal: under 0.2 ms each, whatever the log holds, since only the visible window is drawn
// and the heights are running sums), and a frame's redraw of a 10 000-line log that did not
// change. Filling the log before the timing grows faster than the lines, so the largest
// log is one of 10 000 lines: one of 50 000 took two minutes to fill on a busy machine.
#include "gameui/EventLogView.h"

#include "WindowBenchRig.h"
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

// The simulation, the HUD's layout and a log attached to it, holding `lines` lines.
struct EventLogBenchRig {
    explicit EventLogBenchRig(int lines)
    {
        const std::string root = t2d::utils::getExecutableDirectory();
        headless = std::make_unique<app::HeadlessSimulation>(root);
        ui = std::make_unique<benchsupport::UiResources>(root, std::vector<std::string> { "cs/", "art/sd/", "" });
        if (!headless->isModLoaded())
            return;
        app::SimulationObjects& sim = headless->objects();
        ranged = std::make_unique<gameui::SpaceRangedAnalysis>(
            sim.entityManager, sim.entityInfo, sim.combatInfo, sim.positionInfo, sim.mod);
        close = std::make_unique<gameui::SpaceCloseAnalysis>(sim.entityManager, sim.entityInfo);
        log = std::make_unique<gameui::EventLogView>(headless->settings(), *ranged, *close, sim.entityManager,
            sim.mod, sim.combatInfo, sim.positionInfo, sim.entityInfo, sim.replaySystem, sim.eventManager);
        hud = ui->layouts.loadWindow("map-overlay");
        if (!hud)
            return;
        log->setup(hud.get(), nullptr);
        for (int i = 0; i < lines; ++i)
            log->addLine("Line " + std::to_string(i) + ": the 3rd company fires at the bridge", i % 7 == 0);
    }
    bool ready() const { return log && hud && log->getScrollView(); }

    std::unique_ptr<app::HeadlessSimulation> headless;
    std::unique_ptr<benchsupport::UiResources> ui;
    std::unique_ptr<gameui::SpaceRangedAnalysis> ranged;
    std::unique_ptr<gameui::SpaceCloseAnalysis> close;
    std::unique_ptr<gameui::EventLogView> log;
    engine::RefPtr<engine::Node> hud;
};

void BM_EventLogAddLine(benchmark::State& state)
{
    EventLogBenchRig rig(static_cast<int>(state.range(0)));
    if (!rig.ready()) {
        state.SkipWithError("the sample mod or the HUD layout was not found beside the executable");
        return;
    }
    for (auto _ : state) {
        rig.log->addLine("One more line of the log", false);
        benchmark::DoNotOptimize(rig.log->getLineBottoms().back());
    }
}
BENCHMARK(BM_EventLogAddLine)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EventLogUnchangedFrame(benchmark::State& state)
{
    EventLogBenchRig rig(10000);
    if (!rig.ready()) {
        state.SkipWithError("the sample mod or the HUD layout was not found beside the executable");
        return;
    }
    for (auto _ : state) {
        rig.log->relayout(false);
        benchmark::DoNotOptimize(rig.log->getPlainPool().size());
    }
}
// A fixed count: the log of 10 000 lines is built again for every trial of a count chosen by time.
BENCHMARK(BM_EventLogUnchangedFrame)->Iterations(100000)->Unit(benchmark::kMicrosecond);

} // namespace
