// The fog of war on a generated 100 x 100 hilly, wooded world with 200 units of
// two sides (sight range 6), with the sample mod beside the executable and its
// action points switched off: a whole reset at a turn's start (goal: under
// 20 ms) and one unit's look from a new hex when its side has seen nothing yet
// (goal: under 0.5 ms; it runs at every hex change of every unit).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "engine/FileUtils.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/FogOfWarSystem.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <algorithm>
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

// Both benchmarks share one scene, built on first use: a generated world, two sides, their units,
// and a fog system of its own that works on the simulation's entities but follows the altered
// rules in FogMod. The result of a look is read from the visibility bits of the side entities, one
// bit per hex. Those bits outlive a benchmark, so each one has to establish the state it measures
// from. A null fog pointer is the sign that the setup failed, and both benchmarks check it first.
constexpr int kSideFogOfWar = 100;
constexpr uint32_t kUnitsFogOfWar = 200;
constexpr uint32_t kFirstUnit = 100;

// The sample mod's rules with "actionPoints" off (the first key read wins), in a folder of its own.
struct FogMod {
    FogMod()
    {
        std::ifstream in(t2d::utils::getExecutableDirectory() + "data/mod.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t brace = text.find('{');
        // A missing or unreadable file gives an empty text and ends here, leaving mod null for the
        // scene to notice.
        if (brace == std::string::npos)
            return;
        text.insert(brace + 1, "\"actionPoints\": false, ");
        std::filesystem::create_directories(folder / "data");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the objects below read it.
        std::ofstream(folder / "data" / "mod.json") << text;
        files = std::make_unique<engine::FileUtils>(folder.string() + "/");
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        mod = std::make_unique<staticmodel::Mod>(*files, *sides, false, config, 1.0f, 1.0f);
    }
    ~FogMod()
    {
        // The mod goes before the folder it was read from. The error code keeps a failed removal
        // from throwing out of the destructor.
        mod.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The process id keeps two runs at the same time out of each other's folder.
    std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("tessel-fog-bench-" + std::to_string(::getpid()));
    // Must stay above config, whose initializer uses it, since members are built in the order of
    // their declaration.
    core::LaunchOptions options;
    core::Config config { options };
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<staticmodel::Mod> mod;
};

struct SceneFogOfWar {
    SceneFogOfWar()
    {
        // The last test confirms that the inserted key took effect; otherwise the benchmark would
        // time the wrong rules.
        if (!sim.isModLoaded() || !fogMod.mod || !fogMod.mod->isLoaded() || fogMod.mod->usesActionPoints())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(graph.worldBuilder.build(
            testsupport::hillyWorldJson(kSideFogOfWar, 12345, 6, 8).c_str(), "generated.json"));
        world = graph.getWorld();
        if (!world)
            return;
        state::EntityManager& entities = graph.entityManager;
        // The side entities have the ids 0 and 1, the same values as i % 2 below and as the
        // argument of bits().
        for (uint32_t side : { 0u, 1u }) {
            entities.createEntity(side, state::SpawnType::ScenarioStart);
            entities.addComponent(std::make_unique<components::SideComponent>(), side);
        }
        const uint32_t counter = entities.allocateEntityId(false);
        entities.createEntity(counter, state::SpawnType::ScenarioStart);
        auto turnCounter = std::make_unique<components::TurnCounterComponent>();
        turnCounter->fogOfWarSightRange = 10;
        entities.addComponent(std::move(turnCounter), counter);
        uint32_t seed = 7;
        for (uint32_t i = 0; i < kUnitsFogOfWar; ++i) {
            const uint32_t id = kFirstUnit + i;
            // Side 0 in the west half, side 1 in the east.
            const int32_t column
                = static_cast<int32_t>(benchsupport::nextSeed(seed) % (kSideFogOfWar / 2)) + (i % 2 ? kSideFogOfWar / 2 : 0);
            // For an odd i, a column draw of 137 gives 37 + 50 = 87; with row 4 the hex index is 4
            // * 100 + 87 = 487. Nothing keeps two units from sharing a hex.
            const int32_t row = static_cast<int32_t>(benchsupport::nextSeed(seed) % kSideFogOfWar);
            const staticmodel::Hex& hex = *world->getHex(row * kSideFogOfWar + column);
            entities.createEntity(id, state::SpawnType::ScenarioStart);
            entities.addComponent(std::make_unique<components::PositionComponent>(
                                      hex.getPosition().x, hex.getPosition().y, hex.getHeight()),
                id);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = i % 2;
            entities.addComponent(std::move(allegiance), id);
            auto vision = std::make_unique<components::VisionComponent>();
            vision->range = 6;
            entities.addComponent(std::move(vision), id);
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->current = 4;
            entities.addComponent(std::move(hitPoints), id);
        }
        // Takes the rules from fogMod, not from the simulation's own mod. It is created last, when
        // the world, sides and units are all in place.
        fog = std::make_unique<systems::FogOfWarSystem>(
            graph.eventManager, entities, graph.positionInfo, *fogMod.mod);
        fog->scenarioLoaded(*world);
    }
    ~SceneFogOfWar()
    {
        // The fog system was given this world and these entities, so it is destroyed before the
        // world is unloaded.
        fog.reset();
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    // Returns the component's own vector, so writing to it changes what the side has seen. The
    // component is not checked for null: only sides 0 and 1 may be asked for, and only after a
    // successful setup.
    std::vector<bool>& bits(uint32_t side)
    {
        return sim.objects().entityManager.get<components::SideComponent>(side)->visibility;
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    FogMod fogMod;
    const staticmodel::World* world = nullptr;
    std::unique_ptr<systems::FogOfWarSystem> fog;
};

SceneFogOfWar& scene()
{
    // Built at the first call and kept until the program ends, so the world is generated once
    // although the library may call each benchmark function several times.
    static SceneFogOfWar shared;
    return shared;
}

void BM_FogOfWarReset(benchmark::State& run)
{
    SceneFogOfWar& s = scene();
    if (!s.fog) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    for (auto _ : run)
        s.fog->resetFogOfWar();
    // A reset that returned early would leave the bits of the last one, or none.
    const auto seen = static_cast<size_t>(std::count(s.bits(0).begin(), s.bits(0).end(), true));
    // Side 0 stands in columns 0 to 49 only, so a proper result lies strictly between no hex and
    // all 10000.
    if (s.bits(0).size() != static_cast<size_t>(kSideFogOfWar * kSideFogOfWar) || seen == 0 || seen == s.bits(0).size()) {
        run.SkipWithError("the reset did not work out what side 0 sees");
        return;
    }
    run.counters["seen_by_0"] = static_cast<double>(seen);
    run.SetLabel(std::to_string(kUnitsFogOfWar) + " units, " + std::to_string(kSideFogOfWar * kSideFogOfWar) + " hexes");
}
BENCHMARK(BM_FogOfWarReset)->Unit(benchmark::kMillisecond);

void BM_FogOfWarUpdateVision(benchmark::State& run)
{
    SceneFogOfWar& s = scene();
    if (!s.fog) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    // Read once, outside the measured time.
    const int32_t limit = s.fog->getSightLimit();
    uint32_t seed = 11;
    // Counts both sides, because the unit drawn may belong to either. The other side's bits are
    // empty and add nothing.
    const auto seenNow = [&s] {
        return std::count(s.bits(0).begin(), s.bits(0).end(), true)
            + std::count(s.bits(1).begin(), s.bits(1).end(), true);
    };
    int64_t seen = 0;
    // Removes what an earlier benchmark left behind, so that the first count in the loop adds 0.
    s.bits(0).assign(static_cast<size_t>(kSideFogOfWar * kSideFogOfWar), false);
    s.bits(1).assign(static_cast<size_t>(kSideFogOfWar * kSideFogOfWar), false);
    for (auto _ : run) {
        // The worst case: the side has seen nothing, so every hex in range is traced.
        run.PauseTiming();
        // Counts the look of the previous pass before its bits are cleared. If three passes see
        // 90, 100 and 110 hexes, the loop adds 0, 90 and 100, and the count after it adds the 110.
        seen += seenNow();
        const uint32_t unit = kFirstUnit + benchsupport::nextSeed(seed) % kUnitsFogOfWar;
        // Any hex of the map, whatever the unit's half; the unit's position component is not
        // changed to match.
        const auto hex = static_cast<int32_t>(benchsupport::nextSeed(seed) % (kSideFogOfWar * kSideFogOfWar));
        s.bits(0).assign(static_cast<size_t>(kSideFogOfWar * kSideFogOfWar), false);
        s.bits(1).assign(static_cast<size_t>(kSideFogOfWar * kSideFogOfWar), false);
        run.ResumeTiming();
        s.fog->updateVision(unit, hex, limit, true);
    }
    seen += seenNow();
    // Every look sees at least the unit's own hex.
    if (seen < static_cast<int64_t>(run.iterations())) {
        run.SkipWithError("updateVision saw nothing");
        return;
    }
    // The average for one look: 300 hexes over 3 passes gives 100.
    run.counters["hexes_seen"] = static_cast<double>(seen) / static_cast<double>(run.iterations());
}
BENCHMARK(BM_FogOfWarUpdateVision)->Unit(benchmark::kMicrosecond);

} // namespace
