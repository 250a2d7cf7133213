// The direction and vector helpers: facings of the six neighbour directions and
// back, the sector boundaries that single-precision rounding decides, mask bits,
// orientation and line intersection.
#include "staticmodel/HexGeometry.h"
#include "engine/Math.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace staticmodel;
using engine::Vec2;

TEST(HexGeometry, FacingsOfTheDirectionsAndBack)
{
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        EXPECT_EQ(facingFromVector(kDirectionOffsets[static_cast<size_t>(d)]), d) << d;
        EXPECT_EQ(facingFromVector(vectorFromFacing(d)), d) << d;
        EXPECT_EQ(sideFromVector(kCornerOffsets[static_cast<size_t>(d)]), d) << d;
        EXPECT_NEAR(vectorFromFacing(d).length(), 1.0f, 1e-6f) << d;
    }
    EXPECT_FLOAT_EQ(vectorFromFacing(0).x, 0.5f);
    EXPECT_FLOAT_EQ(vectorFromFacing(0).y, 0.8660254f);
    EXPECT_FLOAT_EQ(vectorFromFacing(1).x, 1.0f);
    EXPECT_NEAR(vectorFromFacing(1).y, 0.0f, 1e-7f);
}

TEST(HexGeometry, SectorBoundariesFollowSinglePrecisionRounding)
{
    struct Case {
        Vec2 v;
        int facing;
        int side;
    };
    // (0, 1) lies on the boundary of sectors 5 and 0 and rounds to 5; (0, -1) and
    // (1, 0) sit on exact halves that round to even.
    for (const Case& c : { Case { { 0.0f, 1.0f }, 5, 0 }, Case { { 0.0f, -1.0f }, 2, 3 },
             Case { { 1.0f, 0.0f }, 1, 2 }, Case { { -1.0f, 0.0f }, 4, 4 }, Case { { 0.0f, 0.0f }, 1, 2 } }) {
        EXPECT_EQ(facingFromVector(c.v), c.facing) << c.v.x << "," << c.v.y;
        EXPECT_EQ(sideFromVector(c.v), c.side) << c.v.x << "," << c.v.y;
    }
    EXPECT_EQ(facingFromVector({ NAN, 1.0f }), 0);
}

TEST(HexGeometry, MaskBitsAndOppositeDirections)
{
    const uint32_t bits[] = { 4, 8, 16, 32, 1, 2 };
    const int opposite[] = { 3, 4, 5, 0, 1, 2 };
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        EXPECT_EQ(directionMaskBit(d), bits[d]) << d;
        EXPECT_EQ(oppositeDirection(d), opposite[d]) << d;
        // Neighbour d lies across the edge between corners d and d + 1.
        Vec2 edge
            = (kCornerOffsets[static_cast<size_t>(d)] + kCornerOffsets[static_cast<size_t>((d + 1) % 6)])
            * 0.5f;
        EXPECT_NEAR(edge.x * 2.0f, kDirectionOffsets[static_cast<size_t>(d)].x, 1e-6f) << d;
        EXPECT_NEAR(edge.y * 2.0f, kDirectionOffsets[static_cast<size_t>(d)].y, 1e-6f) << d;
    }
}

TEST(HexGeometry, OrientationIntersectionDistanceAndAngle)
{
    EXPECT_EQ(orientation({ 0, 0 }, { 1, 1 }, { 2, 2 }), 2);
    EXPECT_EQ(orientation({ 0, 0 }, { 1, 0 }, { 0, 1 }), 1);
    EXPECT_EQ(orientation({ 0, 0 }, { 0, 1 }, { 1, 0 }), 0);

    EXPECT_TRUE(equalVec2(lineIntersection({ 0, 0 }, { 1, 1 }, { 0, 1 }, { 1, 2 }), { 0, 0 }));
    Vec2 crossing = lineIntersection({ 0, 0 }, { 2, 2 }, { 0, 2 }, { 2, 0 });
    EXPECT_FLOAT_EQ(crossing.x, 1.0f);
    EXPECT_FLOAT_EQ(crossing.y, 1.0f);

    EXPECT_FLOAT_EQ(distanceFromLine({ 0, 0 }, { 4, 0 }, { 1, -3 }), 3.0f);
    EXPECT_FLOAT_EQ(angleBetween({ 1, 0 }, { 0, 1 }), std::numbers::pi_v<float> / 2);
    // Not normalised: the dot product is clamped before the arc cosine.
    EXPECT_FLOAT_EQ(angleBetween({ 2, 0 }, { 3, 0 }), 0.0f);
    EXPECT_FLOAT_EQ(angleBetween({ -2, 0 }, { 3, 0 }), std::numbers::pi_v<float>);

    EXPECT_TRUE(equalVec3({ 1, 2, 3 }, { 1, 2, 3 }));
    EXPECT_FALSE(equalVec3({ 1, 2, 3 }, { 1, 2, 3.0001f }));
    EXPECT_FLOAT_EQ(vectorFromAngle(0.0f).x, 1.0f);
}
