// The hex path searches over the "movement" scenario: what a step costs, how far
// the movement points and the strategic allowance reach, which goal is found
// first, where a rout may end, and that a cheaper pass never hides a legal stop.
#include "gamerules/HexPathSearch.h"

#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "gamerules/HexPathQuery.h"
#include "gamerules/MovementScenario.h"
#include "gamerules/RoutPathQuery.h"
#include "logic/EnemyDistanceCache.h"
#include "staticmodel/Mod.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using gamerules::StandardHexPath;
using testsupport::MovementScenario;

int32_t hex(int32_t column, int32_t row)
{
    return MovementScenario::hex(column, row);
}

// query() has to run before findAll() or stepCost(), which both use the search it builds. Paths
// live in the one context, so a path or reached list is good only until the next search; tests
// finish with one result before asking for another.
class HexPathSearchTest : public ::testing::Test
{
protected:
    explicit HexPathSearchTest(const std::string& variant = "")
        : scenario(variant)
    {
        // Roads cost what open ground costs unless a test says otherwise.
        mobility.rc = 1.0f;
        mobility.prc = 1.0f;
    }

    // A query for a unit of side 1 of the type; the threat distances are taken at the first step.
    gamerules::HexPathQuery& query(
        const std::string& typeName, float allowance, float strategicAllowance = 0.0f)
    {
        // The distances are built first because the query takes a reference to them. Both are
        // replaced on each call, so nothing may go on using the query from the call before.
        distances = std::make_unique<ai::EnemyDistanceCache>(scenario.entities(), scenario.world(), 1, false);
        search = std::make_unique<gamerules::HexPathQuery>(scenario.graph().landMovement, scenario.world(),
            scenario.mover(1, typeName), &mobility, *distances, scenario.sideTerrains(),
            scenario.graph().mod.getUphillCost(), scenario.graph().mod.getDownhillCost());
        search->allowance = allowance;
        search->strategicAllowance = strategicAllowance;
        search->strategicEnemyDistance = scenario.graph().mod.getStrategicEnemyDistance();
        return *search;
    }
    const gamerules::StandardHexPathContext& findAll(int32_t from)
    {
        return gamerules::findAllHexPaths(context, StandardHexPath(from, *search), scenario.world());
    }
    // Whether some hex of the path lies nearer to the enemy than the distance.
    bool cameWithin(const StandardHexPath& path, int32_t enemy, int32_t distance)
    {
        // Walks back to the start and includes it, so a path that begins too near counts as well.
        // A hex at exactly the given distance does not.
        for (const StandardHexPath* node = &path; node; node = node->getPrevious())
            if (scenario.at(node->getHex()).distanceTo(&scenario.at(enemy)) < distance)
                return true;
        return false;
    }
    // Takes two bare hexes and no path, so the result cannot depend on what was spent before.
    float stepCost(int32_t from, int32_t to)
    {
        return StandardHexPath::stepCost(*search, scenario.at(from), scenario.at(to));
    }

    // Members are destroyed in reverse order: the context and the query go before the distances,
    // the mobility and the scenario they were built on.
    MovementScenario scenario;
    components::MobilityComponent mobility;
    std::unique_ptr<ai::EnemyDistanceCache> distances;
    std::unique_ptr<gamerules::HexPathQuery> search;
    gamerules::StandardHexPathContext context;
};

