// Opening the menu of a generated campaign of 30 scenarios that offer forces, with an army
// history of 29 of them and the player's scores: the buttons, medals and history are all
// worked out as the window opens, which must fit in one frame (16.7 ms).
#include "WindowBenchRig.h"
#include "engine/ui/Button.h"
#include "scores/AchievementManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/CampaignMenuController.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace
{

constexpr int kMenuBenchScenarios = 30;

// A game folder in the scratch folder: the sample's data and art through links, its mod.json
// with one more campaign of 30 scenarios and the campaign's menu layout; and in the Library
// given, the player's scores of every scenario and a history of all but the last.
std::string makeMenuBenchRoot(const std::string& folder, const std::string& libraryHome)
{
    namespace fs = std::filesystem;
    const fs::path sample = t2d::utils::getExecutableDirectory();
    const fs::path data = fs::path(folder) / "data";
    if (libraryHome.empty())
        return {};
    benchsupport::linkSampleFolders(folder, true);

    std::string scenarios, nodes, scores, history;
    for (int n = 1; n <= kMenuBenchScenarios; ++n) {
        const std::string sep = n > 1 ? ", " : "";
        const std::string path = fmt::format("data/bench-campaign/s{}/state.json", n);
        scenarios += fmt::format(
            R"({}{{"state": "s{}/state", "humanside": 0, "optionalForces": ["recon-platoon"]}})", sep, n);
        nodes += fmt::format(
            R"({}{{"class": "Button", "name": "scenarioButton{}", "normal": "ui-sample/button-normal.png", )"
            R"("size": [200, 20], "position": [20, {}], "custom": "chooseCampaignScenario(\"bench-campaign/s{}/state.json\");"}})",
            sep, n, 780 - 25 * n, n);
        for (int j = 1; j <= 3; ++j)
            nodes += fmt::format(
                R"(, {{"class": "ImageView", "name": "s{}m{}", "image": "core-start-4444/medal.png", )"
                R"("position": [{}, {}]}})",
                n, j, 220 + 30 * j, 780 - 25 * n);
        scores += fmt::format(
            R"({}"{}": {{"ai": {{"0": {{"score": 100, "maxScore": 200, "medalCount": {}, "greatestDifficulty": 1}}}}, "nonai": {{}}}})",
            sep, path, n % 4);
        if (n < kMenuBenchScenarios)
            history += fmt::format(
                R"({}"{}": {{"e": [{{"b": "rifle-squad", "hp": 3, "p": "core-north"}}, {{"b": "medium-tank", "hp": 1, "p": "core-centre"}}]}})",
                sep, path);
    }
    std::string mod = benchsupport::readBenchFile(sample / "data/mod.json");
    const size_t campaigns = mod.find("\"campaigns\": [");
    if (campaigns == std::string::npos)
        return {};
    mod.insert(campaigns + 14,
        R"({"dir": "bench-campaign/", "window": "campaign-menu-bench", "nextWindow": "", "victoryWindow": "", )"
        R"("uid": "bench", "title": "Bench", "coreForceName": "task-force-blue", "scenarios": [)"
            + scenarios + "]},");
    std::ofstream(data / "mod.json") << mod;
    fs::create_directories(fs::path(folder) / "bench-windows");
    std::ofstream(fs::path(folder) / "bench-windows" / "campaign-menu-bench.layout.json")
        << R"({"version": 1, "sheets": ["ui-sample/ui-sample.plist", "core-start-4444/core-start-4444.plist"], )"
        << R"("root": {"class": "Layout", "name": "root", "size": [1280, 800], "children": [)" << nodes
        << "]}}";
    const fs::path library = fs::path(libraryHome) / "tessel";
    fs::create_directories(library / "campaigns");
    std::ofstream(library / "local-scores.json") << R"({"collection": {)" << scores << R"(}, "stats": {}})";
    std::ofstream(library / "campaigns" / "bench-army.json") << R"({"h": {)" << history << "}}";
    return folder + "/";
}

struct CampaignMenuBench {
    CampaignMenuBench()
    {
        rig.localPlayers.createLocalPlayer(achievements, rig.sim().blueprintManager, rig.sim().mod.getCampaignList());
        rig.sim().armySession.setHistorySaveName("bench-army.json");
    }

    benchsupport::ConsoleLogger log { 3 };
    benchsupport::ScratchFolder folder { "campaign-menu" };
    // The Library of the bench alone: nothing is read from or written to the real home.
    benchsupport::ScratchHome home { "campaign-menu-library" };
    std::string root = makeMenuBenchRoot(folder.path, home.folder);
    benchsupport::WindowRig rig { root, { root + "bench-windows/", root + "cs/", "art/sd/" } };
    scores::AchievementManager achievements { rig.sim().mod.getAchievementDefinitions(), rig.localPlayers };
};

} // namespace

static void BM_CampaignMenuOpenOverGeneratedCampaign(benchmark::State& state)
{
    CampaignMenuBench bench;
    if (bench.root.empty()) {
        state.SkipWithError("no scratch Library, or the sample's mod.json has no campaigns to add to");
        return;
    }
    bench.rig.timeOpenAndClose(state, "campaign-menu-bench");
    auto* menu
        = bench.rig.windows.getWindowController<wincontrollers::CampaignMenuController>("campaign-menu-bench");
    auto* last = menu ? t2d::utils::findOptionalControl<engine::ui::Button>(
                     menu->getRootNode(), fmt::format("scenarioButton{}", kMenuBenchScenarios))
                      : nullptr;
    // Every scenario completed and every army but the last recorded: all thirty open.
    if (!menu || menu->getProgress() != kMenuBenchScenarios - 1 || !last || !last->isEnabled())
        state.SkipWithError("the menu did not open on the generated campaign with every scenario reached");
}
BENCHMARK(BM_CampaignMenuOpenOverGeneratedCampaign)->Unit(benchmark::kMillisecond);
