// The long-distance search, its node pool, open list and flood fill: step costs,
// the avoided area, the give-up cap, the pool's reuse and guard, and properties
// over random blocked maps checked against plain reference searches.
#include "ai/PathFinder.h"

#include "ai/ScriptedMovementAbility.h"
#include "logic/RulesFixture.h"
#include "staticmodel/Area.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

using gamerules::MovePermission;
using testai::ScriptedMovementAbility;

// Counts lines and not occurrences, so a line that holds the text twice counts once.
size_t countLines(const testsupport::LogCapture& log, const std::string& text)
{
    const auto lines = log.lines();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// What the step rule allows, written out once more for the reference searches.
bool stepAllowed(const ai::PathQuery& query, int32_t from, int32_t to)
{
    // Only Blocked forbids a step here. A hex that ends the move or may only be passed through can
    // still be entered and left again by the search.
    if (query.ability->evaluateTerrainStep(nullptr, from, to, *query.world, false, nullptr)
        == MovePermission::Blocked)
        return false;
    // Only the hex being entered is tested, so a search may start inside the avoided area and
    // leave it.
    return !query.avoidArea || query.avoidArea->hexIndexes.count(to) == 0;
}
// Meant for steps that stepAllowed has accepted, since a blocked step would get the plain cost of
// 1 here.
float stepCost(const ai::PathQuery& query, int32_t from, int32_t to)
{
    return query.ability->evaluateTerrainStep(nullptr, from, to, *query.world, false, nullptr)
            == MovePermission::AllowedEndsMove
        ? query.endsMoveCost
        : 1.0f;
}

// Every hex a plain breadth-first fill reaches from the start with the same step test.
std::set<int32_t> breadthFirst(const ai::PathQuery& query, int32_t start)
{
    // The start goes into the set at once so that no neighbour can queue it again. Hexes are
    // marked when they are queued and not when they are taken, so each enters the queue once.
    std::set<int32_t> reached { start };
    std::deque<int32_t> queue { start };
    while (!queue.empty()) {
        const int32_t from = queue.front();
        queue.pop_front();
        for (int direction = 0; direction < 6; ++direction) {
            // There is no neighbour beyond the edge of the map, hence the test for null.
            const staticmodel::Hex* next = query.world->getHex(from)->getNeighbour(direction);
            if (next && !reached.count(next->getIndex()) && stepAllowed(query, from, next->getIndex())) {
                reached.insert(next->getIndex());
                queue.push_back(next->getIndex());
            }
        }
    }
    // The flood fill does not list its start either, so the two sets can be compared directly.
    reached.erase(start);
    return reached;
}

// The cheapest cost of every reachable hex.
std::map<int32_t, float> cheapest(const ai::PathQuery& query, int32_t start)
{
    // Dijkstra's algorithm. The costs in these tests are whole numbers and small, so their float
    // sums are exact and can be compared with ==.
    std::map<int32_t, float> best { { start, 0.0f } };
    using Entry = std::pair<float, int32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    open.push({ 0.0f, start });
    while (!open.empty()) {
        const auto [cost, from] = open.top();
        open.pop();
        // A cheaper way pushes a second entry and leaves the old one in the queue. If a hex was
        // listed at 6 and later at 3, the 3 is taken first and the 6 is dropped here when it comes
        // up.
        if (cost > best[from])
            continue;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = query.world->getHex(from)->getNeighbour(direction);
            if (!next || !stepAllowed(query, from, next->getIndex()))
                continue;
            const float reach = cost + stepCost(query, from, next->getIndex());
            const auto known = best.find(next->getIndex());
            if (known == best.end() || reach < known->second) {
                best[next->getIndex()] = reach;
                open.push({ reach, next->getIndex() });
            }
        }
    }
    // Removed for the same reason as in breadthFirst: the fill has no entry for its start.
    best.erase(start);
    return best;
}

