// The campaign selection map of a generated mod with 40 regions, one campaign each: opening
// it (the layout, 40 mask files read, then the icons and overlays a frame later) must fit
// in one frame (16.7 ms), and one tap's hit test, which tries the regions in key order
// with the tapped region last, must take under 10 microseconds.
#include "WindowBenchRig.h"
#include "scores/AchievementManager.h"
#include "t2d/engineutils/ShaderManager.h"
#include "wincontrollers/CampaignSelectionMapController.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr int kMapBenchRegions = 40;

// A game folder in the scratch folder with the sample's data, art and layouts through
// links and a mod.json whose campaigns are 40 generated ones ("scenarios/campaign-rNN/");
// and in "masks/" one mask per campaign, 8 x 5 boxes of 20 x 12 cells over the map.
std::string makeMapBenchRoot(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    benchsupport::linkSampleFolders(folder, true);
    std::string campaigns;
    fs::create_directories(fs::path(folder) / "masks");
    for (int n = 0; n < kMapBenchRegions; ++n) {
        campaigns
            += fmt::format(R"({}{{"dir": "scenarios/campaign-r{:02}/", "window": "campaign-menu-r{:02}", )"
                           R"("nextWindow": "", "victoryWindow": "", "uid": "r{:02}", "title": "R{:02}", )"
                           R"("scenarios": [{{"state": "s1/state", "humanside": 0}}]}})",
                n > 0 ? ", " : "", n, n, n, n);
        std::string mask;
        const int32_t header[] = { (n % 8) * 25, (n / 8) * 25, 20, 12 };
        for (int32_t value : header)
            for (int i = 0; i < 4; ++i)
                mask.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xffu));
        mask.append(20 * 12 / 8, '\xff');
        std::ofstream(fs::path(folder) / "masks" / fmt::format("map-r{:02}.dat", n), std::ios::binary)
            << mask;
    }
    rapidjson::Document mod;
    mod.Parse(benchsupport::readBenchFile(sample / "data/mod.json").c_str());
    rapidjson::Document list(&mod.GetAllocator());
    list.Parse(("[" + campaigns + "]").c_str());
    if (mod.HasParseError() || list.HasParseError())
        return {};
    mod.RemoveMember("campaigns");
    mod.AddMember("campaigns", rapidjson::Value(list, mod.GetAllocator()), mod.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    mod.Accept(writer);
    std::ofstream(fs::path(folder) / "data" / "mod.json") << buffer.GetString();
    return folder + "/";
}

struct CampaignMapBench {
    // The game opens the map for its local player, made here in the scratch Library.
    CampaignMapBench()
    {
        if (!root_.empty())
            rig.localPlayers.createLocalPlayer(
                achievements, rig.sim().blueprintManager, rig.sim().mod.getCampaignList());
    }

    std::unique_ptr<wincontrollers::CampaignSelectionMapController> open()
    {
        engine::RefPtr<engine::Node> root = rig.ui.layouts.loadWindow("campaign-selection-map");
        auto* widget = dynamic_cast<engine::ui::Widget*>(root.get());
        if (!widget)
            return nullptr;
        auto map = std::make_unique<wincontrollers::CampaignSelectionMapController>(widget,
            rig.sim().mod.getCampaignList(), rig.sim().commandManager, rig.windows, rig.localPlayers,
            rig.frames, shaders, rig.sim().timer, root_ + "masks/");
        map->setUpRegionIcons();
        return map;
    }

    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "campaign-map" };
    benchsupport::ScratchHome home { "campaign-map-library" };
    std::string root_ = makeMapBenchRoot(folder.path);
    benchsupport::WindowRig rig { root_, { root_ + "cs/", "art/sd/" } };
    t2d::utils::ShaderManager shaders;
    scores::AchievementManager achievements { rig.sim().mod.getAchievementDefinitions(), rig.localPlayers };
};

} // namespace

static void BM_CampaignSelectionMapOpenWith40Regions(benchmark::State& state)
{
    CampaignMapBench bench;
    if (bench.root_.empty()) {
        state.SkipWithError("the sample's mod.json did not parse");
        return;
    }
    for (auto _ : state) {
        auto map = bench.open();
        if (!map || map->getRegionCount() != kMapBenchRegions) {
            state.SkipWithError("the map did not open with its 40 regions");
            return;
        }
        bench.rig.sim().commandManager.removeCommands(map.get());
    }
}
BENCHMARK(BM_CampaignSelectionMapOpenWith40Regions)->Unit(benchmark::kMillisecond);

static void BM_CampaignSelectionMapHitTestOf40Regions(benchmark::State& state)
{
    CampaignMapBench bench;
    auto map = bench.root_.empty() ? nullptr : bench.open();
    if (!map) {
        state.SkipWithError("the map did not open");
        return;
    }
    // The last region in key order, r39: column 7, row 4 of the boxes.
    const float px = static_cast<float>((7 * 25 + 10) * 4);
    const float py = static_cast<float>((4 * 25 + 6) * 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(map->findRegionAt(px, py));
    if (map->findRegionAt(px, py) != "r39")
        state.SkipWithError("the tap did not find the last region");
    bench.rig.sim().commandManager.removeCommands(map.get());
}
BENCHMARK(BM_CampaignSelectionMapHitTestOf40Regions)->Unit(benchmark::kMicrosecond);
