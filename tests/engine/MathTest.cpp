/*
 * Checks the matrix, rectangle and colour types against results that can be worked out by hand.
 * Transforms are judged mostly by where they send a few points, within a small tolerance, because
 * sines and cosines of fractions of pi are not exact in float. Colour conversions are compared
 * exactly, so their rounding and clamping are fixed here too.
 */
#include "engine/Math.h"
#include "engine/Types.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace engine;

namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component, so it suits the small coordinates used
// here.
void expectNearMath(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Mat4, RotationsTurnCounterClockwiseAboutTheirAxis)
{
    expectNearMath(Mat4::createRotationZ(kPi / 2).transformPoint(Vec3(1, 0, 0)), Vec3(0, 1, 0));
    expectNearMath(Mat4::createRotationX(kPi / 2).transformPoint(Vec3(0, 1, 0)), Vec3(0, 0, 1));
    Mat4 m;
    // Half a turn about z flips the signs of x and y and leaves z alone.
    m.rotateZ(kPi);
    expectNearMath(m.transformPoint(Vec3(2, 3, 4)), Vec3(-2, -3, 4));
}

TEST(Mat4, InPlaceOperationsApplyTheLastOneFirst)
{
    // translate(a) * scale(1, k, 1) * rotateZ(t) * translate(-a): the transform about an
    // anchor that drawing code builds by hand.
    const Vec2 a(10, 20);
    const float k = 0.5f;
    const float t = kPi / 2;
    // A point meets these calls from the last to the first. (11, 20) moves to (1, 0), turns to (0,
    // 1), shrinks to (0, 0.5) and moves back to (10, 20.5).
    Mat4 m;
    m.translate(a.x, a.y, 0);
    m.scale(1, k, 1);
    m.rotateZ(t);
    m.translate(-a.x, -a.y, 0);
    expectNearMath(m.transformPoint(Vec3(a, 0)), Vec3(a, 0));
    // (1, 0) from the anchor turns to (0, 1), then is squashed to (0, k).
    expectNearMath(m.transformPoint(Vec3(a.x + 1, a.y, 0)), Vec3(a.x, a.y + k, 0));
}

TEST(Mat4, InverseUndoesATransformAndRefusesASingularOne)
{
    Mat4 m = Mat4::createTranslation(5, -3, 7);
    m.rotateZ(0.3f);
    m.rotateX(1.1f);
    m.scale(2, 0.5f, 3);
    Mat4 product = m * m.getInversed();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product.m[i], Mat4::IDENTITY.m[i], 1e-5f) << i;
    const Vec3 p(1, 2, 3);
    expectNearMath(m.getInversed().transformPoint(m.transformPoint(p)), p);

    // A scale of zero on y flattens all points onto a plane, so no inverse exists.
    Mat4 singular = Mat4::createScale(1, 0, 1);
    // The copy is taken before the attempt, to show that a failed inverse leaves the matrix as it
    // was.
    Mat4 copy = singular;
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, copy);
}

TEST(Mat4, OrthographicProjectionMapsTheBoxOntoTheUnitCube)
{
    Mat4 p = Mat4::createOrthographicOffCenter(-100, 100, -50, 50, -1024, 1024);
    expectNearMath(p.transformPoint(Vec3(100, 50, 0)), Vec3(1, 1, 0));
    expectNearMath(p.transformPoint(Vec3(-100, -50, 0)), Vec3(-1, -1, 0));
    // The view looks along negative z, so z = 1024 lies at the near distance of -1024 and maps to
    // -1.
    expectNearMath(p.transformPoint(Vec3(0, 0, 1024)), Vec3(0, 0, -1));
}

TEST(Rect, ContainsItsEdgesAndBoundsItsTransformedCorners)
{
    Rect r(0, 0, 10, 20);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
    EXPECT_TRUE(r.containsPoint(Vec2(0, 0)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.01f, 5)));
    // A quarter turn sends (x, y) to (-y, x). The far corner (10, 20) becomes (-20, 10), so the
    // box spans -20 to 0 across and 0 to 10 up.
    Rect turned = transformRect(r, Mat4::createRotationZ(kPi / 2));
    EXPECT_NEAR(turned.getMinX(), -20, 1e-4f);
    EXPECT_NEAR(turned.getMaxX(), 0, 1e-4f);
    EXPECT_NEAR(turned.getMinY(), 0, 1e-4f);
    EXPECT_NEAR(turned.getMaxY(), 10, 1e-4f);
}

TEST(Colors, ConvertBetweenBytesAndFloats)
{
    // 0.125 * 255 is 31.875, and the fraction is cut off: rounding would give 32.
    EXPECT_EQ(Color4B(Color4F(0, 0, 0, 0.125f)), Color4B(0, 0, 0, 31));
    // Values outside 0 to 1 are clamped before they become bytes, so 2 gives 255 and -1 gives 0
    // instead of wrapping round.
    EXPECT_EQ(Color4B(Color4F(2.0f, -1.0f, 1.0f, 1.0f)), Color4B(255, 0, 255, 255));
    EXPECT_EQ(Color4F(Color4B(255, 0, 51, 255)), Color4F(1.0f, 0.0f, 0.2f, 1.0f));
}
