// Path searches on the sample scenario's map and on generated hilly maps, kept as a
// recorded list: for each search the hexes of the path found and its cost. The
// computer's choices follow these paths, so a faster search must find the very same
// ones, also where several paths cost the same. Covered: the movement search to a
// goal (unlimited and limited points), every path with 6 and 6 strategic, the
// long-distance search (either closing mode) and the flood fill.
// Run with TESSEL_RECORD_GOLDEN=1 to write the list again after checking it.
#include "ai/PathFinder.h"
#include "app/HeadlessSimulation.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/HexPathQuery.h"
#include "gamerules/HexPathSearch.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "support/PathSearchMover.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Runs several kinds of path search over one scenario map and three generated ones and compares
// the text they produce with a stored list. For each map recordSearches draws starts and goals
// from a seed, runs the searches on the loaded world and writes their results through hexChain and
// longChain. The draws, the order of the loops and the wording of the lines all shape the text, so
// changing any of them changes the list even when the paths stay the same.
const std::string kRecordedSearchesScenario = "data/scenarios/crossroads/state.json";

// A small generator of its own, so that the draws are the same on every platform. The state wraps
// at 32 bits and is updated in place, and the result leaves out the lowest 8 bits. From seed 11
// the state becomes 1032213998 and the result 4032085.
uint32_t nextRecordedSeed(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The hexes from the start to a long-distance node and the node's cost.
std::string longChain(const std::vector<ai::PathNode>& nodes, int64_t node)
{
    std::vector<int32_t> hexes;
    for (int64_t at = node; at >= 0; at = nodes[static_cast<size_t>(at)].parent)
        hexes.insert(hexes.begin(), nodes[static_cast<size_t>(at)].hex->getIndex());
    std::ostringstream out;
    out << "cost " << nodes[static_cast<size_t>(node)].cost << " via";
    for (int32_t hex : hexes)
        out << ' ' << hex;
    return out.str();
}

// Besides cost and hexes the line tells whether the path ends the move, whether it may only be
// passed through, and the kind of move. Two searches that agree on the hexes but not on these
// still differ in the list.
std::string hexChain(const gamerules::StandardHexPath& path)
{
    std::ostringstream out;
    out << "cost " << path.getCost() << (path.endsMove() ? " ends" : "") << (path.canEndHere() ? "" : " pass")
        << " kind " << static_cast<int>(path.getMoveKind()) << " via";
    for (int32_t hex : path.getHexIndices())
        out << ' ' << hex;
    return out.str();
}

// Every search of the list on the simulation's loaded world, one line each.
void recordSearches(app::HeadlessSimulation& sim, const std::string& name, uint32_t seed, std::ostream& out)
{
    app::SimulationObjects& graph = sim.objects();
    const staticmodel::World& world = *graph.getWorld();
    const int32_t hexCount = world.getHexCount();
    const gamerules::MoverRecord mover = testsupport::seeingInfantryMover(graph);
    const staticmodel::InterpenetrationType* infantry = mover.interpenetrationType;
    ASSERT_NE(infantry, nullptr);
    std::vector<int32_t> starts;
    std::vector<int32_t> goals;
    // Start and goal are drawn in turn from one sequence. Another draw in between, or other loop
    // bounds, would shift the pairs that follow.
    for (int i = 0; i < 24; ++i) {
        starts.push_back(static_cast<int32_t>(nextRecordedSeed(seed) % static_cast<uint32_t>(hexCount)));
        goals.push_back(static_cast<int32_t>(nextRecordedSeed(seed) % static_cast<uint32_t>(hexCount)));
    }

    components::MobilityComponent mobility;
    ai::EnemyDistanceCache distances(graph.entityManager, world, 1, false);
    const gamerules::SideTerrainTypes sideTerrains
        = gamerules::sideTerrainTypesOf(graph.mod.getHexSideTerrainList());
    // One context serves all the searches of this map. Each result is written out before the next
    // search gets the context again.
    gamerules::StandardHexPathContext context;
    for (size_t i = 0; i < starts.size(); ++i) {
        for (const bool limited : { false, true }) {
            gamerules::HexPathQuery query(graph.landMovement, world, mover, &mobility, distances,
                sideTerrains, graph.mod.getUphillCost(), graph.mod.getDownhillCost());
            // A negative allowance stands for unlimited points, and the strategic allowance is
            // then 0.
            query.allowance = limited ? 6.0f : -1.0f;
            query.strategicAllowance = limited ? 6.0f : 0.0f;
            query.strategicEnemyDistance = graph.mod.getStrategicEnemyDistance();
            query.leastTerrainCost = gamerules::leastTerrainCostOf(graph.mod.getSecondaryHexTerrainList());
            // Only these queries get a goal and a least terrain cost. The query further down,
            // which looks for every path, sets neither.
            query.addGoal(goals[i]);
            const gamerules::StandardHexPath* found
                = gamerules::findHexPathToGoal(context, gamerules::StandardHexPath(starts[i], query), world);
            out << name << " goal " << (limited ? "limited " : "unlimited ") << starts[i] << " to "
                << goals[i] << ": " << (found ? hexChain(*found) : "none") << "\n";
        }
        // Every path with 6 and 6 strategic: a line per reached hex would swamp the
        // list, so the paths of every seventh hex.
        gamerules::HexPathQuery query(graph.landMovement, world, mover, &mobility, distances, sideTerrains,
            graph.mod.getUphillCost(), graph.mod.getDownhillCost());
        query.allowance = 6.0f;
        query.strategicAllowance = 6.0f;
        query.strategicEnemyDistance = graph.mod.getStrategicEnemyDistance();
        const gamerules::StandardHexPathContext& all
            = gamerules::findAllHexPaths(context, gamerules::StandardHexPath(starts[i], query), world);
        // The number of hexes is written as well, because the lines below show only a sample.
        // Reached hexes are taken by their position in the result, 0, 7, 14 and so on, so a change
        // in their order shows up too.
        out << name << " all " << starts[i] << ": " << all.getReachedHexes().size() << " hexes\n";
        for (size_t at = 0; at < all.getReachedHexes().size(); at += 7) {
            const int32_t hex = all.getReachedHexes()[at];
            out << name << " all " << starts[i] << " at " << hex << ": " << hexChain(*all.getPath(hex))
                << "\n";
        }
    }

    ai::PathQuery longQuery;
    longQuery.ability = &graph.landMovement;
    longQuery.world = &world;
    longQuery.interpenetrationType = infantry;
    longQuery.endsMoveCost = 6.0f;
    ai::PathFinder& finder = graph.pathFinder;
    for (size_t i = 0; i < starts.size(); ++i) {
        // Pairs with equal start and goal are left out of the long search only. The goal searches
        // above do write a line for them.
        if (starts[i] == goals[i])
            continue;
        for (const bool closeOnGenerate : { false, true }) {
            bool exhausted = false;
            finder.acquirePool();
            // The goal comes first here and the start only near the end, the reverse of the
            // printed order. A negative result means that no path was found.
            const int64_t node = finder.findPath(static_cast<uint32_t>(goals[i]), world, exhausted,
                closeOnGenerate, *world.getHex(starts[i]), longQuery);
            out << name << " long " << (closeOnGenerate ? "closing " : "open ") << starts[i] << " to "
                << goals[i] << ": " << (node >= 0 ? longChain(finder.getPathPool(), node) : "none")
                << (exhausted ? " exhausted" : "") << "\n";
            // The pool is released only after the line is written, as longChain follows node
            // indices into it. An earlier release would pull the nodes away from under the chain.
            finder.releasePool();
        }
    }
    ai::LongDistanceHexPathPool& pool = graph.longDistancePathPool;
    ai::PathNodeMap reached;
    // Only the first four starts are filled. As above, the pool is held until the chains of the
    // sampled hexes have been written.
    for (size_t i = 0; i < 4; ++i) {
        pool.acquire();
        ai::floodFillPathNodes(reached, world, *world.getHex(starts[i]), longQuery, pool);
        out << name << " fill " << starts[i] << ": " << reached.size() << " hexes\n";
        // The order of the result's hexes is part of what the fill gives.
        const std::vector<int32_t>& hexes = reached.getHexes();
        // Every 97th hex is listed with its position: a fill of 300 hexes gives the positions 0,
        // 97, 194 and 291.
        for (size_t at = 0; at < hexes.size(); at += 97)
            out << name << " fill " << starts[i] << " #" << at << " at " << hexes[at] << ": "
                << longChain(pool.getNodes(), reached.find(hexes[at])) << "\n";
        pool.release();
    }
}

TEST(RecordedPathSearchesTest, TheSearchesFindTheRecordedPaths)
{
    std::ostringstream out;
    {
        app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
        ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + kRecordedSearchesScenario,
            kRecordedSearchesScenario, true));
        recordSearches(sim, "crossroads", 11, out);
    }
    struct Generated {
        int side;
        uint32_t seed;
        int rowStep;
        int columnStep;
    };
    // Side length, seed and the two steps of each generated map. The seed goes into the terrain
    // and also starts the draws of the searches, and side and seed together name the map in the
    // list, as in hilly100-4242.
    for (const Generated& map :
        { Generated { 100, 4242, 6, 8 }, Generated { 40, 17, 3, 4 }, Generated { 60, 99, 2, 2 } }) {
        // Each map gets a fresh simulation, so nothing left over from an earlier world can affect
        // its searches.
        app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
        ASSERT_TRUE(sim.isModLoaded());
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(graph.worldBuilder.build(
            testsupport::hillyWorldJson(map.side, map.seed, map.rowStep, map.columnStep).c_str(),
            "generated.json"));
        ASSERT_NE(graph.getWorld(), nullptr);
        recordSearches(
            sim, "hilly" + std::to_string(map.side) + "-" + std::to_string(map.seed), map.seed, out);
    }
    const std::string searches = out.str();
    ASSERT_FALSE(searches.empty());
    // The variable only has to be set, its value is not looked at, so even 0 starts a recording.
    // The list is written to the source tree, and the skip ends the test before the comparison.
    if (std::getenv("TESSEL_RECORD_GOLDEN")) {
        testsupport::writeFile(
            testsupport::sourceDir() / "tests/fixtures/golden/path-searches.txt", searches);
        GTEST_SKIP() << "recorded";
    }
    // The whole text is compared as one string, so one differing cost or hex fails the test.
    EXPECT_EQ(searches, testsupport::readFile(testsupport::fixturePath("golden/path-searches.txt")));
}

} // namespace
