// The computer player's map analysis on a generated 100 x 100 hilly, wooded world
// under the sample mod beside the executable: the long-distance search between
// random hexes (goal: mean under 0.1 ms), a flood fill of the whole map and the
// land regions built on it (goal: under 2 ms each), and the rebuild of one side's
// enemy map with 100 enemy units (goal: under 0.1 ms).
#include "BenchSupport.h"
#include "ai/AICache.h"
#include "ai/HexRegionPartition.h"
#include "ai/PathFinder.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

// Measures path search, flood fill, region building and enemy lookup on one shared map. The Map
// object is built on first use through map() and holds the world, the enemy units, a ready-made
// path query and a list of random start and target hexes. Each benchmark first calls
// skipWithoutMod, which triggers that construction outside the timed loop and ends the run if it
// failed. The searches and fills then step through the same list of hexes, taking the path pool
// before each piece of work and giving it back after.
constexpr int kSide = 100;
constexpr uint32_t kEnemies = 100;
constexpr uint32_t kFirstUnitLongDistancePath = 10;

using benchsupport::nextSeed;

struct Map {
    Map()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(graph.worldBuilder.build(
            testsupport::hillyWorldJson(kSide, 4242, 6, 8).c_str(), "generated.json"));
        world = graph.getWorld();
        if (!world)
            return;
        const int32_t hexCount = world->getHexCount();
        // Side 1 gets no units; it exists as the side whose enemies are looked up, while side 2
        // owns the units placed below.
        for (uint32_t side : { 1u, 2u }) {
            graph.entityManager.createEntity(side, state::SpawnType::ScenarioStart);
            auto record = std::make_unique<components::SideComponent>();
            // One entry per hex, all true, so that no hex is marked unseen for either side.
            record->visibility.assign(static_cast<size_t>(hexCount), true);
            graph.entityManager.addComponent(std::move(record), side);
        }
        // Unit placement and the path ends below draw from this one sequence, so changing kEnemies
        // also changes which hexes are searched.
        uint32_t seed = 3;
        for (uint32_t id = kFirstUnitLongDistancePath; id < kFirstUnitLongDistancePath + kEnemies; ++id) {
            const auto hex = static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount));
            benchsupport::addUnitAt(graph.entityManager, *world, id, 2, hex, state::SpawnType::ScenarioStart);
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->current = 3;
            graph.entityManager.addComponent(std::move(hitPoints), id);
            graph.entityManager.addComponent(std::make_unique<components::TankDefenceComponent>(), id);
        }
        infantry = graph.mod.getInterpenetrationTypeList().get("infantry");
        // The query keeps pointers into the simulation and its world, so it is usable only while
        // sim lives and this world stays loaded.
        query.ability = &graph.landMovement;
        query.world = world;
        query.interpenetrationType = infantry;
        query.endsMoveCost = 6.0f;
        // Both lists grow together, so one index serves for a start and its target.
        for (int i = 0; i < 256; ++i) {
            starts.push_back(static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount)));
            targets.push_back(static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount)));
        }
        // Reached only when the mod and the world were both there; until then the lists are empty
        // and must not be indexed.
        ready = true;
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::World* world = nullptr;
    const staticmodel::InterpenetrationType* infantry = nullptr;
    ai::PathQuery query;
    std::vector<int32_t> starts;
    std::vector<int32_t> targets;
    bool ready = false;
};

Map& map()
{
    // A function-local static is constructed on the first call and kept until the program exits,
    // so all benchmarks here work on the same entities and a change made by one would be seen by
    // the next.
    static Map field;
    return field;
}

bool skipWithoutMod(benchmark::State& run)
{
    // A true result means the error is already recorded and the caller must return without
    // entering its loop.
    if (map().ready)
        return false;
    run.SkipWithError("sample mod not found beside the executable");
    return true;
}