// The flood fill written out with its frontier as a list sorted by insertion:
// dearest at the front, taken from the back, a new entry moved forward past every
// entry whose hex now costs less. Per hex reached, in the order first reached:
// the hexes from the start and the cost.
struct FilledHex {
    // The chain begins with the start and ends with the hex itself. Because the comparison covers
    // all three members, comparing two lists of these checks the order of the hexes, their paths
    // and their costs at once.
    int32_t hex;
    std::vector<int32_t> chain;
    float cost;
    bool operator==(const FilledHex&) const = default;
};
// This fixes more than the costs: it also settles which of several equally cheap paths a hex
// keeps, and PathFinder's fill is expected to agree on that.
std::vector<FilledHex> insertionSortedFill(const ai::PathQuery& query, int32_t start)
{
    // The parent is an index into the node list, -1 for the start. Nodes are only appended, so an
    // index stays valid when the list grows, where a pointer would not.
    struct Node {
        int32_t hex;
        int64_t parent;
        float cost;
    };
    std::vector<Node> nodes { { start, -1, 0.0f } };
    // Points to the newest and therefore cheapest node of each hex. Nodes that have been beaten
    // stay in the list, unused by this map.
    std::map<int32_t, size_t> best { { start, 0 } };
    std::vector<int32_t> order;
    std::vector<int32_t> frontier { start };
    while (!frontier.empty()) {
        const int32_t from = frontier.back();
        frontier.pop_back();
        const size_t fromNode = best.at(from);
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = query.world->getHex(from)->getNeighbour(direction);
            if (!next || !stepAllowed(query, from, next->getIndex()))
                continue;
            const int32_t to = next->getIndex();
            const float cost = nodes[fromNode].cost + stepCost(query, from, to);
            const auto known = best.find(to);
            // The cost must be truly lower. An equally cheap way found later is dropped, so a hex
            // keeps the path that reached it first at that cost.
            if (known != best.end() && !(cost < nodes[known->second].cost))
                continue;
            // A hex enters the order once, when first reached. A cheaper path found later changes
            // its node but not its place.
            if (known == best.end())
                order.push_back(to);
            nodes.push_back({ to, static_cast<int64_t>(fromNode), cost });
            best[to] = nodes.size() - 1;
            frontier.push_back(to);
            // The new entry passes only those that cost less and stops at an equal one. With costs
            // 3 2 1 and a new 2, it swaps with the 1 and stops behind the old 2, giving 3 2 2 1.
            // Entries are taken from the back, so after the 1 the new 2 goes before the old one:
            // among equals the last added is taken first.
            for (size_t at = frontier.size() - 1; at > 0 && nodes[best.at(frontier[at - 1])].cost < cost;
                 --at)
                std::swap(frontier[at - 1], frontier[at]);
        }
    }
    std::vector<FilledHex> filled;
    for (int32_t hex : order) {
        FilledHex entry { hex, {}, nodes[best.at(hex)].cost };
        // The walk runs from the hex back to the start, whose parent of -1 ends it, so each hex is
        // put in at the front to turn the order round.
        for (int64_t at = static_cast<int64_t>(best.at(hex)); at >= 0;
             at = nodes[static_cast<size_t>(at)].parent)
            entry.chain.insert(entry.chain.begin(), nodes[static_cast<size_t>(at)].hex);
        filled.push_back(entry);
    }
    return filled;
}

// Walks a node's parents to the start: each step joins neighbours, is allowed, and
// the costs add up. Returns the hexes from the start to the node.
std::vector<int32_t> checkChain(
    const std::vector<ai::PathNode>& nodes, int64_t index, const ai::PathQuery& query)
{
    // Recomputes the path from the step rule alone and trusts none of the stored costs but the
    // start's 0, from which each later one must follow.
    std::vector<int32_t> hexes;
    int64_t at = index;
    size_t guard = 0;
    // No path can have more nodes than the pool, so the counter ends the walk even if the parents
    // form a ring. Without it such a mistake would hang the test instead of failing it.
    while (at >= 0 && guard++ <= nodes.size()) {
        const ai::PathNode& node = nodes[static_cast<size_t>(at)];
        // Compared by address: the search must have been given this very query object and not an
        // equal copy.
        EXPECT_EQ(node.query, &query);
        hexes.insert(hexes.begin(), node.hex->getIndex());
        if (node.parent < 0) {
            EXPECT_EQ(node.cost, 0.0f);
            break;
        }
        const ai::PathNode& parent = nodes[static_cast<size_t>(node.parent)];
        EXPECT_EQ(parent.hex->distanceTo(node.hex), 1);
        EXPECT_TRUE(stepAllowed(query, parent.hex->getIndex(), node.hex->getIndex()));
        // Checked with == because the search has to add the same two floats, so there is no
        // rounding to allow for.
        EXPECT_EQ(node.cost, parent.cost + stepCost(query, parent.hex->getIndex(), node.hex->getIndex()));
        at = node.parent;
    }
    return hexes;
}