// The first step needs only some points left, not enough of them: with 1 point the marsh for 3 is
// entered, and the move ends there. Later steps have to fit into the allowance. Spending exactly
// the allowance ends the move too.
TEST_F(HexPathSearchTest, TheFirstStepIsAlwaysTakenAndEndsTheMoveWhenThePointsAreSpent)
{
    // (2, 3): marsh to the west and dense woods to the east (cost 3), light woods on
    // the road to the north-east (2), open ground elsewhere (1).
    const int32_t start = hex(2, 3);
    struct Case {
        float allowance;
        int32_t hex;
        // No value means the hex must not be reached; the flag after it is then not looked at.
        std::optional<float> cost;
        bool ends;
    };
    const Case cases[] = {
        { 1.0f, hex(1, 3), 3.0f, true },
        { 1.0f, hex(3, 3), 3.0f, true },
        { 1.0f, hex(2, 2), 2.0f, true },
        { 1.0f, hex(1, 2), 1.0f, true },
        // Nothing lies beyond a node that spent the points.
        { 1.0f, hex(0, 2), std::nullopt, false },
        { 3.0f, hex(2, 2), 2.0f, false },
        // The marsh ends every move that enters it.
        { 3.0f, hex(1, 3), 3.0f, true },
        { 3.0f, hex(0, 2), 2.0f, false },
        // Without points there is no step at all.
        { 0.0f, hex(1, 2), std::nullopt, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("allowance " + std::to_string(c.allowance) + ", hex " + std::to_string(c.hex));
        query("infantry", c.allowance);
        const StandardHexPath* path = findAll(start).getPath(c.hex);
        ASSERT_EQ(path != nullptr, c.cost.has_value());
        if (!path)
            continue;
        EXPECT_FLOAT_EQ(path->getCost(), *c.cost);
        EXPECT_EQ(path->endsMove(), c.ends);
        EXPECT_TRUE(path->canEndHere());
        EXPECT_EQ(path->getHexIndices().front(), start);
        EXPECT_EQ(path->getHexIndices().back(), c.hex);
    }
    query("infantry", 1.0f);
    // The six are the neighbours, each reached by a first step. The start is not among the reached
    // hexes.
    EXPECT_EQ(findAll(start).getReachedHexes().size(), 6u);
    query("infantry", 0.0f);
    EXPECT_TRUE(findAll(start).getReachedHexes().empty());
}

// A road's cost counts only where it is below that of the terrain: 0.5 replaces the 2 of the
// woods, 3.0 does not. Sides and climbs are added on top, so open ground across the stream costs
// infantry 1 + 1 and a vehicle 1 + 2. The 0.99 sits where a road cost must play no part, and would
// show in the result if it did.
TEST_F(HexPathSearchTest, AStepCostsTheTerrainTheRoadTheSidesCrossedAndTheClimb)
{
    struct Case {
        const char* what;
        const char* type;
        float rc;
        float prc;
        int32_t from;
        int32_t to;
        float cost;
    };
    const Case cases[] = {
        { "road through woods, cheaper than the woods", "infantry", 0.5f, 0.99f, hex(2, 2), hex(3, 2), 0.5f },
        { "road through woods, dearer than the woods", "infantry", 3.0f, 0.99f, hex(2, 2), hex(3, 2), 2.0f },
        { "road over open ground, dearer than the ground", "infantry", 1.5f, 0.99f, hex(0, 2), hex(1, 2),
            1.0f },
        { "into the woods beside the road", "infantry", 0.5f, 0.5f, hex(2, 1), hex(2, 2), 2.0f },
        { "paved road, its own cost", "infantry", 0.1f, 0.5f, hex(1, 4), hex(2, 4), 0.5f },
        { "paved road, dearer than the ground", "infantry", 0.1f, 1.5f, hex(1, 4), hex(2, 4), 1.0f },
        { "a trail gives no discount", "infantry", 0.1f, 0.1f, hex(1, 6), hex(2, 6), 2.0f },
        { "across the stream, infantry", "infantry", 0.99f, 0.99f, hex(2, 5), hex(3, 5), 2.0f },
        { "across the stream the other way", "infantry", 0.99f, 0.99f, hex(3, 5), hex(2, 5), 2.0f },
        { "across the stream, vehicle", "vehicle", 0.99f, 0.99f, hex(2, 5), hex(3, 5), 3.0f },
        { "across the wall, cavalry", "cavalry", 0.99f, 0.99f, hex(6, 8), hex(7, 8), 1.5f },
        { "across the wall, infantry", "infantry", 0.99f, 0.99f, hex(6, 8), hex(7, 8), 2.0f },
        { "along the wall", "infantry", 0.99f, 0.99f, hex(7, 7), hex(7, 8), 1.0f },
        { "uphill", "infantry", 0.99f, 0.99f, hex(6, 9), hex(7, 9), 2.0f },
        { "downhill", "infantry", 0.99f, 0.99f, hex(7, 9), hex(6, 9), 1.5f },
        { "level on the hill", "infantry", 0.99f, 0.99f, hex(7, 9), hex(8, 9), 1.0f },
    };
    for (const Case& c : cases) {
        mobility.rc = c.rc;
        mobility.prc = c.prc;
        query(c.type, 10.0f);
        EXPECT_FLOAT_EQ(stepCost(c.from, c.to), c.cost) << c.what;
    }

    // The search follows the road when the road is cheap.
    mobility.rc = 0.5f;
    query("infantry", 2.0f);
    const StandardHexPath* alongTheRoad = findAll(hex(0, 2)).getPath(hex(4, 2));
    ASSERT_NE(alongTheRoad, nullptr);
    EXPECT_FLOAT_EQ(alongTheRoad->getCost(), 2.0f);
    EXPECT_EQ(alongTheRoad->getHexIndices(),
        (std::vector<int32_t> { hex(0, 2), hex(1, 2), hex(2, 2), hex(3, 2), hex(4, 2) }));
    // The length counts hexes, not steps, so the start is included.
    EXPECT_EQ(alongTheRoad->getLength(), 5);
    // At 3.0 the road no longer helps. Two steps over open ground would already use up the 2
    // points, and the hex lies four steps away.
    mobility.rc = 3.0f;
    query("infantry", 2.0f);
    EXPECT_EQ(findAll(hex(0, 2)).getPath(hex(4, 2)), nullptr);
}

// A path that stays away from the enemy may spend both allowances together, here 4 + 2 = 6.
TEST_F(HexPathSearchTest, TheStrategicAllowanceHoldsOnlyFarFromTheEnemy)
{
    const int32_t start = hex(0, 0);
    // Far away: six hexes along the top row cost 6, all at least 4 hexes from the enemy.
    scenario.unit(20, 2, hex(10, 0));
    scenario.see(1, hex(10, 0));
    query("infantry", 4.0f, 2.0f);
    const auto& far = findAll(start);
    ASSERT_NE(far.getPath(hex(6, 0)), nullptr);
    EXPECT_FLOAT_EQ(far.getPath(hex(6, 0))->getCost(), 6.0f);
    EXPECT_FALSE(far.getPath(hex(6, 0))->isNearEnemy());
    // The sixth step spends the last of the 6 points. The hex after it would cost 7 and also lie
    // only 3 from the enemy.
    EXPECT_TRUE(far.getPath(hex(6, 0))->endsMove());
    EXPECT_EQ(far.getPath(hex(7, 0)), nullptr);
    // Without the strategic allowance every path is limited to the allowance.
    query("infantry", 4.0f, 0.0f);
    EXPECT_EQ(findAll(start).getPath(hex(6, 0)), nullptr);
    ASSERT_NE(findAll(start).getPath(hex(4, 0)), nullptr);
    // The hex is 6 away from the enemy, yet the path is flagged: with no strategic allowance every
    // path is treated as near from the start.
    EXPECT_TRUE(findAll(start).getPath(hex(4, 0))->isNearEnemy());
}

// The flag belongs to the whole path, not to its last hex: once one hex of it was nearer than 4 to
// the enemy, the limit is 4 instead of 6, even if the path leads away again.
TEST_F(HexPathSearchTest, OnceAPathComesNearTheEnemyItIsLimitedToTheAllowance)
{
    const int32_t enemy = hex(5, 0);
    scenario.unit(20, 2, enemy);
    scenario.see(1, enemy);
    query("infantry", 4.0f, 2.0f);
    const auto& paths = findAll(hex(0, 0));
    // Without a far path dearer than 4, the checks in the loop would also hold for a search that
    // ignored the strategic allowance.
    bool farAndDear = false;
    for (int32_t reached : paths.getReachedHexes()) {
        const StandardHexPath* path = paths.getPath(reached);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->isNearEnemy(), cameWithin(*path, enemy, 4)) << reached;
        EXPECT_LE(path->getCost(), path->isNearEnemy() ? 4.0f : 6.0f) << reached;
        farAndDear = farAndDear || (!path->isNearEnemy() && path->getCost() > 4.0f);
    }
    EXPECT_TRUE(farAndDear);
    ASSERT_NE(paths.getPath(hex(4, 0)), nullptr);
    // Right beside the enemy, and reached because 4 is still within the plain allowance.
    EXPECT_FLOAT_EQ(paths.getPath(hex(4, 0))->getCost(), 4.0f);
    EXPECT_EQ(paths.getPath(hex(6, 0)), nullptr);
    ASSERT_NE(paths.getPath(hex(0, 6)), nullptr);
    // Six rows down the cost is the full 6, which only a path that never came near may spend.
    EXPECT_FLOAT_EQ(paths.getPath(hex(0, 6))->getCost(), 6.0f);
    EXPECT_FALSE(paths.getPath(hex(0, 6))->isNearEnemy());
}

