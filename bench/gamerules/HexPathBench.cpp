// Hex path searches and region partitions on a generated 100 x 100 hilly, wooded
// world with 200 units of two sides, under the sample mod beside the executable:
// every path of an infantry unit with 6 points and a strategic allowance of 6
// (goal: under 0.3 ms), the path to a goal hex (goal: under 0.1 ms), and the land
// regions of the whole map (goal: under 2 ms). Each search reuses one context;
// "allocations" counts what a search allocates after the warm-up (goal: none).
#include "BenchSupport.h"
#include "ai/HexRegionPartition.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "gamerules/HexPathQuery.h"
#include "gamerules/HexPathSearch.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/MoveInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "support/GeneratedWorlds.h"
#include "support/TextbookHexSearch.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

// Times path searches and a region partition over one generated map with fixed random seeds.
// Battlefield builds the world, the sides' sight, the units and 256 pairs of start and goal once;
// the benchmarks skip unless its ready flag is set. The search benchmarks hand a lambda to
// runSearches, which calls it once per start as a warm-up and then times it while walking the
// starts in a circle. Search contexts and distance caches live outside the lambdas, so they carry
// over from the warm-up to the timed searches. The textbook searches use the same field, so their
// figures can be set beside the others.
constexpr int kSideHexPath = 100;
constexpr uint32_t kUnits = 200;
// Ids 1 and 2 belong to the sides, so the units take 10 to 209.
constexpr uint32_t kFirstUnit = 10;

using benchsupport::QuietLogger;

using benchsupport::nextSeed;

struct Battlefield {
    Battlefield()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        graph.loadWorld(graph.worldBuilder.build(
            testsupport::hillyWorldJson(kSideHexPath, 4242, 6, 8).c_str(), "generated.json"));
        world = graph.getWorld();
        if (!world)
            return;
        const int32_t hexCount = world->getHexCount();
        for (uint32_t side : { 1u, 2u }) {
            entities.createEntity(side, state::SpawnType::ScenarioStart);
            auto record = std::make_unique<components::SideComponent>();
            // Each side sees its own half of the map.
            record->visibility.assign(static_cast<size_t>(hexCount), false);
            // hex % 100 is the column, so columns 0 to 49 are side 1's half. A hex whose index
            // divides by 3 is seen by both sides. Hex 10 lies in column 10 and is seen by side 1
            // alone, as 10 % 3 is 1; hex 12 is seen by both.
            for (int32_t hex = 0; hex < hexCount; ++hex)
                record->visibility[static_cast<size_t>(hex)]
                    = (hex % kSideHexPath < kSideHexPath / 2) == (side == 1) || hex % 3 == 0;
            entities.addComponent(std::move(record), side);
        }
        infantry = graph.mod.getInterpenetrationTypeList().get("infantry");
        // One seed feeds the units first and the starts and goals after them, so a change to
        // kUnits or to the number of draws per unit also changes the searches being timed.
        uint32_t seed = 7;
        for (uint32_t id = kFirstUnit; id < kFirstUnit + kUnits; ++id) {
            const auto hex = static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount));
            benchsupport::addZocUnitAt(entities, *world, id, hex);
            auto obstruction = std::make_unique<components::ObstructionComponent>();
            obstruction->interpenetrationType = infantry;
            entities.addComponent(std::move(obstruction), id);
        }
        graph.moveInfo.reset();
        for (int i = 0; i < 256; ++i) {
            // Start and goal are drawn in turn and paired by index: starts[i] goes with goals[i].
            // The two may be the same hex.
            starts.push_back(static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount)));
            goals.push_back(static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(hexCount)));
        }
        sideTerrains = gamerules::sideTerrainTypesOf(graph.mod.getHexSideTerrainList());
        // Set last, so true means that the whole set-up has run; the early returns above leave it
        // false.
        ready = true;
    }

    // Describes a mover of side 1 without naming one of the placed units. side and sideRecord must
    // stand for the same side, and the distance caches below are built for side 1 too, so a change
    // of side has to be made in all of these places.
    gamerules::MoverRecord mover() const
    {
        gamerules::MoverRecord record;
        record.side = 1;
        record.sideRecord = sim.objects().entityManager.get<components::SideComponent>(1);
        record.interpenetrationType = infantry;
        record.closeAssaultMode = 2;
        record.onlyKnown = true;
        return record;
    }

    QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::World* world = nullptr;
    const staticmodel::InterpenetrationType* infantry = nullptr;
    gamerules::SideTerrainTypes sideTerrains {};
    components::MobilityComponent mobility;
    std::vector<int32_t> starts;
    std::vector<int32_t> goals;
    bool ready = false;
};

Battlefield& battlefield()
{
    static Battlefield field;
    return field;
}

