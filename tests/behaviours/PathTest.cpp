// Paths through hexes: the lines and arcs a move is made of, where the mover
// stops, and the queries that followers make on the way.
#include "behaviours/Path.h"

#include "engine/Math.h"
#include "logic/RulesFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using behaviours::Path;
using behaviours::PathArc;
using behaviours::PathItem;
using engine::Vec2;

namespace
{

constexpr float kPi = 3.14159265358979f;
// Neighbouring centres lie 2 / sqrt(3) apart, so the midpoint between two centres is 0.5774 from
// either. The radii and lengths expected below follow from these two distances.
constexpr float kSpacing = 1.1547005f; // 2 / sqrt(3)
// Coordinates and lengths come out of float square roots and trigonometry, so they are compared
// within this margin rather than exactly.
constexpr float kTolerance = 1e-4f;

class PathTest : public testing::Test, protected testsupport::RulesFixture
{
protected:
    // From the start hex, one step in each given direction.
    std::vector<int32_t> walk(int32_t start, const std::vector<int>& directions)
    {
        // The start hex is part of the list, so n directions give n + 1 hexes.
        std::vector<int32_t> hexes { start };
        for (int direction : directions) {
            // The remainder lets a caller pass a direction plus a turn: direction 5 with turn 4 is
            // 9, which wraps to direction 3.
            const staticmodel::Hex* next = hexAt(hexes.back())->getNeighbour(direction % 6);
            EXPECT_NE(next, nullptr);
            hexes.push_back(next ? next->getIndex() : -1);
        }
        return hexes;
    }
    Vec2 centre(int32_t index) { return hexAt(index)->getPosition(); }
};

// Both coordinates are checked without stopping the test, so one failure shows the whole offset.
// The text names the loop case that failed.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

} // namespace

TEST_F(PathTest, TwoHexesInLineGiveOneLineEndingOnTheSecondCentre)
{
    for (int direction = 0; direction < 6; ++direction) {
        const std::vector<int32_t> hexes = walk(hex(5, 5), { direction });
        // Without a target there is nothing to bend the end towards, so the line runs right up to
        // the last centre.
        const Path path(hexes, Path::kNoTarget, world());
        const std::string what = "direction " + std::to_string(direction);
        // This has to be an assertion: the lines below index the first item, which would be out of
        // range on an empty path.
        ASSERT_EQ(path.getItems().size(), 1u) << what;
        EXPECT_FALSE(path.getItems()[0]->isArc()) << what;
        expectNear(path.getItems()[0]->start(), centre(hexes[0]), what);
        expectNear(path.getItems()[0]->end(), centre(hexes[1]), what);
        EXPECT_NEAR(path.getLength(), kSpacing, kTolerance) << what;
        expectNear(path.getEndPoint(), centre(hexes[1]), what);
    }
}

TEST_F(PathTest, TurnsGoRoundTheInnerHexOrTheSharedCorner)
{
    struct Case {
        int turn; // in sixths of a circle, 1 and 5 are 60 degrees, 2 and 4 are 120
        float radius;
        float arcLength;
    };
    // The arc touches both lines at midpoints 0.5774 from the middle centre. For a 60 degree turn
    // the radius is 0.5774 / tan(30) = 1 and the length 1 * pi / 3. For 120 degrees it is 0.5774 /
    // tan(60) = 1/3 and the length 1/3 * 2 pi / 3 = 2 pi / 9. Turns 5 and 4 mirror 1 and 2.
    for (const Case& c : { Case { 1, 1.0f, kPi / 3.0f }, Case { 5, 1.0f, kPi / 3.0f },
             Case { 2, 1.0f / 3.0f, 2.0f * kPi / 9.0f }, Case { 4, 1.0f / 3.0f, 2.0f * kPi / 9.0f } }) {
        for (int direction = 0; direction < 6; ++direction) {
            const std::vector<int32_t> hexes = walk(hex(5, 5), { direction, direction + c.turn });
            const Path path(hexes, Path::kNoTarget, world());
            const std::string what = "turn " + std::to_string(c.turn) + " from " + std::to_string(direction);
            ASSERT_EQ(path.getItems().size(), 3u) << what;
            const auto& items = path.getItems();
            EXPECT_FALSE(items[0]->isArc()) << what;
            ASSERT_TRUE(items[1]->isArc()) << what;
            EXPECT_FALSE(items[2]->isArc()) << what;
            // The static cast is not checked at run time. It relies on the isArc assertion above
            // having stopped the test for a straight item.
            const auto& arc = static_cast<const PathArc&>(*items[1]);
            EXPECT_NEAR(arc.radius(), c.radius, kTolerance) << what;
            EXPECT_NEAR(arc.length(), c.arcLength, kTolerance) << what;
            // The pieces join at the midpoints between the centres.
            expectNear(items[0]->end(), (centre(hexes[0]) + centre(hexes[1])) / 2.0f, what);
            expectNear(items[1]->start(), items[0]->end(), what);
            expectNear(items[1]->end(), (centre(hexes[1]) + centre(hexes[2])) / 2.0f, what);
            expectNear(items[2]->start(), items[1]->end(), what);
            expectNear(path.getEndPoint(), centre(hexes[2]), what);
            // The two straight pieces are half a spacing each and add up to one. A 60 degree turn
            // thus gives 1.1547 + 1.0472 = 2.2019, and a 120 degree turn 1.1547 + 0.6981 = 1.8528.
            EXPECT_NEAR(path.getLength(), kSpacing + c.arcLength, kTolerance) << what;
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(items[i]->index, i) << what;
        }
    }
}