// The layout of the test before without the call to see(). The distances were built to count seen
// enemies only, so the path is never near and may spend 6. The straight way of six steps runs
// through the unit's own hex, (5, 0).
TEST_F(HexPathSearchTest, AnEnemyTheSideDoesNotSeeLeavesTheStrategicAllowance)
{
    scenario.unit(20, 2, hex(5, 0));
    query("infantry", 4.0f, 2.0f);
    ASSERT_NE(findAll(hex(0, 0)).getPath(hex(6, 0)), nullptr);
    EXPECT_FLOAT_EQ(findAll(hex(0, 0)).getPath(hex(6, 0))->getCost(), 6.0f);
}

// Runs the same fixture on a variant of the mod in which only hexes nearer than 2 count as near.
class HexPathStrategicDistanceTest : public HexPathSearchTest
{
protected:
    HexPathStrategicDistanceTest()
        : HexPathSearchTest("mod-strategic-enemy-distance-2.json")
    {
    }
};

TEST_F(HexPathStrategicDistanceTest, TheModSetsHowNearIsNear)
{
    // Makes sure the variant is in use; with another distance the checks below would mean nothing.
    ASSERT_EQ(scenario.graph().mod.getStrategicEnemyDistance(), 2);
    const int32_t enemy = hex(5, 0);
    scenario.unit(20, 2, enemy);
    scenario.see(1, enemy);
    query("infantry", 4.0f, 2.0f);
    const auto& paths = findAll(hex(0, 0));
    // Looks for a hex 2 or 3 from the enemy, reached for more than 4 points without being near.
    // With a distance of 4 such a path would be near and limited to 4, so finding one shows that
    // the mod's value is used.
    bool dearWithinThree = false;
    for (int32_t reached : paths.getReachedHexes()) {
        const StandardHexPath* path = paths.getPath(reached);
        EXPECT_EQ(path->isNearEnemy(), cameWithin(*path, enemy, 2)) << reached;
        dearWithinThree = dearWithinThree
            || (!path->isNearEnemy() && path->getCost() > 4.0f
                && scenario.at(reached).distanceTo(&scenario.at(enemy)) < 4);
    }
    EXPECT_TRUE(dearWithinThree);
}