// Holds a small map of 12 x 10 = 120 hexes, a movement ability whose answer can be set for each
// hex, and a finder with its pool. The capped search below derives from it with a larger map.
class PathFinderTest : public ::testing::Test
{
protected:
    explicit PathFinderTest(int columns = 12, int rows = 10)
        : rules(columns, rows)
        , ability(rules.world().getHexCount())
    {
        query.ability = &ability;
        query.world = &rules.world();
        query.endsMoveCost = 6.0f;
    }

    const staticmodel::Hex& hexAt(int32_t index) { return *rules.hexAt(index); }
    // Takes the pool and leaves it taken, since the caller still has to read the path from the
    // nodes. Every call needs a releasePool() once the nodes have been read, or the next acquire
    // logs that the pool is in use.
    int64_t find(int32_t from, int32_t to, bool& exhausted, bool closeOnGenerate = false)
    {
        finder.acquirePool();
        const int64_t found = finder.findPath(
            static_cast<uint32_t>(to), rules.world(), exhausted, closeOnGenerate, hexAt(from), query);
        return found;
    }

    // The order of the members matters, as C++ initialises them in the order they are declared:
    // the ability is sized from the map in rules, and the finder is built on the pool.
    testsupport::RulesFixture rules;
    ScriptedMovementAbility ability;
    ai::PathQuery query;
    ai::LongDistanceHexPathPool pool;
    ai::PathFinder finder { pool };
};

// Both the plain step and the pass-through one cost 1, and a hex that may only be passed through
// is accepted as a target.
TEST_F(PathFinderTest, OneStepCostsOneOrTheEndsMoveCost)
{
    struct Case {
        MovePermission permission;
        bool found;
        float cost;
    };
    const Case cases[] = {
        { MovePermission::Allowed, true, 1.0f },
        { MovePermission::AllowedEndsMove, true, 6.0f },
        { MovePermission::PassThroughOnly, true, 1.0f },
        { MovePermission::Blocked, false, 0.0f },
    };
    const int32_t start = rules.hex(5, 5);
    for (const Case& c : cases) {
        const int32_t target = hexAt(start).getNeighbour(1)->getIndex();
        ability.set(target, c.permission);
        // Starts as true so that a path found must clear it. A search that left the flag alone
        // would fail the three cases that succeed.
        bool exhausted = true;
        const int64_t found = find(start, target, exhausted);
        EXPECT_EQ(found >= 0, c.found) << static_cast<int>(c.permission);
        if (found >= 0) {
            const ai::PathNode& node = finder.getPathPool()[static_cast<size_t>(found)];
            EXPECT_EQ(node.hex->getIndex(), target);
            EXPECT_EQ(node.cost, c.cost);
            ASSERT_GE(node.parent, 0);
            const ai::PathNode& parent = finder.getPathPool()[static_cast<size_t>(node.parent)];
            EXPECT_EQ(parent.hex->getIndex(), start);
            EXPECT_EQ(parent.parent, -1);
            EXPECT_FALSE(exhausted);
        } else {
            EXPECT_TRUE(exhausted);
        }
        // Released only after the nodes have been read, and the hex is opened again so that the
        // next case starts from an open map.
        finder.releasePool();
        ability.set(target, MovePermission::Allowed);
    }
}

