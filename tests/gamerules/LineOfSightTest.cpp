// Line of sight on the "los" scenario under the standard and the
// three-dimensional rule: woods, sight-blocking items, the ridge between two
// valleys, the view from a hill; the walk's order and shape, the trace, the hill
// finders and the pool that hands out the mod's kind of rule.
#include "gamerules/LineOfSight.h"

#include "gamerules/FirstHillFinder.h"
#include "gamerules/LineOfSightRule3D.h"
#include "gamerules/LineOfSightTrace.h"
#include "gamerules/LosScenarioFixture.h"
#include "gamerules/StandardLineOfSightRule.h"
#include "support/WorldTestMod.h"
#include "engine/Math.h"

#include <gtest/gtest.h>

using testsupport::LosScenario;

namespace
{

int32_t hexLineOfSight(int32_t column, int32_t row)
{
    return LosScenario::hex(column, row);
}

struct SightCase {
    const char* name;
    int32_t from;
    uint32_t fromLevel;
    int32_t to;
    uint32_t toLevel;
    bool includeAllBlockers;
    bool standard;
    bool threeD;
};

const SightCase kCases[] = {
    { "next hex", hexLineOfSight(8, 4), 0, hexLineOfSight(9, 4), 0, false, true, true },
    // A vertical line runs along the common side of the two hexes between its ends.
    { "woods on both sides of the line", hexLineOfSight(9, 2), 0, hexLineOfSight(9, 4), 0, false, false, false },
    { "woods on one side of the line", hexLineOfSight(10, 2), 0, hexLineOfSight(10, 4), 0, false, true, true },
    { "sight block 1", hexLineOfSight(8, 5), 0, hexLineOfSight(10, 5), 0, false, false, false },
    { "sight block 0, low blockers left out", hexLineOfSight(8, 8), 0, hexLineOfSight(10, 8), 0, false, true, true },
    // The 3D rule never counts a blocker that does not rise above the lower eye.
    { "sight block 0, low blockers included", hexLineOfSight(8, 8), 0, hexLineOfSight(10, 8), 0, true, false, true },
    { "ridge between valleys", hexLineOfSight(4, 2), 0, hexLineOfSight(8, 2), 0, false, false, false },
    { "from the hill top down its slope", hexLineOfSight(2, 6), 3, hexLineOfSight(6, 6), 0, false, true, true },
    { "woods beside a unit on the ground", hexLineOfSight(8, 7), 0, hexLineOfSight(10, 7), 0, false, false, false },
    // Woods stand three levels high: a sight line from level 5 passes above them.
    { "woods below a high viewer", hexLineOfSight(8, 7), 5, hexLineOfSight(10, 7), 0, false, false, true },
    { "smoke does not block", hexLineOfSight(10, 1), 0, hexLineOfSight(12, 1), 0, false, true, true },
};

class LineOfSightTest : public ::testing::Test
{
protected:
    void TearDown() override { gamerules::emptyLineOfSightRulePool(); }
};

// A standard rule that notes where each walk starts.
class RecordingRule : public gamerules::StandardLineOfSightRule
{
public:
    LineOfSightRule* begin(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel) override
    {
        starts.push_back(from);
        return StandardLineOfSightRule::begin(from, fromLevel, to, toLevel);
    }
    std::vector<int32_t> starts;
};

} // namespace

TEST_F(LineOfSightTest, FixtureTableUnderBothRules)
{
    for (const char* variant : { "", "mod-3d.json" }) {
        LosScenario scenario(variant);
        const bool threeD = scenario.mod().use3DLineOfSight();
        for (const SightCase& c : kCases) {
            gamerules::ScopedLineOfSightRule rule(scenario.mod(), scenario.world(), scenario.entities(),
                scenario.positions(), c.includeAllBlockers, true);
            EXPECT_EQ(rule->kind(),
                threeD ? gamerules::LineOfSightRule::Kind::ThreeD
                       : gamerules::LineOfSightRule::Kind::Standard);
            const bool expected = threeD ? c.threeD : c.standard;
            EXPECT_EQ(gamerules::hasLineOfSight(c.from, c.fromLevel, c.to, c.toLevel, *rule), expected)
                << c.name << (threeD ? " (3D)" : "");
            // On equal levels the answer does not depend on which end asks.
            if (c.fromLevel == c.toLevel) {
                EXPECT_EQ(gamerules::hasLineOfSight(c.to, c.toLevel, c.from, c.fromLevel, *rule), expected)
                    << c.name << " reversed" << (threeD ? " (3D)" : "");
            }
        }
        // A line through the smoke touches a remnant hex; only with remnants included.
        for (bool remnants : { true, false }) {
            gamerules::ScopedLineOfSightRule rule(
                scenario.mod(), scenario.world(), scenario.entities(), scenario.positions(), false, remnants);
            gamerules::hasLineOfSight(hexLineOfSight(10, 1), 0, hexLineOfSight(12, 1), 0, *rule);
            EXPECT_EQ(rule->touchesRemnantHex(), remnants) << variant;
        }
    }
}