TEST_F(HexPathSearchTest, TheGoalSearchReturnsACheapestGoalTheFirstAcceptedAmongEqualOnes)
{
    // (6, 5) stands on open ground: of two goals around it the one in the lower direction wins.
    const int32_t start = hex(6, 5);
    struct Case {
        int first;
        int second;
        int expected;
    };
    // The pair 1 and 4 is added in both orders and gives 1 each time, so the direction decides and
    // not the order in which the goals were added.
    for (const Case& c : { Case { 1, 4, 1 }, Case { 4, 1, 1 }, Case { 5, 2, 2 }, Case { 3, 0, 0 } }) {
        query("infantry", 4.0f);
        search->addGoal(scenario.neighbour(start, c.first));
        search->addGoal(scenario.neighbour(start, c.second));
        const StandardHexPath* found
            = gamerules::findHexPathToGoal(context, StandardHexPath(start, *search), scenario.world());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getHex(), scenario.neighbour(start, c.expected)) << c.first << ", " << c.second;
        EXPECT_TRUE(found->isGoal());
    }

    // The open hex two steps from (2, 3) wins over the dearer marsh next to it, with
    // the estimate towards the goals and without.
    for (const float leastTerrainCost : { 0.0f, 1.0f }) {
        query("infantry", 4.0f);
        // At 0 the estimate adds nothing. At 1.0, the cost of open ground, it cannot exceed what
        // the rest of the way really costs, and so cannot push the cheapest goal behind a dearer
        // one.
        search->leastTerrainCost = leastTerrainCost;
        search->addGoal(hex(3, 4));
        search->addGoal(hex(1, 3));
        // The marsh is a neighbour and is made in the first round, at cost 3. A search that
        // returned the first goal it made would answer with it; the goal at cost 2 is found only
        // by going on until a goal is the cheapest open node.
        const StandardHexPath* cheapest
            = gamerules::findHexPathToGoal(context, StandardHexPath(hex(2, 3), *search), scenario.world());
        ASSERT_NE(cheapest, nullptr);
        EXPECT_EQ(cheapest->getHex(), hex(3, 4)) << leastTerrainCost;
        EXPECT_FLOAT_EQ(cheapest->getCost(), 2.0f) << leastTerrainCost;
    }

    // A goal out of reach gives nothing.
    query("infantry", 2.0f);
    search->addGoal(hex(10, 11));
    EXPECT_EQ(gamerules::findHexPathToGoal(context, StandardHexPath(hex(2, 3), *search), scenario.world()),
        nullptr);
}