// Runs the search over the starts in turn; the first pass over them is the warm-up.
// What a search returns (hexes reached, or 1 for a path found) is summed over the
// timed searches only and shown per search as `counter`.
template <class Search> void runSearches(benchmark::State& run, const char* counter, Search search)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    // One search from each start lets the context captured by the lambda grow to what these
    // searches need. The warm-up runs again for each call that Google Benchmark makes of the
    // function.
    for (size_t i = 0; i < field.starts.size(); ++i)
        search(i);
    size_t index = 0;
    size_t searches = 0;
    size_t total = 0;
    // Read after the warm-up and straight before the loop, so allocations of the warm-up and of
    // the set-up stay out of the count.
    const size_t before = benchsupport::allocationCount();
    for (auto _ : run) {
        total += search(index);
        // Wraps from 255 to 0. With 300 iterations, starts 0 to 43 are searched twice and the
        // others once, so the averages lean slightly towards the early starts.
        index = (index + 1) % field.starts.size();
        ++searches;
    }
    run.counters["allocations"] = benchmark::Counter(
        static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(searches));
    run.counters[counter] = benchmark::Counter(static_cast<double>(total) / static_cast<double>(searches));
}

// Every hex reachable with 6 points and 6 strategic. One threat-distance cache for the
// side, as one decision of the computer player keeps it, or (fresh) the threat
// distances forgotten before every search.
void findAllHexPaths6And6(benchmark::State& run, bool fresh)
{
    Battlefield& field = battlefield();
    // runSearches makes the same test, but world is dereferenced before it is called.
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    // Built for side 1 to match field.mover(). The lambda captures it by reference, so it must
    // outlive the call of runSearches.
    ai::EnemyDistanceCache distances(graph.entityManager, *field.world, 1, false);
    gamerules::StandardHexPathContext context;
    runSearches(run, "hexes", [&](size_t i) {
        // Inside the lambda, so the reset and the refilling it causes are part of the timed
        // search.
        if (fresh)
            distances.reset();
        gamerules::HexPathQuery query(graph.landMovement, *field.world, field.mover(), &field.mobility,
            distances, field.sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
        query.allowance = 6.0f;
        query.strategicAllowance = 6.0f;
        query.strategicEnemyDistance = graph.mod.getStrategicEnemyDistance();
        return gamerules::findAllHexPaths(
            context, gamerules::StandardHexPath(field.starts[i], query), *field.world)
            .getReachedHexes()
            .size();
    });
}
void BM_FindAllHexPathsAllowance6Strategic6(benchmark::State& run)
{
    findAllHexPaths6And6(run, false);
}
BENCHMARK(BM_FindAllHexPathsAllowance6Strategic6)->Unit(benchmark::kMicrosecond);
// Set against the previous benchmark, this shows what working out the threat distances anew costs
// a search.
void BM_FindAllHexPathsFreshThreatDistances(benchmark::State& run)
{
    findAllHexPaths6And6(run, true);
}
BENCHMARK(BM_FindAllHexPathsFreshThreatDistances)->Unit(benchmark::kMicrosecond);

// Between random hexes of the map, with unlimited points (argument 0) or with 6
// points and 6 strategic (argument 1, where most goals are out of reach).
void BM_FindHexPathToGoal(benchmark::State& run)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    ai::EnemyDistanceCache distances(graph.entityManager, *field.world, 1, false);
    gamerules::StandardHexPathContext context;
    gamerules::HexPathQuery query(graph.landMovement, *field.world, field.mover(), &field.mobility, distances,
        field.sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
    const bool limited = run.range(0) == 1;
    query.leastTerrainCost = gamerules::leastTerrainCostOf(graph.mod.getSecondaryHexTerrainList());
    // Argument 0 gives -1 and 0, where the negative allowance stands for unlimited points.
    // Argument 1 gives 6 and 6.
    query.allowance = limited ? 6.0f : -1.0f;
    query.strategicAllowance = limited ? 6.0f : 0.0f;
    // Nodes stored per timed search: how much of the map a search goes through.
    size_t nodes = 0;
    size_t searches = 0;
    // runSearches does not tell the lambda whether it is warming up, so the lambda works it out
    // from the index.
    bool timed = false;
    runSearches(run, "found", [&](size_t i) -> size_t {
        // The query is reused, so the goal of the previous search has to go first, or it would
        // still be a goal in this one.
        query.clearGoals();
        query.addGoal(field.goals[i]);
        const bool found = gamerules::findHexPathToGoal(
            context, gamerules::StandardHexPath(field.starts[i], query), *field.world);
        // Tested before the flag is set: the warm-up search with i = 255 is still left out, and
        // the next one, i = 0, is the first counted. The flag then stays true when the index
        // wraps.
        if (timed) {
            nodes += context.getNodeCount();
            ++searches;
        }
        // The warm-up ends with the last start.
        timed = timed || i + 1 == field.starts.size();
        return found ? 1 : 0;
    });
    if (searches > 0)
        run.counters["nodes"]
            = benchmark::Counter(static_cast<double>(nodes) / static_cast<double>(searches));
}
BENCHMARK(BM_FindHexPathToGoal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Goals 3 to 10 hexes from the start, with unlimited points: an approach to a nearby objective.
void BM_FindHexPathToNearGoal(benchmark::State& run)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    ai::EnemyDistanceCache distances(graph.entityManager, *field.world, 1, false);
    gamerules::StandardHexPathContext context;
    gamerules::HexPathQuery query(graph.landMovement, *field.world, field.mover(), &field.mobility, distances,
        field.sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
    query.allowance = -1.0f;
    query.leastTerrainCost = gamerules::leastTerrainCostOf(graph.mod.getSecondaryHexTerrainList());
    std::vector<int32_t> near;
    // A separate fixed seed, so these goals are the same on each call and the field's own pairs
    // are untouched.
    uint32_t seed = 99;
    for (int32_t start : field.starts) {
        const staticmodel::Hex* from = field.world->getHex(start);
        // Falls back to the start itself if 1,000 draws bring nothing in range. Away from the
        // edges, distances 3 to 10 cover 6 * (3 + ... + 10) = 312 of the 10,000 hexes, about 3 in
        // 100 draws, so the fallback is rare.
        int32_t goal = start;
        for (int tries = 0; tries < 1000; ++tries) {
            const auto candidate
                = static_cast<int32_t>(nextSeed(seed) % static_cast<uint32_t>(field.world->getHexCount()));
            const int32_t distance = from->distanceTo(field.world->getHex(candidate));
            if (distance >= 3 && distance <= 10) {
                goal = candidate;
                break;
            }
        }
        near.push_back(goal);
    }
    runSearches(run, "found", [&](size_t i) -> size_t {
        query.clearGoals();
        query.addGoal(near[i]);
        return gamerules::findHexPathToGoal(
                   context, gamerules::StandardHexPath(field.starts[i], query), *field.world)
            ? 1
            : 0;
    });
}
BENCHMARK(BM_FindHexPathToNearGoal)->Unit(benchmark::kMicrosecond);

// Textbook A* between the random hexes of BM_FindHexPathToGoal/0 (unlimited points).
void BM_TextbookAStarToGoal(benchmark::State& run)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    ai::EnemyDistanceCache distances(graph.entityManager, *field.world, 1, false);
    gamerules::HexPathQuery query(graph.landMovement, *field.world, field.mover(), &field.mobility, distances,
        field.sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
    query.allowance = -1.0f;
    const float scale = testsupport::TextbookHexSearch::cheapestStep(query, *field.world);
    testsupport::TextbookHexSearch search;
    size_t expanded = 0;
    runSearches(run, "found", [&](size_t i) -> size_t {
        query.clearGoals();
        query.addGoal(field.goals[i]);
        const float cost = search.run(
            gamerules::StandardHexPath(field.starts[i], query), *field.world, field.goals[i], scale);
        expanded += search.expanded;
        // A negative cost means that no path was found; 0 still counts as found.
        return cost >= 0.0f ? 1 : 0;
    });
    run.counters["cheapest_step"] = scale;
    run.counters["expanded"]
        = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextbookAStarToGoal)->Unit(benchmark::kMicrosecond);

// Textbook Dijkstra over every hex reachable with 6 points and 6 strategic, as
// BM_FindAllHexPathsAllowance6Strategic6 searches.
void BM_TextbookDijkstraAllowance6Strategic6(benchmark::State& run)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    ai::EnemyDistanceCache distances(graph.entityManager, *field.world, 1, false);
    testsupport::TextbookHexSearch search;
    runSearches(run, "hexes", [&](size_t i) -> size_t {
        gamerules::HexPathQuery query(graph.landMovement, *field.world, field.mover(), &field.mobility,
            distances, field.sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
        query.allowance = 6.0f;
        query.strategicAllowance = 6.0f;
        query.strategicEnemyDistance = graph.mod.getStrategicEnemyDistance();
        // The same class as in the A* benchmark, here with goal -1, which is no hex index, and a
        // scale of 0. The result is read as the number of hexes reached, not as a cost.
        return static_cast<size_t>(
            search.run(gamerules::StandardHexPath(field.starts[i], query), *field.world, -1, 0.0f));
    });
}
BENCHMARK(BM_TextbookDijkstraAllowance6Strategic6)->Unit(benchmark::kMicrosecond);

void BM_RegionPartition100x100(benchmark::State& run)
{
    Battlefield& field = battlefield();
    if (!field.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& graph = field.sim.objects();
    int32_t regions = 0;
    for (auto _ : run) {
        // Built from scratch in each iteration, without runSearches, so there is no warm-up pass
        // and no allocations counter. The inputs stay the same throughout the loop, so the count
        // of the last iteration stands for the whole run.
        const ai::HexRegionPartition partition(
            graph.landMovement, field.infantry, nullptr, *field.world, graph.longDistancePathPool);
        regions = partition.getRegionCount();
        benchmark::DoNotOptimize(regions);
    }
    run.counters["regions"] = regions;
}
BENCHMARK(BM_RegionPartition100x100)->Unit(benchmark::kMillisecond);

} // namespace