TEST_F(LineOfSightTest, ThreeDimensionalBlockerHeights)
{
    LosScenario scenario("mod-3d.json");
    gamerules::ScopedLineOfSightRule rule(
        scenario.mod(), scenario.world(), scenario.entities(), scenario.positions(), false, false);
    const auto& threeD = static_cast<const gamerules::LineOfSightRule3D&>(*rule);
    EXPECT_EQ(threeD.getBlockerHeight(hexLineOfSight(9, 7)), 3);
    EXPECT_EQ(threeD.getBlockerHeight(hexLineOfSight(9, 5)), 1);
    EXPECT_EQ(threeD.getBlockerHeight(hexLineOfSight(9, 8)), 0);
    EXPECT_EQ(threeD.getBlockerHeight(hexLineOfSight(8, 7)), 0);
    // From level 2 the woods still rise to the level above both ends.
    EXPECT_FALSE(gamerules::hasLineOfSight(hexLineOfSight(8, 7), 2, hexLineOfSight(10, 7), 0, *rule));
}

TEST_F(LineOfSightTest, EqualLevelsWalkFromTheLargerIndex)
{
    LosScenario scenario;
    RecordingRule rule;
    rule.bind(scenario.sampleMod(), scenario.positions());
    rule.reset(scenario.world(), scenario.entities(), false, false);
    gamerules::hasLineOfSight(hexLineOfSight(4, 2), 0, hexLineOfSight(8, 2), 0, rule);
    gamerules::hasLineOfSight(hexLineOfSight(8, 2), 0, hexLineOfSight(4, 2), 0, rule);
    // A higher end starts the walk whatever its index.
    gamerules::hasLineOfSight(hexLineOfSight(8, 2), 0, hexLineOfSight(4, 2), 1, rule);
    EXPECT_EQ(rule.starts, (std::vector<int32_t> { hexLineOfSight(8, 2), hexLineOfSight(8, 2), hexLineOfSight(4, 2) }));
}

TEST_F(LineOfSightTest, TraceRecordsTheCrossedHexes)
{
    LosScenario scenario;
    gamerules::LineOfSightTrace trace(scenario.world());
    EXPECT_TRUE(gamerules::hasLineOfSight(10, 0, 12, 0, trace));
    EXPECT_EQ(trace.getHexes(), (std::vector<int32_t> { 10, 11, 12 }));
    // Exactly along a corner direction the line runs between two hexes: both are visited.
    EXPECT_TRUE(gamerules::hasLineOfSight(hexLineOfSight(8, 4), 0, hexLineOfSight(10, 5), 0, trace));
    EXPECT_EQ(trace.getHexes(), (std::vector<int32_t> { hexLineOfSight(8, 4), hexLineOfSight(9, 4), hexLineOfSight(9, 5), hexLineOfSight(10, 5) }));
    // The ends themselves.
    EXPECT_TRUE(gamerules::hasLineOfSight(hexLineOfSight(3, 3), 0, hexLineOfSight(3, 3), 0, trace));
    EXPECT_FALSE(gamerules::hasLineOfSight(-1, 0, hexLineOfSight(3, 3), 0, trace));
}

TEST_F(LineOfSightTest, ALineUnderOneDegreeAboveADirectionWalksInPairs)
{
    // 17 rows down and 53 half-columns across: 29.05 degrees below the x axis,
    // under one degree from the 30-degree corner direction.
    testsupport::WorldTestMod mod;
    auto world = mod.build(testsupport::worldJson(30, 18, [](int, int) { return std::string(); }));
    ASSERT_NE(world, nullptr);
    gamerules::LineOfSightTrace trace(*world);
    const int32_t from = 0;
    const int32_t to = 17 * 30 + 27;
    const engine::Vec2 a = world->getGrid().getHexCentreByIndex(from);
    const engine::Vec2 b = world->getGrid().getHexCentreByIndex(to);
    EXPECT_NEAR(b.x - a.x, 53.0f * 0.57735026f, 1e-4f);
    gamerules::hasLineOfSight(from, 0, to, 0, trace);
    const staticmodel::Hex& start = *world->getHex(from);
    ASSERT_GE(trace.getHexes().size(), 4u);
    EXPECT_EQ(trace.getHexes()[1], start.getNeighbour(1)->getIndex());
    EXPECT_EQ(trace.getHexes()[2], start.getNeighbour(0)->getIndex());
}