// One hex can hold two nodes: a pass straight across the wall for 1.5 and a stop by way of (7, 7)
// for 2. Keeping only the cheaper would lose the legal stop; keeping only the stop would make
// every path beyond dearer.
TEST_F(HexPathSearchTest, ACheaperPassAcrossTheWallKeepsTheStopReachedTheLongWay)
{
    // Cavalry may cross the wall west of (7, 8) but not stop right behind it.
    const int32_t start = hex(6, 8);
    const int32_t behindTheWall = hex(7, 8);
    query("cavalry", 4.0f);
    const StandardHexPath origin(start, *search);
    const std::optional<StandardHexPath> across = origin.extend(behindTheWall);
    // The step is allowed, so there is a node, but one on which the move may not end.
    ASSERT_TRUE(across.has_value());
    EXPECT_FALSE(across->canEndHere());
    EXPECT_FLOAT_EQ(across->getCost(), 1.5f);

    const auto& paths = findAll(start);
    const StandardHexPath* stop = paths.getPath(behindTheWall);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->canEndHere());
    // Two steps over open ground at 1 each, around the wall instead of across it.
    EXPECT_FLOAT_EQ(stop->getCost(), 2.0f);
    EXPECT_EQ(stop->getHexIndices(), (std::vector<int32_t> { start, hex(7, 7), behindTheWall }));
    // Going on, the cheaper pass still counts.
    const StandardHexPath* beyond = paths.getPath(hex(8, 8));
    ASSERT_NE(beyond, nullptr);
    // 1.5 for the pass and 1 for the next step; going by way of the stop would cost 3.
    EXPECT_FLOAT_EQ(beyond->getCost(), 2.5f);
    EXPECT_EQ(beyond->getHexIndices(), (std::vector<int32_t> { start, behindTheWall, hex(8, 8) }));

    // A hex that can only be passed is reported as such.
    scenario.unit(30, 1, hex(6, 7), "infantry");
    query("cavalry", 4.0f);
    const StandardHexPath* passOnly = findAll(start).getPath(hex(6, 7));
    ASSERT_NE(passOnly, nullptr);
    EXPECT_FALSE(passOnly->canEndHere());
}

// Below zero there is no limit, unlike 0, which allows no step. Terrain that ends a move still
// does, and water still bounds the search, so the island stays out of reach.
TEST_F(HexPathSearchTest, ANegativeAllowanceReachesTheWholeLand)
{
    query("infantry", -1.0f);
    const auto& paths = findAll(hex(0, 0));
    const StandardHexPath* corner = paths.getPath(hex(10, 11));
    ASSERT_NE(corner, nullptr);
    EXPECT_FALSE(corner->endsMove());
    EXPECT_EQ(paths.getPath(hex(13, 5)), nullptr) << "the island";
    EXPECT_EQ(paths.getPath(hex(12, 0)), nullptr) << "the sea";
    // The marsh still ends the move.
    ASSERT_NE(paths.getPath(hex(1, 3)), nullptr);
    EXPECT_TRUE(paths.getPath(hex(1, 3))->endsMove());
}

