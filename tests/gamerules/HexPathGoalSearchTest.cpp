// The goal search against a textbook A* over the same steps, on the sample scenarios'
// maps (with their units, whose zones of control the steps respect) and on generated
// hilly maps: between seeded random hexes, with unlimited points and with 6 points and
// 6 strategic, to one goal and to the nearest of several. Every goal the textbook
// reaches, the goal search reaches too, and never by a dearer path; the same search
// twice gives the same hexes.
#include "gamerules/HexPathSearch.h"

#include "app/HeadlessSimulation.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "gamerules/HexPathQuery.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "support/PathSearchMover.h"
#include "support/TestSupport.h"
#include "support/TextbookHexSearch.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Steps the caller's seed, wrapping at 32 bits, and returns the upper 24. The low bits of such a
// generator repeat quickly: with an odd factor and an odd addend the lowest one just alternates,
// which would show in the remainders taken from it.
uint32_t nextPairSeed(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Summed over all maps. A pair here is one search, so a random start can add up to two: one goal,
// then three.
struct Tally {
    int pairs = 0;
    int textbookFound = 0;
    int found = 0;
};

// Compares the searches between `pairs` random hexes of the simulation's loaded world.
void compareWithTextbook(
    app::HeadlessSimulation& sim, const std::string& name, uint32_t seed, int pairs, Tally& tally)
{
    app::SimulationObjects& graph = sim.objects();
    const staticmodel::World& world = *graph.getWorld();
    const int32_t hexCount = world.getHexCount();
    const gamerules::MoverRecord mover = testsupport::seeingInfantryMover(graph);
    ASSERT_NE(mover.interpenetrationType, nullptr);
    components::MobilityComponent mobility;
    ai::EnemyDistanceCache distances(graph.entityManager, world, 1, false);
    const gamerules::SideTerrainTypes sideTerrains
        = gamerules::sideTerrainTypesOf(graph.mod.getHexSideTerrainList());
    // The context and the textbook are reused by all searches on this map, so state left over from
    // an earlier search would show up as a difference.
    gamerules::StandardHexPathContext context;
    testsupport::TextbookHexSearch textbook;

    for (const bool limited : { false, true }) {
        gamerules::HexPathQuery query(graph.landMovement, world, mover, &mobility, distances, sideTerrains,
            graph.mod.getUphillCost(), graph.mod.getDownhillCost());
        // -1 stands for no limit on the points.
        query.allowance = limited ? 6.0f : -1.0f;
        query.strategicAllowance = limited ? 6.0f : 0.0f;
        query.strategicEnemyDistance = graph.mod.getStrategicEnemyDistance();
        query.leastTerrainCost = gamerules::leastTerrainCostOf(graph.mod.getSecondaryHexTerrainList());
        // Taken once the query's costs are set, because it is worked out from them. A* finds the
        // cheapest path only if its estimate never exceeds the true cost, hence the cheapest step
        // as the scale.
        const float scale = testsupport::TextbookHexSearch::cheapestStep(query, world);
        for (int i = 0; i < pairs; ++i) {
            const auto start = static_cast<int32_t>(nextPairSeed(seed) % static_cast<uint32_t>(hexCount));
            // One goal, then three: the search must find the nearest of several too.
            std::vector<int32_t> goals;
            // The goals are kept from the first round to the second, which draws two more, so the
            // first goal is in both searches. A draw may repeat a goal or hit the start.
            for (size_t count : { 1, 3 }) {
                while (goals.size() < count)
                    goals.push_back(
                        static_cast<int32_t>(nextPairSeed(seed) % static_cast<uint32_t>(hexCount)));
                const std::string what = name + (limited ? " limited " : " unlimited ")
                    + std::to_string(start) + " to " + std::to_string(goals.front())
                    + (count > 1 ? " and two more" : "");
                // Negative means that no goal has been reached yet, as it does in the textbook's
                // result.
                float cheapest = -1.0f;
                query.clearGoals();
                for (int32_t goal : goals) {
                    if (goal == start)
                        continue;
                    query.addGoal(goal);
                    const float cost
                        = textbook.run(gamerules::StandardHexPath(start, query), world, goal, scale);
                    // Costs of -1, 7 and 5 for three goals leave 5: the first is unreachable, the
                    // second is taken as the first real cost and the third is lower.
                    if (cost >= 0.0f && (cheapest < 0.0f || cost < cheapest))
                        cheapest = cost;
                }
                // Happens when the goals drawn so far are all the start itself.
                if (query.getGoals().empty())
                    continue;
                const gamerules::StandardHexPath* found
                    = gamerules::findHexPathToGoal(context, gamerules::StandardHexPath(start, query), world);
                ++tally.pairs;
                tally.textbookFound += cheapest >= 0.0f ? 1 : 0;
                tally.found += found ? 1 : 0;
                if (cheapest >= 0.0f) {
                    EXPECT_NE(found, nullptr) << what << ": the textbook reaches a goal at cost " << cheapest;
                    // With limited points only reaching a goal is compared, not the cost. The
                    // check above does not stop the test, so found can still be null here.
                    if (found && !limited) {
                        EXPECT_LE(found->getCost(), cheapest) << what;
                    }
                }
                if (!found)
                    continue;
                EXPECT_TRUE(query.isGoal(found->getHex())) << what;
                EXPECT_EQ(found->getHexIndices().front(), start) << what;
                // Copied before the second search, which runs in the same context that gave the
                // first result; found is not read after it.
                const std::vector<int32_t> hexes = found->getHexIndices();
                const gamerules::StandardHexPath* again
                    = gamerules::findHexPathToGoal(context, gamerules::StandardHexPath(start, query), world);
                ASSERT_NE(again, nullptr) << what;
                EXPECT_EQ(again->getHexIndices(), hexes) << what;
            }
        }
    }
}

TEST(HexPathGoalSearchTest, FindsEveryGoalTheTextbookAStarFindsAndNoDearerPath)
{
    Tally tally;
    // Each scenario gets its own simulation, and the same seed and number of pairs on every run,
    // so a failure can be repeated.
    for (const char* scenario : { "crossroads/state.json", "hill-112/state.json", "border/001/state.json" }) {
        app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
        const std::string file = std::string("data/scenarios/") + scenario;
        ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + file, file, true)) << file;
        compareWithTextbook(sim, scenario, 31, 48, tally);
    }
    struct Generated {
        int side;
        uint32_t seed;
        int rowStep;
        int columnStep;
    };
    // The map's seed shapes the terrain and also draws the pairs.
    for (const Generated& map : { Generated { 100, 4242, 6, 8 }, Generated { 60, 99, 2, 2 } }) {
        app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
        ASSERT_TRUE(sim.isModLoaded());
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(graph.worldBuilder.build(
            testsupport::hillyWorldJson(map.side, map.seed, map.rowStep, map.columnStep).c_str(),
            "generated.json"));
        ASSERT_NE(graph.getWorld(), nullptr);
        compareWithTextbook(sim, "hilly" + std::to_string(map.side), map.seed, 48, tally);
    }
    // The pairs must be a real test: most connected, some not (the limited searches).
    EXPECT_GT(tally.textbookFound, tally.pairs / 3);
    // At least one search must have no path, or the unreachable case would go untested.
    EXPECT_LT(tally.textbookFound, tally.pairs);
    // The goal search may reach more than the textbook but not less.
    EXPECT_GE(tally.found, tally.textbookFound);
}

} // namespace