TEST_F(PathFinderTest, AStepThatEndsTheMoveCostsTheAllowanceSoTheSearchGoesRound)
{
    // A wall of hexes that end the move across the map but for one gap at the bottom.
    for (int32_t row = 0; row < 9; ++row)
        ability.set(rules.hex(6, row), MovePermission::AllowedEndsMove);
    // Going down to the last row, along it and up again takes about 26 steps of cost 1. That is
    // far below the 100 for one step into the wall, so the detour must win although it is many
    // hexes longer.
    query.endsMoveCost = 100.0f;
    bool exhausted = false;
    const int64_t found = find(rules.hex(2, 0), rules.hex(10, 0), exhausted);
    ASSERT_GE(found, 0);
    const std::vector<int32_t> hexes = checkChain(finder.getPathPool(), found, query);
    EXPECT_EQ(hexes.front(), rules.hex(2, 0));
    EXPECT_EQ(hexes.back(), rules.hex(10, 0));
    EXPECT_TRUE(std::find(hexes.begin(), hexes.end(), rules.hex(6, 9)) != hexes.end())
        << "the way through the gap is cheaper than one step that ends the move";
    finder.releasePool();
}

// Without closing on generation a hex may be reached from several neighbours
// before it is taken; no node dearer than one listed on it before is added. The
// target is walled in, so the search goes through the whole map.
TEST_F(PathFinderTest, AHexGetsNoNodeDearerThanOneListedBefore)
{
    struct Case {
        const char* name;
        bool wall;
    };
    for (const Case& c : { Case { "open map", false }, Case { "wall that ends the move", true } }) {
        // The second case would otherwise inherit the settings of the first. The wall comes next
        // and the ring round the target last, so the ring stays blocked whatever was set before.
        for (int32_t hex = 0; hex < rules.world().getHexCount(); ++hex)
            ability.set(hex, MovePermission::Allowed);
        if (c.wall)
            for (int32_t row = 0; row < 9; ++row)
                ability.set(rules.hex(6, row), MovePermission::AllowedEndsMove);
        const int32_t target = rules.hex(10, 8);
        for (int direction = 0; direction < 6; ++direction)
            if (const staticmodel::Hex* next = hexAt(target).getNeighbour(direction))
                ability.set(next->getIndex(), MovePermission::Blocked);
        // A fresh pool hands out its nodes in the order they are added.
        ai::LongDistanceHexPathPool freshPool;
        // The fixture's own pool is not used here because, once released, it hands out its nodes
        // from the top down, and index order would no longer be the order of adding.
        ai::PathFinder freshFinder(freshPool);
        freshFinder.acquirePool();
        bool exhausted = false;
        EXPECT_EQ(freshFinder.findPath(static_cast<uint32_t>(target), rules.world(), exhausted, false,
                      hexAt(rules.hex(1, 1)), query),
            -1)
            << c.name;
        EXPECT_TRUE(exhausted) << c.name;
        const std::vector<ai::PathNode>& nodes = freshFinder.getPathPool();
        // Costs are never negative, so -1 marks a hex that has no node yet.
        std::vector<float> lastCost(static_cast<size_t>(rules.world().getHexCount()), -1.0f);
        size_t reached = 0;
        for (size_t index = 0; index < nodes.size(); ++index) {
            const auto hex = static_cast<size_t>(nodes[index].hex->getIndex());
            if (lastCost[hex] < 0.0f)
                ++reached;
            else
                EXPECT_LE(nodes[index].cost, lastCost[hex]) << c.name << " hex " << hex << " node " << index;
            // Each node is compared with the latest one on its hex, so the costs on one hex may
            // stay equal or fall along the list but not rise.
            lastCost[hex] = nodes[index].cost;
        }
        // Every hex but the target and its six walled neighbours.
        EXPECT_EQ(reached, static_cast<size_t>(rules.world().getHexCount() - 7)) << c.name;
        freshFinder.releasePool();
    }
}