TEST_F(HexPathSearchTest, AReusedContextGivesWhatAFreshOneGives)
{
    scenario.unit(20, 2, hex(8, 6));
    scenario.see(1, hex(8, 6));
    query("infantry", 5.0f, 3.0f);
    findAll(hex(0, 0));
    // Taken as a number at once, because the context is about to be used for another search.
    const size_t nodesFirst = context.getNodeCount();
    // Another mover, start and allowance in between, so that anything left behind would differ
    // from the first search.
    query("cavalry", 3.0f);
    findAll(hex(4, 8));
    query("infantry", 5.0f, 3.0f);
    const auto& again = findAll(hex(0, 0));
    gamerules::StandardHexPathContext fresh;
    const auto& expected
        = gamerules::findAllHexPaths(fresh, StandardHexPath(hex(0, 0), *search), scenario.world());
    // The nodes of each search are counted from zero; if they piled up, the third search would
    // show more than the first.
    EXPECT_EQ(context.getNodeCount(), nodesFirst);
    ASSERT_EQ(again.getReachedHexes(), expected.getReachedHexes());
    for (int32_t reached : expected.getReachedHexes()) {
        EXPECT_EQ(again.getPath(reached)->getHexIndices(), expected.getPath(reached)->getHexIndices());
        EXPECT_EQ(again.getPath(reached)->getCost(), expected.getPath(reached)->getCost());
    }
    // Hexes of the search before are gone.
    EXPECT_EQ(again.getPath(hex(4, 11)), nullptr);
}

// Rout paths: a unit of side 1 in (5, 7) flees from the enemy next to it in (5, 6).
class RoutPathTest : public HexPathSearchTest
{
protected:
    // Builds the query anew, so blocked and unsafe hexes added to an earlier one are gone. It has
    // to run before flee(), and again after a change to the units, so that the distances are taken
    // afresh.
    gamerules::RoutPathQuery& rout(float maxSteps)
    {
        distances = std::make_unique<ai::EnemyDistanceCache>(scenario.entities(), scenario.world(), 1, false);
        gamerules::MoverRecord mover = scenario.mover(1, "infantry");
        // The tests place the fleeing unit under this id.
        mover.entity = 10;
        mover.quality = &quality;
        routQuery = std::make_unique<gamerules::RoutPathQuery>(scenario.graph().landMovement,
            scenario.world(), mover, *distances, scenario.graph().positionInfo, scenario.entities());
        routQuery->maxSteps = maxSteps;
        routQuery->threatHex = threat;
        return *routQuery;
    }
    // The path lives in routContext and is good until the next call. The start node is made anew
    // each time, so hexes added to the query since the last call count.
    const gamerules::RoutEvadeHexPath* flee()
    {
        return gamerules::findRoutPath(
            routContext, gamerules::RoutEvadeHexPath(start, *routQuery), scenario.world());
    }
    int32_t distance(int32_t a, int32_t b) { return scenario.at(a).distanceTo(&scenario.at(b)); }

    const int32_t start = hex(5, 7);
    const int32_t threat = hex(5, 6);
    components::QualityComponent quality;
    std::unique_ptr<gamerules::RoutPathQuery> routQuery;
    gamerules::RoutPathContext routContext;
};

TEST_F(RoutPathTest, ARoutNeverEndsNextToTheThreatOrAVisibleEnemy)
{
    scenario.unit(10, 1, start, "infantry");
    scenario.unit(20, 2, threat, "infantry");
    scenario.unit(21, 2, hex(4, 8), "infantry");
    scenario.see(1, hex(4, 8));
    scenario.unit(22, 2, hex(6, 9), "infantry"); // unseen: only in the way
    // A limit with no safe end is skipped here; the checks after the loop settle that one step
    // finds nothing and two steps find a path, so the loop does test something.
    for (float steps : { 1.0f, 2.0f, 3.0f, 4.0f }) {
        rout(steps);
        const gamerules::RoutEvadeHexPath* path = flee();
        if (!path)
            continue;
        SCOPED_TRACE("steps " + std::to_string(steps));
        EXPECT_TRUE(path->isSafe());
        // A rout is paid in steps, so the cost is the number of hexes entered.
        EXPECT_LE(path->getCost(), steps);
        EXPECT_GT(distance(path->getHex(), threat), 1);
        EXPECT_GT(distance(path->getHex(), hex(4, 8)), 1);
        EXPECT_EQ(path->getHexIndices().front(), start);
    }
    // One step leads nowhere safe; two do.
    rout(1.0f);
    EXPECT_EQ(flee(), nullptr);
    rout(2.0f);
    const gamerules::RoutEvadeHexPath* twoSteps = flee();
    ASSERT_NE(twoSteps, nullptr);
    // Two steps are the fewest that lead out of reach of both the threat and the visible enemy.
    EXPECT_FLOAT_EQ(twoSteps->getCost(), 2.0f);
}

