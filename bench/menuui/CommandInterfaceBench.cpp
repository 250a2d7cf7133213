// A frame of the shown developer console after 10,000 history lines: with the history unchanged
// (the goal: nothing redrawn, next to no time) and with a new line each frame (the goal: under
// 1 ms to lay out every row again).
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "menuui/CommandInterface.h"
#include "menuui/KeyHandler.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/LogHistory.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// A console of 1280 x 800 over a history of 10,000 lines of every level, shown.
struct ConsoleBench {
    ConsoleBench()
    {
        app.createView(engine::ViewOptions { "bench", 1280, 800 });
        app.getView()->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        for (int i = 0; i < 10000; ++i)
            history.add(("History line " + std::to_string(i) + " with some text to lay out in the row").c_str(),
                i % 6);
        console.show();
        console.update();
    }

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

// The settings file goes to a Library directory of the benchmark's own.
struct ConsoleBenchHome {
    ConsoleBenchHome()
    {
        char pattern[] = "/tmp/tessel-console-bench-XXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
        const char* old = std::getenv("XDG_DATA_HOME");
        hadHome = old != nullptr;
        savedHome = old ? old : "";
        if (!folder.empty())
            setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~ConsoleBenchHome()
    {
        if (hadHome)
            setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
    std::string folder;
    std::string savedHome;
    bool hadHome = false;
};

} // namespace

static void BM_ConsoleFrameUnchanged(benchmark::State& state)
{
    ConsoleBenchHome home;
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
    ConsoleBenchHome home;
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