TEST_F(LineOfSightTest, HillFinders)
{
    LosScenario scenario;
    std::vector<uint8_t> flags(static_cast<size_t>(scenario.world().getHexCount()), 0);
    gamerules::FirstHillFinder finder(
        scenario.world(), flags, gamerules::StandardLineOfSightRule::kLowBlocker);
    // A single ridge hex between two valleys: the hill starts and ends on it.
    gamerules::hasLineOfSight(hexLineOfSight(4, 2), 0, hexLineOfSight(8, 2), 0, finder);
    EXPECT_EQ(finder.getHillStart(), hexLineOfSight(6, 2));
    EXPECT_EQ(finder.getHillEnd(), hexLineOfSight(6, 2));
    EXPECT_EQ(finder.getReverseFinder(), nullptr);
    // From the hill top the first hex is lower than the viewer but above the
    // target: the hill starts under the viewer and the reverse finder is made.
    gamerules::hasLineOfSight(hexLineOfSight(2, 6), 0, hexLineOfSight(6, 6), 0, finder);
    EXPECT_EQ(finder.getHillStart(), hexLineOfSight(2, 6));
    EXPECT_EQ(finder.getHillEnd(), hexLineOfSight(4, 6));
    EXPECT_EQ(finder.getHillTop(), 1);
    ASSERT_NE(finder.getReverseFinder(), nullptr);
    gamerules::LineOfSightRule* reverse = finder.getFollowUpRule();
    ASSERT_EQ(reverse, finder.getReverseFinder());
    // Back from the valley past the viewer: the high ground ends at the map's edge.
    gamerules::hasLineOfSight(hexLineOfSight(6, 6), 0, hexLineOfSight(2, 6), 0, *reverse);
    EXPECT_EQ(finder.getReverseFinder()->getResult(), hexLineOfSight(0, 6));
    EXPECT_TRUE(finder.getReverseFinder()->isOffMap());
}

TEST_F(LineOfSightTest, ReverseFinderBetweenAdjacentHexesStartsAtTheWalksStart)
{
    LosScenario scenario;
    gamerules::ReverseHillFinder reverse(scenario.world());
    // Next door to a lower viewer: the first hex visited is the target and ends the walk.
    gamerules::hasLineOfSight(hexLineOfSight(3, 6), 0, hexLineOfSight(4, 6), 0, reverse);
    EXPECT_EQ(reverse.getResult(), hexLineOfSight(3, 6));
}

TEST_F(LineOfSightTest, ThePoolKeepsOneStackPerKind)
{
    LosScenario standard;
    LosScenario threeD("mod-3d.json");
    using Kind = gamerules::LineOfSightRule::Kind;
    // The pool is the process's: start it empty, whatever earlier games left in it.
    gamerules::emptyLineOfSightRulePool();
    gamerules::LineOfSightRule* first = gamerules::acquireLineOfSightRule(
        standard.mod(), standard.world(), standard.entities(), standard.positions(), false, false);
    gamerules::releaseLineOfSightRule(first);
    EXPECT_EQ(gamerules::getPooledLineOfSightRuleCount(Kind::Standard), 1u);
    // After a mod with the other rule the pool hands out that rule, not the pooled one.
    gamerules::LineOfSightRule* other = gamerules::acquireLineOfSightRule(
        threeD.mod(), threeD.world(), threeD.entities(), threeD.positions(), false, false);
    EXPECT_EQ(other->kind(), Kind::ThreeD);
    gamerules::releaseLineOfSightRule(other);
    gamerules::releaseLineOfSightRule(nullptr);
    EXPECT_EQ(gamerules::getPooledLineOfSightRuleCount(Kind::ThreeD), 1u);
    // The same object comes back for the same kind.
    gamerules::LineOfSightRule* again = gamerules::acquireLineOfSightRule(
        standard.mod(), standard.world(), standard.entities(), standard.positions(), false, false);
    EXPECT_EQ(again, first);
    gamerules::releaseLineOfSightRule(again);
    gamerules::emptyLineOfSightRulePool();
    EXPECT_EQ(gamerules::getPooledLineOfSightRuleCount(Kind::Standard), 0u);
    EXPECT_EQ(gamerules::getPooledLineOfSightRuleCount(Kind::ThreeD), 0u);
}