// The target is itself an avoided hex, so no step may enter it and the search has to run through
// everything else: 120 - 2 = 118 hexes.
TEST_F(PathFinderTest, ATargetInTheAvoidedAreaIsNeverReached)
{
    staticmodel::Area avoid;
    avoid.hexIndexes = { rules.hex(8, 4), rules.hex(3, 3) };
    query.avoidArea = &avoid;
    for (const bool closeOnGenerate : { false, true }) {
        // A new capture for each pass, so that the line counted comes from this search and not
        // from the one before.
        testsupport::LogCapture log;
        bool exhausted = false;
        EXPECT_EQ(find(rules.hex(1, 1), rules.hex(8, 4), exhausted, closeOnGenerate), -1);
        EXPECT_TRUE(exhausted);
        EXPECT_EQ(countLines(log, " No path found, visited 118 hexes"), 1u)
            << "every hex but the two avoided";
        finder.releasePool();
    }
    // The rest of the map is still found, round the avoided hex.
    bool exhausted = true;
    // This target lies beside the avoided hex (8, 4), so the area shuts out its own hexes and not
    // those around them.
    const int64_t found = find(rules.hex(1, 1), rules.hex(8, 5), exhausted);
    ASSERT_GE(found, 0);
    for (int32_t hex : checkChain(finder.getPathPool(), found, query))
        EXPECT_EQ(avoid.hexIndexes.count(hex), 0u) << hex;
    finder.releasePool();
}

// The count of 0 in the log shows that nothing is expanded for this case. A caller has to treat
// being at the target already as a case of its own, since the result looks the same as for an
// unreachable one.
TEST_F(PathFinderTest, StartEqualToTargetFindsNothingAndSaysSo)
{
    testsupport::LogCapture log;
    bool exhausted = false;
    EXPECT_EQ(find(rules.hex(4, 4), rules.hex(4, 4), exhausted), -1);
    EXPECT_TRUE(exhausted);
    EXPECT_TRUE(log.contains(" No path found, visited 0 hexes, found 0 paths."));
    finder.releasePool();
}

TEST_F(PathFinderTest, WithoutAnAbilityOrPastTheMapNothingIsFound)
{
    ai::PathQuery noAbility = query;
    noAbility.ability = nullptr;
    bool exhausted = false;
    // One acquire serves all three searches below, as they return no path whose nodes have to be
    // kept.
    finder.acquirePool();
    EXPECT_EQ(finder.findPath(static_cast<uint32_t>(rules.hex(5, 4)), rules.world(), exhausted, false,
                  hexAt(rules.hex(4, 4)), noAbility),
        -1);
    EXPECT_TRUE(exhausted);
    // The hex count is the first index past the map, and 0xFFFFFFFF is what -1 becomes as an
    // unsigned number.
    for (uint32_t offMap : { static_cast<uint32_t>(rules.world().getHexCount()), 0xFFFFFFFFu }) {
        exhausted = false;
        EXPECT_EQ(finder.findPath(offMap, rules.world(), exhausted, true, hexAt(rules.hex(4, 4)), query), -1);
        EXPECT_TRUE(exhausted) << offMap;
    }
    finder.releasePool();

    // The flood fill is called without a finder, so the test takes and releases the pool itself.
    ai::PathNodeMap reached;
    pool.acquire();
    ai::floodFillPathNodes(reached, rules.world(), hexAt(rules.hex(4, 4)), noAbility, pool);
    EXPECT_EQ(reached.size(), 0u);
    pool.release();
}

TEST_F(PathFinderTest, TheFloodFillFromAWalledInHexIsEmpty)
{
    const int32_t start = rules.hex(5, 5);
    for (int direction = 0; direction < 6; ++direction)
        ability.set(hexAt(start).getNeighbour(direction)->getIndex(), MovePermission::Blocked);
    ai::PathNodeMap reached;
    pool.acquire();
    ai::floodFillPathNodes(reached, rules.world(), hexAt(start), query, pool);
    EXPECT_EQ(reached.size(), 0u);
    // The start is not an entry of the map even though the fill begins there. A caller must not
    // look up its own hex and expect a node of cost 0.
    EXPECT_FALSE(reached.contains(start));
    pool.release();
}

// Misuse is logged and does not stop the pool from working: a release that comes first is
// reported, and the acquire after it still puts the pool in use.
TEST_F(PathFinderTest, ThePoolLogsNestedAndUnbalancedUseOnce)
{
    struct Case {
        const char* what;
        std::vector<bool> calls; // true: acquire, false: release
        size_t alreadyInUse;
        size_t notInUse;
        bool inUseAfter;
    };
    const Case cases[] = {
        { "balanced", { true, false, true, false }, 0, 0, false },
        { "acquired twice", { true, true }, 1, 0, true },
        { "released twice", { true, false, false }, 0, 1, false },
        { "released first", { false, true }, 0, 1, true },
    };
    for (const Case& c : cases) {
        ai::LongDistanceHexPathPool fresh;
        testsupport::LogCapture log;
        for (bool acquire : c.calls)
            acquire ? fresh.acquire() : fresh.release();
        EXPECT_EQ(countLines(log, "LongDistanceHexPathPool already in use."), c.alreadyInUse) << c.what;
        EXPECT_EQ(countLines(log, "LongDistanceHexPathPool was not in use."), c.notInUse) << c.what;
        EXPECT_EQ(fresh.isInUse(), c.inUseAfter) << c.what;
    }
}

