// Opening the reference windows with large content: the weapons chart over 200
// generated weapons of 10 ranges, the documentation over 500 lines. Each iteration
// loads the window's layout and builds its controller, as opening the window does.
// Goal: each within one frame (16.7 ms).
#include "WindowBenchRig.h"
#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "engine/FileUtils.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/DocumentationController.h"
#include "wincontrollers/WeaponsChartController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// The sample's layouts, with a scratch folder for the generated weapons and documentation
// ahead of them on the search paths.
struct ReferenceBench {
    // The search paths in ui are set up before this body makes the subfolders. The benchmarks
    // write their files into them afterwards, before the first window is loaded.
    explicit ReferenceBench(const std::string& what)
        : folder(what)
    {
        std::filesystem::create_directories(folder.path + "/data/weapons");
        std::filesystem::create_directories(folder.path + "/data/documentation");
    }

    // The returned pointer is good until the next call, which replaces the tree held in node. It
    // is null if the layout's root is not a widget. In both loops the controller is local to the
    // pass, so it is gone before its tree is replaced.
    engine::ui::Widget* load(const std::string& window)
    {
        node = ui.layouts.loadWindow(window);
        return dynamic_cast<engine::ui::Widget*>(node.get());
    }

    benchsupport::ConsoleLogger log { 4 };
    benchsupport::ScratchFolder folder;
    std::string root = t2d::utils::getExecutableDirectory();
    // The folder and root are declared above because this line uses both.
    benchsupport::UiResources ui { root, { folder.path + "/", "cs/", "art/sd/" } };
    engine::RefPtr<engine::Node> node;
};

// Words of a rules text, about `bytes` long.
std::string benchParagraph(int bytes)
{
    static const char* const words[] = { "a", "unit", "moves", "across", "open", "ground", "and", "fires",
        "at", "the", "nearest", "enemy", "in", "range" };
    std::string text;
    // Whole words are added until the length is reached, so the text can run a little over: for 60
    // bytes it stops after "enemy", at 62.
    for (size_t i = 0; static_cast<int>(text.size()) < bytes; ++i)
        text += (text.empty() ? "" : " ") + std::string(words[i % std::size(words)]);
    return text;
}

} // namespace

static void BM_WeaponsChartOf200Weapons(benchmark::State& state)
{
    ReferenceBench bench("weapons-chart");
    // The displayed names run against the file names: weapon-000 is "Gun 199" and weapon-199 is
    // "Gun 0". Doubled braces come out as single ones in the JSON. Each stream is a temporary, so
    // its file is written and closed before the next begins.
    for (int i = 0; i < 200; ++i)
        std::ofstream(fmt::format("{}/data/weapons/weapon-{:03}.json", bench.folder.path, i)) << fmt::format(
            R"({{"displayname": "Gun {0}", "attacks": [{{"byrange": [{1}, 0.9, 0.8, 0.7, 0.6, 0.5,
                0.4, 0.3, 0.2, 0.1], "byrangevsarmoured": [5, 4, 4, 3, 3, 2, 2, 1, 1, 1]}}]}})",
            199 - i, i % 10);
    app::HeadlessSimulation simulation { bench.root };
    engine::FileUtils weaponFiles { bench.folder.path };
    // The chart gets this manager, which reads from the scratch folder, and takes only the command
    // manager and the mod from the simulation. It is built once, so its construction is not timed.
    staticmodel::WeaponSpecManager weapons { weaponFiles };
    app::SimulationObjects& sim = simulation.objects();
    for (auto _ : state) {
        engine::ui::Widget* root = bench.load("chart-ranged-weapons");
        wincontrollers::WeaponsChartController chart(root, sim.commandManager, weapons, sim.mod);
        benchmark::DoNotOptimize(root);
    }
    if (weapons.listWeaponNames().size() != 200)
        state.SkipWithError("the generated weapons are not all there");
}
BENCHMARK(BM_WeaponsChartOf200Weapons)->Unit(benchmark::kMillisecond);

static void BM_DocumentationOf500Lines(benchmark::State& state)
{
    ReferenceBench bench("documentation");
    std::string sections;
    // 25 sections of 20 lines make the 500 panels checked at the end. The paragraph lengths cycle
    // through about 60, 80, 100, 120 and 140 bytes, so the panels differ in size.
    for (int s = 0; s < 25; ++s) {
        std::string lines;
        for (int l = 0; l < 20; ++l)
            lines += fmt::format(R"({}{{"header": "Rule {}.{}", "paragraph": "{}"}})", l ? ", " : "", s, l,
                benchParagraph(60 + 20 * (l % 5)));
        sections += fmt::format(R"({}{{"title": "Section {}", "lines": [{}]}})", s ? ", " : "", s, lines);
    }
    // The temporary stream closes at the end of this statement, so the document is complete on
    // disk before the first window is built.
    std::ofstream(bench.folder.path + "/data/documentation/documentation.json")
        << R"({"documentation": {"title": "Bench", "sections": [)" << sections << "]}}";
    // Holds the count of the last pass. A missing list counts as 0 and so fails the check below.
    size_t panels = 0;
    for (auto _ : state) {
        engine::ui::Widget* root = bench.load("documentation");
        wincontrollers::DocumentationController documentation(root);
        auto* content = t2d::utils::findOptionalControl<engine::ui::ListView>(root, "listContent");
        panels = content ? content->getItems().size() : 0;
    }
    if (panels != 500)
        state.SkipWithError("the documentation did not get a panel per line");
}
BENCHMARK(BM_DocumentationOf500Lines)->Unit(benchmark::kMillisecond);