TEST_F(PathTest, AFinalTargetBendsTheEndTowardsIt)
{
    const std::vector<int32_t> hexes = walk(hex(5, 5), { 0 });
    const Vec2 last = centre(hexes[1]);
    {
        // A target 60 degrees off: an arc after the destination, stopping on it near the centre.
        const int32_t target = hexAt(hexes[1])->getNeighbour(1)->getIndex();
        const Path path(hexes, target, world());
        ASSERT_EQ(path.getItems().size(), 2u);
        EXPECT_TRUE(path.getItems()[1]->isArc());
        // The facing point lies a quarter of the way from the destination to the target, 1.1547 /
        // 4 = 0.289 from the centre. The mover stops at the point of the path nearest to it.
        const Vec2 facingPoint = (last * 3.0f + centre(target)) / 4.0f;
        const PathItem* item = nullptr;
        float along = 0;
        expectNear(path.getEndPoint(), path.closestPoint(facingPoint, item, along), "60 degrees");
        // The midpoint towards the target is 0.577 from the centre, so a bound of 0.5 tells a stop
        // beside the centre from one that runs on to that midpoint.
        EXPECT_LT((path.getEndPoint() - last).length(), 0.5f);
    }
    {
        // A target 30 degrees off: no turn the path can take, so it ends half-way
        // and the mover stops where the path comes nearest the facing point.
        const int32_t target
            = hexAt(hexAt(hexes[1])->getNeighbour(0)->getIndex())->getNeighbour(1)->getIndex();
        // One step in direction 0 and one in direction 1 add up to a heading half-way between
        // them, hence 30 degrees, and the target is not a neighbour of the destination.
        const Path path(hexes, target, world());
        ASSERT_EQ(path.getItems().size(), 1u);
        const Vec2 half = (centre(hexes[0]) + last) / 2.0f;
        expectNear(path.getItems()[0]->end(), half, "30 degrees");
        expectNear(path.getEndPoint(), half, "30 degrees");
    }
    {
        // Straight back counts as straight: the line reaches the centre and the
        // mover stops a quarter of the way back towards the target.
        const Path path(hexes, hexes[0], world());
        ASSERT_EQ(path.getItems().size(), 1u);
        expectNear(path.getItems()[0]->end(), last, "straight back");
        // Here the facing point lies on the line itself, so the nearest point of the path is the
        // facing point: 0.289 short of the centre that the line reaches.
        expectNear(path.getEndPoint(), (last * 3.0f + centre(hexes[0])) / 4.0f, "straight back");
    }
    {
        // A target off the map is no target at all.
        const Path missing(hexes, 100000, world());
        // The reference is a path built with no target, so the test holds whatever shape such a
        // path has.
        const Path none(hexes, Path::kNoTarget, world());
        ASSERT_EQ(missing.getItems().size(), none.getItems().size());
        expectNear(missing.getEndPoint(), none.getEndPoint(), "missing target");
        EXPECT_FLOAT_EQ(missing.getLength(), none.getLength());
    }
}

TEST_F(PathTest, PathsOfOneHexOrThroughMissingHexesGoNowhere)
{
    // An empty path still has an end point, so a caller can ask where the mover ends up without
    // testing for emptiness first.
    const Path here({ hex(3, 3) }, Path::kNoTarget, world());
    EXPECT_TRUE(here.isEmpty());
    expectNear(here.getEndPoint(), centre(hex(3, 3)), "one hex: the mover stays");
    // One index outside the map empties the whole path, although the first hex is valid.
    const Path broken({ hex(3, 3), 100000 }, Path::kNoTarget, world());
    EXPECT_TRUE(broken.isEmpty());
    EXPECT_FLOAT_EQ(broken.getLength(), 0.0f);
}