// While nothing has been released, indexes grow from 0. After a release the old nodes are used
// again from the highest index down, and only when they run out is the list extended.
TEST_F(PathFinderTest, AfterAReleaseNodesAreHandedOutFromTheTopDown)
{
    pool.acquire();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pool.addNode(hexAt(i), query, i - 1, static_cast<float>(i), static_cast<float>(i)), i);
    // An unbalanced release changes nothing.
    pool.release();
    pool.release();
    // All five nodes are free once and not twice. If the second release counted them again, later
    // searches could be handed the same node for two hexes.
    EXPECT_EQ(pool.getFreeCount(), 5u);
    pool.acquire();
    const int64_t start = pool.addStartNode(hexAt(7), query);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(pool.getNode(start).parent, -1);
    EXPECT_EQ(pool.getNode(start).hex, &hexAt(7));
    EXPECT_EQ(pool.getNode(start).cost, 0.0f);
    EXPECT_EQ(pool.getNode(start).estimate, 0.0f);
    // The start took 4 of the five free nodes 0 to 4, so 3, 2, 1 and 0 follow. After that none is
    // free and new ones are appended as 5 and 6, which makes seven nodes in all.
    for (int64_t expected : { 3, 2, 1, 0, 5, 6 })
        EXPECT_EQ(pool.addNode(hexAt(8), query, start, 1.0f, 2.0f), expected);
    EXPECT_EQ(pool.getNodes().size(), 7u);
    pool.release();

    // A search after a release starts at the highest index.
    bool exhausted = false;
    const int64_t found = find(rules.hex(2, 2), rules.hex(2, 3), exhausted);
    // The seven nodes are free again, so the start gets index 6. The target is its direct
    // neighbour, so the path is a single step and its parent must be that start node.
    ASSERT_GE(found, 0);
    EXPECT_EQ(finder.getPathPool()[static_cast<size_t>(found)].parent, 6);
    finder.releasePool();
}

TEST_F(PathFinderTest, TheOpenListKeepsTheHeapOrderUnderRandomPushesAndPops)
{
    // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> estimate(0, 40);
    // Two of the three values push, so the list tends to grow and the heap gets some depth.
    std::uniform_int_distribution<int> action(0, 2);
    ai::OpenList open(pool);
    pool.acquire();
    std::multiset<float> expected;
    for (int round = 0; round < 2000; ++round) {
        if (action(random) > 0 || expected.empty()) {
            // Quarters from 0 to 10 are exact as floats, and with only 41 values ties are
            // frequent. Which of several tied nodes comes out first is left open, so only the
            // estimates are compared.
            const float value = static_cast<float>(estimate(random)) / 4.0f;
            // A popped node is not handed back to the pool. The pool therefore grows with every
            // push, and the indexes in the open list stay valid until the release.
            open.push(static_cast<uint64_t>(pool.addNode(hexAt(0), query, -1, 0.0f, value)));
            expected.insert(value);
        } else {
            const int64_t popped = open.pop();
            ASSERT_GE(popped, 0);
            EXPECT_EQ(pool.getNode(popped).estimate, *expected.begin()) << round;
            expected.erase(expected.begin());
        }
        ASSERT_EQ(open.size(), expected.size());
        const auto& entries = open.getEntries();
        // In a binary heap the parent of position i is (i - 1) / 2, so positions 5 and 6 both have
        // parent 2. Checking each entry against its parent proves the whole heap, and with it that
        // the lowest estimate is in front.
        for (size_t i = 1; i < entries.size(); ++i)
            ASSERT_LE(pool.getNode(static_cast<int64_t>(entries[(i - 1) / 2])).estimate,
                pool.getNode(static_cast<int64_t>(entries[i])).estimate)
                << "round " << round << " position " << i;
    }
    // Empties what is left, so the order is also checked while the list shrinks to nothing.
    while (!expected.empty()) {
        EXPECT_EQ(pool.getNode(open.pop()).estimate, *expected.begin());
        expected.erase(expected.begin());
    }
    EXPECT_EQ(open.pop(), -1);
    pool.release();
}

