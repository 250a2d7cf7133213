// Opening the start menu, and the change log with 200 generated versions of four lines:
// each is built as its window opens, which must fit in one frame (16.7 ms).
#include "WindowBenchRig.h"
#include "engine/ui/ScrollView.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/StartMenuController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace
{

constexpr int kChangeLogBenchVersions = 200;

// A game folder in the scratch folder: the sample's data, art and layouts through links,
// with a change log of 200 versions of four lines each in place of the sample's.
std::string makeStartMenuBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    benchsupport::linkSampleFolders(folder, true);
    const fs::path data = fs::path(folder) / "data";
    fs::create_symlink(sample / "data/mod.json", data / "mod.json");
    fs::remove(data / "changelog.json");
    std::string versions;
    for (int n = kChangeLogBenchVersions; n >= 1; --n)
        versions += fmt::format(
            R"({}{{"title": "{}.{}.0", "lines": ["The first change of this version, long )"
            R"(enough to wrap once in the window's width at its font size, as real ones do.", )"
            R"("A second change.", "A third change.", "A fourth change."]}})",
            n == kChangeLogBenchVersions ? "" : ", ", n / 10, n % 10);
    std::ofstream(data / "changelog.json") << R"({"versions": [)" << versions << "]}";
    return folder + "/";
}

struct StartMenuBench {
    ~StartMenuBench()
    {
        rig.windows.closeAllWindows();
        rig.windows.update(0);
    }

    // Opens the window; the closing and the next frame update that frees it are not timed.
    void openAndClose(benchmark::State& state, const std::string& name)
    {
        rig.windows.showWindow(name);
        state.PauseTiming();
        rig.windows.closeWindow(name);
        rig.windows.update(0);
        state.ResumeTiming();
    }

    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "start-menu" };
    // The Library of the bench alone: nothing is read from or written to the real home.
    benchsupport::ScratchHome home { "start-menu-library" };
    std::string root = makeStartMenuBenchRoot(folder.path);
    benchsupport::WindowRig rig { root, { root + "cs/", "art/sd/" } };
};

} // namespace

static void BM_StartMenuOpen(benchmark::State& state)
{
    StartMenuBench bench;
    for (auto _ : state)
        bench.openAndClose(state, "start-menu");
    bench.rig.windows.showWindow("start-menu");
    if (!bench.rig.windows.getWindowController<wincontrollers::StartMenuController>("start-menu"))
        state.SkipWithError("the start menu did not open with its controller");
}
BENCHMARK(BM_StartMenuOpen)->Unit(benchmark::kMillisecond);

static void BM_ChangeLogOpenWith200Versions(benchmark::State& state)
{
    StartMenuBench bench;
    for (auto _ : state)
        bench.openAndClose(state, "changelog");
    bench.rig.windows.showWindow("changelog");
    auto* log = bench.rig.windows.getWindowController<wincontrollers::ChangeLogController>("changelog");
    auto* view = log
        ? t2d::utils::findOptionalControl<engine::ui::ScrollView>(log->getRootNode(), "mainScrollView")
        : nullptr;
    if (!view || view->getInnerContainer()->getChildren().size() != kChangeLogBenchVersions * 9)
        state.SkipWithError("the change log did not list the generated versions");
}
BENCHMARK(BM_ChangeLogOpenWith200Versions)->Unit(benchmark::kMillisecond);