// Between random hexes; "found" counts the searches that reached their target.
void BM_FindPathBetweenRandomHexes(benchmark::State& run)
{
    if (skipWithoutMod(run))
        return;
    Map& field = map();
    ai::PathFinder& finder = field.sim.objects().pathFinder;
    const bool closeOnGenerate = run.range(0) == 1;
    size_t index = 0;
    size_t found = 0;
    size_t searches = 0;
    for (auto _ : run) {
        const int32_t start = field.starts[index];
        int32_t target = field.targets[index];
        // A search from a hex to itself would measure nothing, so the target moves on by one,
        // wrapping at the end: with 10000 hexes, start and target 9999 become target 0.
        if (target == start)
            target = (target + 1) % field.world->getHexCount();
        index = (index + 1) % field.starts.size();
        bool exhausted = false;
        // The pool is held for exactly one search, and its acquire and release are part of the
        // measured time.
        finder.acquirePool();
        const int64_t node = finder.findPath(static_cast<uint32_t>(target), *field.world, exhausted,
            closeOnGenerate, *field.world->getHex(start), field.query);
        benchmark::DoNotOptimize(node);
        // A negative node means that no path came back; zero is a valid result and counts as
        // found.
        found += node >= 0 ? 1 : 0;
        ++searches;
        finder.releasePool();
    }
    // Reported as a share, not a count: 192 hits in 256 searches give 0.75.
    run.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(searches));
}
BENCHMARK(BM_FindPathBetweenRandomHexes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FloodFill100x100(benchmark::State& run)
{
    if (skipWithoutMod(run))
        return;
    Map& field = map();
    ai::LongDistanceHexPathPool& pool = field.sim.objects().longDistancePathPool;
    // Lives outside the loop, so the same map object is handed to every fill.
    ai::PathNodeMap reached;
    size_t index = 0;
    size_t hexes = 0;
    for (auto _ : run) {
        pool.acquire();
        ai::floodFillPathNodes(
            reached, *field.world, *field.world->getHex(field.starts[index]), field.query, pool);
        // The size is taken while the pool is still held, and the counter shows only the last
        // fill, whose start depends on the number of iterations.
        hexes = reached.size();
        pool.release();
        index = (index + 1) % field.starts.size();
    }
    run.counters["hexes"] = static_cast<double>(hexes);
}
BENCHMARK(BM_FloodFill100x100)->Unit(benchmark::kMillisecond);

void BM_LandRegions100x100(benchmark::State& run)
{
    if (skipWithoutMod(run))
        return;
    Map& field = map();
    app::SimulationObjects& graph = field.sim.objects();
    int32_t regions = 0;
    for (auto _ : run) {
        // Built anew in each iteration, so the time covers its construction and its destruction at
        // the end of the loop body.
        const ai::HexRegionPartition partition(
            graph.landMovement, field.infantry, nullptr, *field.world, graph.longDistancePathPool);
        regions = partition.getRegionCount();
        benchmark::DoNotOptimize(regions);
    }
    run.counters["regions"] = regions;
}
BENCHMARK(BM_LandRegions100x100)->Unit(benchmark::kMillisecond);

void BM_EnemyMapRebuild100Enemies(benchmark::State& run)
{
    if (skipWithoutMod(run))
        return;
    Map& field = map();
    app::SimulationObjects& graph = field.sim.objects();
    ai::AICache cache(*field.world, graph.entityManager, graph.eventManager, 1, graph.positionInfo,
        graph.combatInfo, graph.mod);
    size_t nextTo = 0;
    for (auto _ : run) {
        // Without this the later iterations could be answered from the result already cached, and
        // the loop would time a lookup instead of a rebuild.
        cache.invalidate();
        nextTo = cache.getHexesNextToEnemies(true).size();
        benchmark::DoNotOptimize(nextTo);
    }
    // Asked after the loop, so it adds nothing to the measured time.
    run.counters["enemies"] = static_cast<double>(cache.getEnemies().size());
    run.counters["next to"] = static_cast<double>(nextTo);
}
BENCHMARK(BM_EnemyMapRebuild100Enemies)->Unit(benchmark::kMicrosecond);

} // namespace