TEST_F(PathFinderTest, OnRandomMapsTheSearchesAgreeWithPlainReferenceSearches)
{
    // Used again for each seed without being cleared here, so the fill has to drop the entries of
    // the map before. Any left over would show up in the comparison with the breadth-first set.
    ai::PathNodeMap reached;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        ability.randomise(rules.world(), random, static_cast<int>(10 + seed % 4 * 8));
        staticmodel::Area avoid;
        std::uniform_int_distribution<int32_t> anyHex(0, rules.world().getHexCount() - 1);
        // Every third seed has an avoided area. The twelve draws may repeat a hex, so the area can
        // be smaller, and it may contain the start, which is allowed since only entered hexes are
        // tested.
        if (seed % 3 == 0)
            for (int i = 0; i < 12; ++i)
                avoid.hexIndexes.insert(anyHex(random));
        query.avoidArea = seed % 3 == 0 ? &avoid : nullptr;
        // Runs through 1 to 5. At 1 a step that ends the move costs no more than any other, which
        // gives many equally cheap paths. Whole numbers also keep the sums exact for the
        // comparisons below.
        query.endsMoveCost = static_cast<float>(1 + seed % 5);
        const int32_t start = anyHex(random);

        pool.acquire();
        ai::floodFillPathNodes(reached, rules.world(), hexAt(start), query, pool);
        const std::set<int32_t> filled(reached.getHexes().begin(), reached.getHexes().end());
        EXPECT_EQ(filled, breadthFirst(query, start)) << "seed " << seed;
        // The set has merged any duplicates, so equal sizes show that the fill lists each hex
        // once.
        EXPECT_EQ(filled.size(), reached.size()) << "seed " << seed;
        // The fill must find the cheapest cost for each hex and not just some way to it.
        const std::map<int32_t, float> costs = cheapest(query, start);
        // The same hexes in the same order, each with the same path: the order the
        // frontier takes hexes in decides which of equally cheap paths a hex keeps.
        std::vector<FilledHex> exact;
        for (int32_t hex : reached.getHexes()) {
            FilledHex entry { hex, {}, pool.getNode(reached.find(hex)).cost };
            for (int64_t at = reached.find(hex); at >= 0; at = pool.getNode(at).parent)
                entry.chain.insert(entry.chain.begin(), pool.getNode(at).hex->getIndex());
            exact.push_back(entry);
        }
        EXPECT_TRUE(exact == insertionSortedFill(query, start)) << "seed " << seed;
        for (int32_t hex : filled) {
            const int64_t node = reached.find(hex);
            ASSERT_GE(node, 0);
            EXPECT_EQ(pool.getNode(node).hex->getIndex(), hex);
            EXPECT_EQ(pool.getNode(node).cost, costs.at(hex)) << "seed " << seed << " hex " << hex;
            // The fill has no target, so there is no remaining distance to add to the cost.
            EXPECT_EQ(pool.getNode(node).estimate, pool.getNode(node).cost);
            const std::vector<int32_t> chain = checkChain(pool.getNodes(), node, query);
            EXPECT_EQ(chain.front(), start);
        }
        pool.release();

        for (int trial = 0; trial < 6; ++trial) {
            const int32_t target = anyHex(random);
            // A search from a hex to itself finds nothing, which would contradict the expectations
            // below, so such a draw is skipped.
            if (target == start)
                continue;
            for (const bool closeOnGenerate : { false, true }) {
                bool exhausted = false;
                const int64_t found = find(start, target, exhausted, closeOnGenerate);
                // Both ways of closing hexes must agree with the fill on whether a target can be
                // reached, whatever path they choose.
                EXPECT_EQ(found >= 0, filled.count(target) == 1) << "seed " << seed << " to " << target;
                EXPECT_EQ(exhausted, found < 0);
                // Every hex is expanded once: the nodes made from one hex all come from one node of it.
                std::map<int32_t, std::set<int64_t>> expandedFrom;
                // Free nodes are taken from the top down, so those still free are the indexes
                // below the free count and the rest belong to this search. With 100 free nodes and
                // 30 used, the count is 70 and the loop covers 70 to 99. Nodes below it still hold
                // data of earlier searches and must be left out.
                for (auto at = static_cast<size_t>(pool.getFreeCount()); at < pool.getNodes().size(); ++at)
                    if (const int64_t parent = pool.getNodes()[at].parent; parent >= 0)
                        expandedFrom[pool.getNode(parent).hex->getIndex()].insert(parent);
                // Two different parents on the same hex would mean that its neighbours were
                // generated twice, from two of its nodes.
                for (const auto& [hex, parents] : expandedFrom)
                    EXPECT_EQ(parents.size(), 1u) << "seed " << seed << " hex " << hex;
                if (found >= 0) {
                    const std::vector<int32_t> chain = checkChain(finder.getPathPool(), found, query);
                    EXPECT_EQ(chain.front(), start);
                    EXPECT_EQ(chain.back(), target);
                    // The long-distance search is only held to a valid path that is not cheaper
                    // than the best one. Equality is asked of the flood fill alone.
                    EXPECT_GE(finder.getPathPool()[static_cast<size_t>(found)].cost, costs.at(target));
                }
                finder.releasePool();
            }
        }
    }
}

