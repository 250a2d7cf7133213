// "choose-map" over a data pack of 100 generated maps of one scenario type: opening the
// window and setting it up lists the maps, builds a row for each and shows the chosen
// map's title, size and preview (the goal is one frame, 16.7 ms).
#include "WindowBenchRig.h"
#include "armies/PlayerChoice.h"
#include "wincontrollers/ChooseMapController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kChooseMapBenchMaps = 100;

// A game folder in the scratch folder: the sample's data, art and layouts through links,
// but its data packs: one pack "basic" whose "meeting-engagement" type holds copies of
// the sample's farmland map, the first with the pack's preview.
std::string makeChooseMapBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    benchsupport::linkSampleFolders(folder, true);
    const fs::path data = fs::path(folder) / "data";
    std::ofstream(data / "mod.json") << benchsupport::readBenchFile(sample / "data/mod.json");
    fs::remove(data / "data-packs");
    const fs::path farmland = sample / "data/data-packs/basic/scenarios/meeting-engagement/farmland";
    const fs::path type = data / "data-packs/basic/scenarios/meeting-engagement";
    std::string scenarios;
    for (int n = 0; n < kChooseMapBenchMaps; ++n) {
        const fs::path map = type / fmt::format("map-{:03}", n);
        fs::create_directories(map);
        for (const char* file : { "main.script", "state.json", "world.json" })
            fs::copy_file(farmland / file, map / file);
        scenarios += fmt::format(R"({}{{"scenario": "map-{:03}"{}}})", n ? ", " : "", n,
            n == 0 ? R"(, "preview": "data-pack-basic/farmland.png")" : "");
    }
    std::ofstream(data / "data-packs/basic/data-pack.json")
        << R"({"scenarios": {"meeting-engagement": [)" << scenarios << "]}}";
    return folder + "/";
}

struct ChooseMapBench {
    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "choose-map" };
    std::string root = makeChooseMapBenchRoot(folder.path);
    benchsupport::WindowRig rig { root, { root + "cs/", "art/sd/" } };
};

} // namespace

static void BM_ChooseMapOpenOver100Maps(benchmark::State& state)
{
    ChooseMapBench bench;
    const std::vector<armies::PlayerChoice> choices { { "mine", "", 0 }, { "", "axis-infantry", 200 } };
    wincontrollers::ChooseMapController* window = nullptr;
    for (auto _ : state) {
        bench.rig.windows.showWindow("choose-map");
        window = bench.rig.windows.getWindowController<wincontrollers::ChooseMapController>("choose-map");
        if (!window)
            break;
        window->setup(choices, "meeting-engagement", false);
        state.PauseTiming();
        const size_t listed = window->getMaps().size();
        bench.rig.windows.closeWindow("choose-map");
        // The closed window's controller and tree go at the next frame update.
        bench.rig.windows.update(0);
        state.ResumeTiming();
        if (listed != static_cast<size_t>(kChooseMapBenchMaps)) {
            state.SkipWithError("the window did not list every generated map");
            return;
        }
    }
    if (!window)
        state.SkipWithError("\"choose-map\" did not open with its controller");
}
BENCHMARK(BM_ChooseMapOpenOver100Maps)->Unit(benchmark::kMillisecond);
