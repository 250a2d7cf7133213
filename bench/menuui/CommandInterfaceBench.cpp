// A frame of the shown developer console after 10,000 history lines: with the history unchanged
// (the goal: nothing redrawn, next to no time) and with a new line each frame (the goal: under
// 1 ms to lay out every row again).
#include "WindowBenchRig.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Label.h"
#include "menuui/CommandInterface.h"
#include "scripting/ScriptMethodFactory.h"
#include "t2d/utils/LogHistory.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

// A console of the benchmarks' window size over a history of 10,000 lines of every level, shown.
struct ConsoleBench {
    ConsoleBench()
    {
        benchsupport::createBenchView(app);
        for (int i = 0; i < 10000; ++i)
            history.add(
                ("History line " + std::to_string(i) + " with some text to lay out in the row").c_str(),
                i % 6);
        console.show();
        console.update();
    }

    // The settings file goes to a Library directory of the benchmark's own.
    benchsupport::ScratchHome home { "console" };
    engine::Application app { engine::createHeadlessBackend() };
    engine::FileUtils files { t2d::utils::getExecutableDirectory() };
    engine::FontCache fonts { files };
    core::LaunchOptions options;
    core::Config settings { options };
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands { factory };
    t2d::utils::KeyDescriptions keyNames;
    menuui::KeyHandler keys { app.getDirector().getEventDispatcher() };
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    t2d::utils::LogHistory history { "" };
    menuui::CommandInterface console { *layer, factory, commands, keys, settings, keyNames, history,
        app.getDirector(), fonts };
};

} // namespace

static void BM_ConsoleFrameUnchanged(benchmark::State& state)
{
    ConsoleBench bench;
    if (bench.console.getLineLabels().empty()) {
        state.SkipWithError("the console shows no rows (font missing?)");
        return;
    }
    engine::Label& top = *bench.console.getLineLabels().front();
    top.setString("not redrawn");
    for (auto _ : state)
        bench.console.update();
    if (top.getString() != "not redrawn")
        state.SkipWithError("the rows were redrawn without a change");
}
BENCHMARK(BM_ConsoleFrameUnchanged);

static void BM_ConsoleFrameChanged(benchmark::State& state)
{
    ConsoleBench bench;
    if (bench.console.getLineLabels().empty()) {
        state.SkipWithError("the console shows no rows (font missing?)");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.history.add(("Another line " + std::to_string(i++)).c_str(), 2);
        state.ResumeTiming();
        bench.console.update();
    }
    const std::string newest = bench.console.getLineLabels().back()->getString();
    if (newest != "info: Another line " + std::to_string(i - 1))
        state.SkipWithError("the newest row does not show the newest line");
}
BENCHMARK(BM_ConsoleFrameChanged)->Unit(benchmark::kMicrosecond);
