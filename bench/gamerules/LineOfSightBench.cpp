// Line of sight on a generated 100 x 100 hilly, wooded world, with the sample
// mod beside the executable: random pairs of hexes 5 to 30 apart under both
// rules (goal: under 3 microseconds a question), and one viewer against every
// hex within 50 (goal: under 15 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "engine/FileUtils.h"
#include "gamerules/LineOfSight.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// One scene is built on first use and shared by both benchmarks, which pick their rules through
// its rules method: argument 0 gives the sample mod, any other value the altered copy that
// ThreeDMod writes to a temporary folder. The chosen mod goes with the scene's world, entities and
// positions into a ScopedLineOfSightRule, and hasLineOfSight is asked through that. A missing
// world or mod ends the run with an error before anything is timed.
constexpr int kSideLineOfSight = 100;

std::string generateWorld()
{
    return testsupport::hillyWorldJson(kSideLineOfSight, 12345, 6, 8);
}

// The sample mod's data with "use3DLineOfSight" switched on, in a folder of its own.
struct ThreeDMod {
    ThreeDMod()
    {
        const std::string sample = t2d::utils::getExecutableDirectory() + "data/mod.json";
        std::ifstream in(sample);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that could not be opened leaves the text empty, so this also covers a missing
        // sample: mod stays null and the 3D run is skipped.
        const size_t brace = text.find('{');
        if (brace == std::string::npos)
            return;
        // The flag becomes the first member of the outermost object: {"a": 1} turns into
        // {"use3DLineOfSight": true, "a": 1}. The trailing comma relies on the object having at
        // least one member already.
        text.insert(brace + 1, "\"use3DLineOfSight\": true, ");
        std::filesystem::create_directories(folder / "data");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the mod is built from the folder.
        std::ofstream(folder / "data" / "mod.json") << text;
        files = std::make_unique<engine::FileUtils>(folder.string() + "/");
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        mod = std::make_unique<staticmodel::Mod>(*files, *sides, false, config, 1.0f, 1.0f);
    }
    ~ThreeDMod()
    {
        // The mod goes before the folder it was built from. The error_code overload keeps a failed
        // removal from throwing out of the destructor.
        mod.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The process id keeps two benchmark processes running at once from sharing, and deleting,
    // each other's folder.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("tessel-los-bench-" + std::to_string(::getpid()));
    core::LaunchOptions options;
    // Declared after options, which initialise it, and before mod, which is built with it; members
    // are destroyed in reverse order.
    core::Config config { options };
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<staticmodel::Mod> mod;
};

using benchsupport::QuietLogger;

struct Scene {
    Scene()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(graph.worldBuilder.build(generateWorld().c_str(), "generated.json"));
        // Read only after loadWorld, so that it points at the generated world. It stays null when
        // the mod did not load, and both benchmarks test for that.
        world = graph.getWorld();
        entities = &graph.entityManager;
        positions = &graph.positionInfo;
    }

    // The rules of the standard or the three-dimensional mod; null when it did not load.
    const staticmodel::Mod* rules(bool threeD) const
    {
        if (!threeD)
            return sim.isModLoaded() ? &sim.objects().mod : nullptr;
        // Reading the flag back proves the inserted text took effect; otherwise the standard rule
        // could be timed under the 3D label.
        return threeDMod.mod && threeDMod.mod->isLoaded() && threeDMod.mod->use3DLineOfSight()
            ? threeDMod.mod.get()
            : nullptr;
    }

    QuietLogger quiet;
    // The simulation's graph over the sample mod, holding the generated world.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    ThreeDMod threeDMod;
    const staticmodel::World* world = nullptr;
    state::EntityManager* entities = nullptr;
    logic::PositionInfo* positions = nullptr;
};

Scene& scene()
{
    // Built by the first call, which each benchmark makes ahead of its loop, so loading is not
    // timed.
    static Scene shared;
    return shared;
}

