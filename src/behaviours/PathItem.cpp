/*
 * Holds the geometry of the two path pieces, a line and a circular arc, which Path chains
 * together. Both measure distances from a point taken to lie on them, so a caller first gets one
 * from closestPoint(). advance() then moves that point and reports the direction of travel.
 */
#include "behaviours/PathItem.h"

#include "t2d/utils/DeterministicMath.h"

#include <algorithm>
#include <cmath>

namespace behaviours
{

using t2d::utils::detAcos;
using t2d::utils::detAtan2;
using t2d::utils::detCos;
using t2d::utils::detSin;
using t2d::utils::Vec2;

namespace
{
constexpr float kTangentTurn = 1.5707963267948966f;
}

Vec2 normalisedOrZero(Vec2 v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

// Expects unit vectors and gives 0 to pi without a sign. Rounding can push the dot product just
// past 1, where the arc cosine has no value, hence the clamp. A zero vector gives a quarter turn.
float angleBetween(Vec2 a, Vec2 b)
{
    return detAcos(std::clamp(a.dot(b), -1.0f, 1.0f));
}

PathLine::PathLine(Vec2 from, Vec2 to)
    : PathItem(false)
    , start_(from)
    , end_(to)
    , length_((to - from).length())
{
}

Vec2 PathLine::closestPoint(Vec2 p) const
{
    const Vec2 span = end_ - start_;
    const float squared = span.dot(span);
    if (squared <= 0.0f)
        return start_;
    // For a line from (0, 0) to (4, 0) and p = (1, 3), t is 4 / 16 = 0.25, which gives (1, 0).
    const float t = std::clamp((p - start_).dot(span) / squared, 0.0f, 1.0f);
    return start_ + span * t;
}

float PathLine::distanceFromStart(Vec2 p) const
{
    return (p - start_).length();
}

float PathLine::distanceToEnd(Vec2 p) const
{
    return (end_ - p).length();
}

// Does not stop at the ends; a negative d goes back while direction still points to the end.
Vec2 PathLine::advance(Vec2 p, Vec2& direction, float d) const
{
    direction = normalisedOrZero(end_ - start_);
    return p + direction * d;
}

Vec2 PathLine::pointAt(float d) const
{
    if (length_ <= 0.0f)
        return start_;
    const float t = d / length_;
    return start_ * (1.0f - t) + end_ * t;
}

// length_ is computed from radius_, so radius_ must be declared first. The angle is the smaller
// one, so an arc may span at most half a circle.
PathArc::PathArc(Vec2 from, Vec2 to, Vec2 centre, bool counterClockwise)
    : PathItem(true)
    , start_(from)
    , end_(to)
    , centre_(centre)
    , counterClockwise_(counterClockwise)
    , radius_((to - centre).length())
    , length_(radius_ * angleBetween(normalisedOrZero(from - centre), normalisedOrZero(to - centre)))
{
}

Vec2 PathArc::closestPoint(Vec2 p) const
{
    const Vec2 offset = p - centre_;
    const float distance = offset.length();
    // The centre is as near to every point of the arc: take its start.
    const Vec2 q = distance > 0.0f ? centre_ + offset * (radius_ / distance) : start_;
    const Vec2 a = counterClockwise_ ? start_ : end_;
    const Vec2 b = counterClockwise_ ? end_ : start_;
    const Vec2 chord = a - b;
    const Vec2 normal(chord.y, -chord.x);
    // Seen counterclockwise the arc runs from a to b, and the chord cuts it from the rest of the
    // circle. A q beyond the chord is off the arc, so the nearer end is taken.
    if (normal.dot(q - b) <= 0.0f)
        return q;
    return (b - p).length() < (a - p).length() ? b : a;
}

float PathArc::distanceFromStart(Vec2 p) const
{
    return radius_ * angleBetween(normalisedOrZero(start_ - centre_), normalisedOrZero(p - centre_));
}

float PathArc::distanceToEnd(Vec2 p) const
{
    return radius_ * angleBetween(normalisedOrZero(p - centre_), normalisedOrZero(end_ - centre_));
}

Vec2 PathArc::advance(Vec2 p, Vec2& direction, float d) const
{
    if (radius_ <= 0.0f) {
        direction = Vec2();
        return p;
    }
    const float turn = d / radius_;
    // On a counterclockwise arc of radius 1 around (0, 0), going pi / 2 from (1, 0) leads to (0,
    // 1) with direction (-1, 0).
    const float alpha = detAtan2(p.y - centre_.y, p.x - centre_.x) + (counterClockwise_ ? turn : -turn);
    const float tangent = alpha + (counterClockwise_ ? kTangentTurn : -kTangentTurn);
    direction = Vec2(detCos(tangent), detSin(tangent));
    return centre_ + Vec2(detCos(alpha), detSin(alpha)) * radius_;
}

Vec2 PathArc::pointAt(float d) const
{
    Vec2 direction;
    return advance(start_, direction, d);
}

} // namespace behaviours