// A map of 250 x 270 hexes where every other hex of the odd rows is blocked, so
// that each open hex has a blocked neighbour; only the first open hexes by index are open.
class PathFinderCapTest : public PathFinderTest
{
protected:
    // The size is needed for the cap: 250 x 270 is 67500 hexes, and the comb blocks 135 x 125 =
    // 16875 of them. That leaves 50625 that can be opened, just enough for the 50002 of the test.
    PathFinderCapTest()
        : PathFinderTest(250, 270)
    {
    }
    void openFirst(int32_t count)
    {
        int32_t opened = 0;
        for (int32_t hex = 0; hex < rules.world().getHexCount(); ++hex) {
            // Row and column are worked out from the index with the fixed width of 250, so this
            // has to change along with the constructor.
            const bool comb = (hex / 250) % 2 == 1 && (hex % 250) % 2 == 1;
            const bool open = !comb && opened < count;
            opened += open ? 1 : 0;
            ability.set(hex, open ? MovePermission::Allowed : MovePermission::Blocked);
        }
        // Makes sure that the map had enough hexes outside the comb. With fewer the test would
        // compare against a number that was never opened.
        ASSERT_EQ(opened, count);
    }
};

TEST_F(PathFinderCapTest, TheSearchGivesUpOnlyAfterMoreThanFiftyThousandNodes)
{
    // The last hex is in row 269 and column 249, both odd, so it belongs to the comb and is
    // blocked in both cases.
    const int32_t unreachable = rules.world().getHexCount() - 1;
    struct Case {
        int32_t open;
        bool givesUp;
    };
    for (const Case& c : { Case { 50001, false }, Case { 50002, true } }) {
        openFirst(c.open);
        testsupport::LogCapture log;
        // Starts as true so that giving up has to clear it. This is how a caller tells the two
        // failures apart: exhausted means that no way exists, while a search that gave up leaves
        // that open.
        bool exhausted = true;
        // Closing hexes when they are generated gives each at most one node, so the number of open
        // hexes controls the number of nodes exactly. The 50001 open hexes are the start and 50000
        // others, which is still within the cap, and one more goes over it.
        EXPECT_EQ(find(0, unreachable, exhausted, true), -1);
        EXPECT_EQ(exhausted, !c.givesUp) << c.open;
        EXPECT_EQ(log.contains("PathFinder: Gave up due to trying more than 50000 paths."), c.givesUp);
        // The start node and one node per hex reached.
        EXPECT_EQ(finder.getPathPool().size(), static_cast<size_t>(c.open)) << c.open;
        finder.releasePool();
    }
}

} // namespace