TEST_F(RoutPathTest, BlockedAndUnsafeHexesSteerTheRout)
{
    scenario.unit(10, 1, start, "infantry");
    scenario.unit(20, 2, threat, "infantry");
    rout(2.0f);
    const gamerules::RoutEvadeHexPath* free = flee();
    ASSERT_NE(free, nullptr);
    // Unsafe: may be passed, not ended in.
    rout(2.0f).addUnsafeHex(free->getHex());
    // Kept as a number, since the next flee() reuses the context that holds this path.
    const int32_t firstEnd = free->getHex();
    const gamerules::RoutEvadeHexPath* elsewhere = flee();
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_NE(elsewhere->getHex(), firstEnd);
    // Blocked: never entered.
    auto& blocked = rout(3.0f);
    // Closes all neighbours but (4, 8), leaving a single way out.
    for (int direction = 0; direction < 6; ++direction)
        if (scenario.neighbour(start, direction) != hex(4, 8))
            blocked.addBlockedHex(scenario.neighbour(start, direction));
    const gamerules::RoutEvadeHexPath* around = flee();
    ASSERT_NE(around, nullptr);
    // Index 0 is the start, so this is the first hex entered.
    EXPECT_EQ(around->getHexIndices()[1], hex(4, 8));
    // Goes into the query already in use. With the last neighbour closed not even a first step is
    // left.
    blocked.addBlockedHex(hex(4, 8));
    EXPECT_EQ(flee(), nullptr);
}

// For a leader a hex away from the enemy is not enough: he must end beside a living friend. The
// same layout without a leader finds a path with only two steps.
TEST_F(RoutPathTest, ALeaderFleesTowardsHisOwnSide)
{
    quality.leader = true;
    scenario.unit(10, 1, start, "infantry");
    scenario.unit(20, 2, threat, "infantry");
    rout(3.0f);
    EXPECT_EQ(flee(), nullptr) << "no friend anywhere";
    scenario.unit(11, 1, hex(3, 7), "infantry");
    rout(3.0f);
    const gamerules::RoutEvadeHexPath* path = flee();
    ASSERT_NE(path, nullptr);
    EXPECT_LE(distance(path->getHex(), hex(3, 7)), 1);
    EXPECT_NE(path->getHex(), hex(3, 7)) << "a leader passes through a unit's hex";
    // A dead friend is no company.
    scenario.entities().get<components::HitPointsComponent>(11)->current = 0;
    rout(3.0f);
    EXPECT_EQ(flee(), nullptr);
}

// The enemies are gathered once, at the first question, and kept until reset(). A cache that is to
// outlive a change to the units needs that call.
TEST(EnemyDistanceCacheResetTest, AResetCacheLooksAtTheUnitsAnew)
{
    MovementScenario scenario;
    scenario.unit(20, 2, hex(8, 8));
    // With the last argument true the enemy counts although no hex was marked as seen.
    ai::EnemyDistanceCache distances(scenario.entities(), scenario.world(), 1, true);
    EXPECT_EQ(distances.getDistance(hex(8, 6)), 2);
    scenario.unit(21, 2, hex(8, 5));
    EXPECT_EQ(distances.getDistance(hex(8, 6)), 2);
    // This hex was not asked about before, yet its distance is still measured to (8, 8). So it is
    // the list of enemies that is kept, not just single answers.
    EXPECT_EQ(distances.getDistance(hex(8, 4)), 4) << "the enemies were taken at the first question";
    distances.reset();
    // The unit at (8, 5) lies between the two hexes and next to both.
    EXPECT_EQ(distances.getDistance(hex(8, 6)), 1);
    EXPECT_EQ(distances.getDistance(hex(8, 4)), 1);
}

} // namespace