TEST_F(PathTest, FollowersWalkAheadAndBehindPastTheEnds)
{
    const std::vector<int32_t> hexes = walk(hex(4, 5), { 0, 0 });
    const Path path(hexes, Path::kNoTarget, world());
    const Vec2 start = centre(hexes[0]);
    const Vec2 end = centre(hexes[2]);
    const Vec2 direction = (end - start) / (end - start).length();
    const PathItem* item = nullptr;
    // A value that no point of the path can have, so the check below shows that closestPoint
    // really wrote the distance.
    float along = -1;
    const Vec2 q = path.closestPoint(end, item, along);
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(along, path.getLength(), kTolerance);
    Vec2 heading;
    // The query starts at the end of the path, so the full 1.5 is covered beyond it, on the
    // straight extension of the last heading. The heading comes back through the reference.
    expectNear(path.pointAhead(item, q, heading, 1.5f), end + direction * 1.5f, "ahead past the end");
    expectNear(heading, direction, "heading ahead");
    // The path owns its items. This pointer is good for as long as the path lives.
    const PathItem* first = path.getItems().front().get();
    expectNear(path.pointBehind(first, start, heading, 0.75f), start - direction * 0.75f, "behind the start");
    expectNear(path.pointAhead(first, start, heading, 0.5f), start + direction * 0.5f, "ahead within");
    // Without arcs the next arc is the end.
    EXPECT_NEAR(path.distanceToNextArc(0.25f), path.getLength() - 0.25f, kTolerance);
    // A negative distance is a follower still short of the start. It gets the way to the start,
    // 0.5, not the way to the end, which would be 2.309 + 0.5.
    EXPECT_NEAR(path.distanceToNextArc(-0.5f), 0.5f, kTolerance);
    EXPECT_EQ(path.distanceToNextArc(path.getLength()), 0.0f);
}

TEST_F(PathTest, TheNextArcIsMeasuredFromAnywhereBeforeIt)
{
    // Direction 0 followed by 1 is a single 60 degree turn on the second hex, and the last step
    // goes straight on. The arc is therefore the second item.
    const std::vector<int32_t> hexes = walk(hex(4, 5), { 0, 1, 1 });
    const Path path(hexes, Path::kNoTarget, world());
    ASSERT_GE(path.getItems().size(), 3u);
    ASSERT_TRUE(path.getItems()[1]->isArc());
    // The starts hold the distance along the path at which an item begins. The first line ends at
    // a midpoint, so the arc starts at about 0.577.
    const float arcStart = path.getStarts()[1];
    EXPECT_NEAR(path.distanceToNextArc(0.1f), arcStart - 0.1f, kTolerance);
    // A follower already on the arc has no way left to it, so the answer is zero and not the
    // distance to some later arc.
    EXPECT_EQ(path.distanceToNextArc(arcStart + 0.1f), 0.0f);
    // On an arc, the nearest point of the whole path to a point beside it lies on the arc.
    const auto& arc = static_cast<const PathArc&>(*path.getItems()[1]);
    const Vec2 middle = arc.pointAt(arc.length() / 2.0f);
    const PathItem* item = nullptr;
    float along = 0;
    expectNear(path.closestPoint(middle, item, along), middle, "on the arc");
    EXPECT_EQ(item, &arc);
    // The distance counts from the start of the path, not of the arc: 0.577 + 1.047 / 2 = 1.101.
    EXPECT_NEAR(along, arcStart + arc.length() / 2.0f, kTolerance);
}

TEST_F(PathTest, APathBetweenTwoPointsIsOneLine)
{
    const Path path(Vec2(1, 1), Vec2(4, 5));
    ASSERT_EQ(path.getItems().size(), 1u);
    // The points differ by 3 and 4, so the line is 5 long and its half-way point, at 2.5, is (2.5,
    // 3).
    EXPECT_FLOAT_EQ(path.getLength(), 5.0f);
    expectNear(path.getEndPoint(), Vec2(4, 5), "end");
    expectNear(path.getItems()[0]->pointAt(2.5f), Vec2(2.5f, 3.0f), "half-way");
    const Path empty({}, Path::kNoTarget, world());
    const PathItem* item = nullptr;
    // An arbitrary mark: with no items, closestPoint returns the zero vector and must leave both
    // output arguments as they were.
    float along = 7.0f;
    expectNear(empty.closestPoint(Vec2(3, 3), item, along), Vec2(), "empty");
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(along, 7.0f);
}
