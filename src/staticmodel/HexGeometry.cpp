/*
 * Converts between 2-D vectors and the six hex directions or corners, and supplies the line and
 * angle helpers around them. Both vector lookups share one path: the angle from +y is scaled so
 * that a sector is one unit, then rounded and wrapped into 0 to 5. Trigonometry goes through the
 * deterministic functions, and the functions keep no state.
 */
#include "staticmodel/HexGeometry.h"

#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace staticmodel
{

namespace
{

constexpr double HEX_PI = std::numbers::pi;

// The angle of a vector measured from +y towards +x. The single-precision arc
// tangent and the double-precision sum decide which side of a sector boundary a
// vector falls on, so every machine must round here the same way: hence the
// deterministic arc tangent.
float angleFromPlusY(const t2d::utils::Vec2& v)
{
    // Negating y makes the angle grow from +y towards +x: (1, 0) gives an arc of 0 and so a
    // quarter turn.
    float arc = t2d::utils::detAtan2(-v.y, v.x);
    return static_cast<float>(static_cast<double>(arc) + HEX_PI / 2.0);
}

int wrapDirection(float sector)
{
    // Converting NaN or infinity to int is undefined, so such input becomes direction 0.
    if (!std::isfinite(sector))
        return 0;
    // nearbyint rounds ties to even in the default rounding mode.
    int direction = static_cast<int>(std::nearbyint(sector));
    // The arc tangent's range keeps sectors at about -2 or above, so adding six once is enough: -2
    // becomes 4.
    if (direction < 0)
        direction += DIRECTION_COUNT;
    if (direction >= DIRECTION_COUNT)
        direction %= DIRECTION_COUNT;
    return direction;
}

} // namespace

int facingFromVector(const t2d::utils::Vec2& v)
{
    float theta = angleFromPlusY(v);
    // Direction centres lie half a sector past the corners, hence the 0.5: (1, 0) gives 1.5 - 0.5
    // = 1.
    return wrapDirection(static_cast<float>(static_cast<double>(theta) / (2.0 * HEX_PI) * 6.0 - 0.5));
}

int sideFromVector(const t2d::utils::Vec2& v)
{
    float theta = angleFromPlusY(v);
    return wrapDirection(static_cast<float>(static_cast<double>(theta) / (2.0 * HEX_PI) * 6.0));
}

t2d::utils::Vec2 vectorFromFacing(int facing)
{
    float quotient = (static_cast<float>(-facing) - 0.5f) / 6.0f;
    // Undoes the half-sector shift and measures from +x again: facing 1 gives -0.25 turns plus a
    // quarter turn, so angle 0 and the vector (1, 0).
    float angle = static_cast<float>(static_cast<double>(quotient) * 2.0 * HEX_PI + HEX_PI / 2.0);
    return { t2d::utils::detCos(angle), t2d::utils::detSin(angle) };
}

t2d::utils::Vec2 vectorFromAngle(float radians)
{
    return { t2d::utils::detCos(radians), t2d::utils::detSin(radians) };
}

float distanceFromLine(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b, const t2d::utils::Vec2& p)
{
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // The cross product is a parallelogram's area, and dividing by its base leaves the height. The
    // points a and b must differ, or this is 0 / 0.
    return std::fabs(cross) / (b - a).length();
}

t2d::utils::Vec2 normalised(t2d::utils::Vec2 v)
{
    const float length = v.length();
    // A zero vector comes back unchanged instead of turning into NaN.
    if (length == 1.0f || length < 2e-37f)
        return v;
    return { v.x / length, v.y / length };
}

float angleBetween(const t2d::utils::Vec2& u, const t2d::utils::Vec2& v)
{
    // Rounding can push the product of two unit vectors just past 1, where acos has no result.
    return t2d::utils::detAcos(std::clamp(u.dot(v), -1.0f, 1.0f));
}

int orientation(const t2d::utils::Vec2& p, const t2d::utils::Vec2& q, const t2d::utils::Vec2& r)
{
    // Twice the signed area of the triangle, so the tolerance below bounds an area, not a distance
    // from the line.
    float value = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    if (std::fabs(value) <= 1.1920929e-7f)
        return 2;
    return value >= 0.0f ? 1 : 0;
}

bool equalVec2(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b)
{
    // Exact comparison without tolerance; a NaN component makes even identical vectors unequal.
    return a.x == b.x && a.y == b.y;
}

bool equalVec3(const t2d::utils::Vec3& a, const t2d::utils::Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

t2d::utils::Vec2 lineIntersection(const t2d::utils::Vec2& a1, const t2d::utils::Vec2& a2,
    const t2d::utils::Vec2& b1, const t2d::utils::Vec2& b2)
{
    float d = (a1.x - a2.x) * (b1.y - b2.y) - (a1.y - a2.y) * (b1.x - b2.x);
    // The lines are unbounded, so the result may lie outside both point pairs. A real crossing at
    // the origin looks the same as this parallel result.
    if (d == 0.0f)
        return { 0.0f, 0.0f };
    float m = a1.x * a2.y - a1.y * a2.x;
    float n = b1.x * b2.y - b1.y * b2.x;
    return { (m * (b1.x - b2.x) - (a1.x - a2.x) * n) / d, (m * (b1.y - b2.y) - (a1.y - a2.y) * n) / d };
}

} // namespace staticmodel