// Pairs of hexes 5 to 30 apart, the same on every run.
std::vector<std::pair<int32_t, int32_t>> pairs(const staticmodel::World& world)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    uint32_t seed = 99;
    while (out.size() < 4096) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined. The low eight bits of such
        // a generator repeat quickly, so they are shifted out before the remainder gives an index
        // from 0 to 9999.
        seed = seed * 1664525u + 1013904223u;
        const int32_t a = static_cast<int32_t>((seed >> 8) % (kSideLineOfSight * kSideLineOfSight));
        seed = seed * 1664525u + 1013904223u;
        const int32_t b = static_cast<int32_t>((seed >> 8) % (kSideLineOfSight * kSideLineOfSight));
        const int32_t distance = world.getHex(a)->distanceTo(world.getHex(b));
        // Rejected pairs are simply drawn again until 4096 are kept; a hex paired with itself has
        // distance 0 and drops out here.
        if (distance >= 5 && distance <= 30)
            out.emplace_back(a, b);
    }
    return out;
}

void BM_LineOfSightRandomPairs(benchmark::State& run)
{
    Scene& s = scene();
    const staticmodel::Mod* rules = s.rules(run.range(0) != 0);
    if (!s.world || !rules) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    const auto questions = pairs(*s.world);
    // Made once outside the loop, so this benchmark times the questions alone.
    gamerules::ScopedLineOfSightRule rule(*rules, *s.world, *s.entities, *s.positions, false, false);
    size_t i = 0;
    int64_t seen = 0;
    for (auto _ : run) {
        const auto& [a, b] = questions[i++ % questions.size()];
        const bool visible
            = gamerules::hasLineOfSight(a, static_cast<uint32_t>(s.world->getHex(a)->getElevation()), b,
                static_cast<uint32_t>(s.world->getHex(b)->getElevation()), *rule);
        seen += visible;
        benchmark::DoNotOptimize(visible);
    }
    // kAvgIterations divides by the iteration count, giving the share of visible pairs: 1024 seen
    // in 4096 iterations shows as 0.25.
    run.counters["seen"] = benchmark::Counter(static_cast<double>(seen), benchmark::Counter::kAvgIterations);
    run.SetLabel(run.range(0) ? "3D rule" : "standard rule");
}
BENCHMARK(BM_LineOfSightRandomPairs)->Arg(0)->Arg(1);

void BM_ViewerAgainstEveryHexWithin50(benchmark::State& run)
{
    Scene& s = scene();
    const staticmodel::Mod* rules = s.rules(run.range(0) != 0);
    if (!s.world || !rules) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    const int32_t viewer = 50 * kSideLineOfSight + 50;
    const staticmodel::Hex& here = *s.world->getHex(viewer);
    std::vector<int32_t> targets;
    // Collected before timing, so the distance checks cost nothing in the result. The viewer's own
    // hex, at distance 0, is among the targets.
    for (int32_t index = 0; index < kSideLineOfSight * kSideLineOfSight; ++index)
        if (here.distanceTo(s.world->getHex(index)) <= 50)
            targets.push_back(index);
    for (auto _ : run) {
        // Built inside the loop, unlike in the random pairs benchmark, so each measured pass
        // includes setting up the rule as well as asking about every target.
        gamerules::ScopedLineOfSightRule rule(*rules, *s.world, *s.entities, *s.positions, true, true);
        int seen = 0;
        for (int32_t target : targets)
            seen += gamerules::hasLineOfSight(viewer, static_cast<uint32_t>(here.getElevation()), target,
                static_cast<uint32_t>(s.world->getHex(target)->getElevation()), *rule);
        benchmark::DoNotOptimize(seen);
    }
    run.SetLabel(std::to_string(targets.size()) + " hexes, " + (run.range(0) ? "3D rule" : "standard rule"));
}
BENCHMARK(BM_ViewerAgainstEveryHexWithin50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
