/*
 * Turns a list of hexes into a chain of lines and arcs and answers distance questions along it.
 * The constructor lays the pieces, then finish() gives each one its start distance and index and
 * fixes the end point. The queries build on that: closestPointBetween() yields a piece, a point on
 * it and its distance, and pointAhead() or pointBehind() walks on from there. items_ and starts_
 * run in parallel and stay empty for fewer than two hexes or a hex off the map.
 */
#include "behaviours/Path.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"

#include <cmath>
#include <limits>

namespace behaviours
{

using t2d::utils::detAtan2;
using t2d::utils::detCos;
using t2d::utils::detSin;
using t2d::utils::Vec2;

namespace
{

constexpr float kPi = 3.14159265358979323846f;
// About 5 degrees: a turn below it is followed by a straight line.
constexpr float kStraight = 0.0872665f;
constexpr float kTurnTolerance = 0.5f;
// Hex centres are 2/sqrt(3) apart.
constexpr float kHexSpacing = 1.1547005383792515f;

Vec2 onCircle(Vec2 from, float radius, float angle)
{
    return from + Vec2(detCos(angle), detSin(angle)) * radius;
}

} // namespace

Path::Path(const std::vector<int32_t>& hexes, int32_t finalTarget, const staticmodel::World& world)
{
    if (hexes.empty())
        return;
    std::vector<Vec2> centres;
    centres.reserve(hexes.size());
    for (int32_t index : hexes) {
        const staticmodel::Hex* hex = world.getHex(index);
        if (!hex)
            return;
        centres.push_back(hex->getPosition());
    }
    const staticmodel::Hex* target = finalTarget == kNoTarget ? nullptr : world.getHex(finalTarget);
    const size_t n = centres.size();
    if (n == 1) {
        // Nowhere to go: the mover stops where it is.
        endPoint_ = centres[0];
        return;
    }

    Vec2 previous = centres[0];
    Vec2 facingPoint;
    bool previousWasArc = false;
    for (size_t i = 1; i < n; ++i) {
        const Vec2 x = centres[i];
        Vec2 next;
        if (i < n - 1) {
            next = centres[i + 1];
        } else if (!target) {
            next = x + (x - previous);
            facingPoint = x;
        } else {
            next = target->getPosition();
            // finish() stops the mover at the path point nearest to this one: a quarter of the way
            // to an adjacent target (about 0.29 past x), an eighth of the way to a farther one.
            facingPoint = (next - x).length() > 1.5f ? (x * 7.0f + next) / 8.0f : (x * 3.0f + next) / 4.0f;
        }
        // Arcs run between these midpoints, so one arc's m2 is the next step's m1 and two arcs in
        // a row join.
        const Vec2 m1 = (previous + x) / 2.0f;
        const Vec2 m2 = (x + next) / 2.0f;
        const Vec2 d1 = normalisedOrZero(x - previous);
        const Vec2 d2 = normalisedOrZero(next - x);
        // Minus the sine of the turn: d1 = (1, 0) and d2 = (0.5, 0.87) give -0.87, a
        // counterclockwise turn. A repeated hex gives a zero direction, so side is 0 and the
        // straight case takes it.
        const float side = d2.x * d1.y - d2.y * d1.x;
        const float theta = angleBetween(d1, d2);
        if (std::fabs(side) < kStraight) {
            items_.push_back(std::make_unique<PathLine>(previousWasArc ? m1 : previous, x));
            previousWasArc = false;
        } else {
            if (!previousWasArc)
                items_.push_back(std::make_unique<PathLine>(previous, m1));
            const float heading = detAtan2(d1.y, d1.x);
            const bool counterClockwise = side < 0.0f;
            previousWasArc = false;
            if (std::fabs(theta - kPi / 3.0f) < kTurnTolerance) {
                // Round the inner neighbouring hex.
                const float k = counterClockwise ? kPi / 3.0f : -kPi / 3.0f;
                // With neighbouring hexes the centre lies 1 from both midpoints, so this 60 degree
                // arc is about 1.05 long.
                items_.push_back(std::make_unique<PathArc>(
                    m1, m2, onCircle(previous, kHexSpacing, heading + k), counterClockwise));
                previousWasArc = true;
            } else if (std::fabs(theta - 2.0f * kPi / 3.0f) < kTurnTolerance) {
                // Round the corner the three hexes share.
                const float k = counterClockwise ? kPi / 6.0f : -kPi / 6.0f;
                // Two thirds is the distance from a hex centre to its corner; the radius comes to
                // 1/3 and the 120 degree arc to about 0.7.
                items_.push_back(std::make_unique<PathArc>(
                    m1, m2, onCircle(previous, 2.0f / 3.0f, heading + k), counterClockwise));
                previousWasArc = true;
            }
        }
        previous = x;
    }
    finish(facingPoint);
}

Path::Path(Vec2 from, Vec2 to)
{
    items_.push_back(std::make_unique<PathLine>(from, to));
    starts_.push_back(0.0f);
    length_ = (from - to).length();
    endPoint_ = to;
}

void Path::finish(Vec2 finalPoint)
{
    starts_.clear();
    length_ = 0.0f;
    for (size_t i = 0; i < items_.size(); ++i) {
        starts_.push_back(length_);
        length_ += items_[i]->length();
        items_[i]->index = static_cast<uint32_t>(i);
    }
    const PathItem* item = nullptr;
    float distance = 0.0f;
    // The end point can lie before the end of the last arc, so length_ may reach beyond it.
    endPoint_ = closestPoint(finalPoint, item, distance);
}

Vec2 Path::closestPoint(Vec2 p, const PathItem*& item, float& distance) const
{
    return closestPointBetween(
        p, item, distance, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
}

Vec2 Path::closestPointBetween(Vec2 p, const PathItem*& item, float& distance, float from, float to) const
{
    Vec2 best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < items_.size(); ++i) {
        const PathItem& candidate = *items_[i];
        const float begins = starts_[i];
        // The window picks whole items, not points: with an item from 0 to 3 and a window from 2.5
        // to 5.5, the result may still lie at 1.
        if (!(begins < to && begins + candidate.length() > from))
            continue;
        const Vec2 q = candidate.closestPoint(p);
        const float away = (q - p).length();
        if (away < bestDistance) {
            bestDistance = away;
            best = q;
            item = &candidate;
            distance = begins + candidate.distanceFromStart(q);
        }
    }
    return best;
}

Vec2 Path::pointAhead(const PathItem* item, Vec2 q, Vec2& direction, float d) const
{
    if (items_.empty())
        return Vec2();
    size_t i = item ? item->index : 0;
    for (; i < items_.size(); ++i) {
        const float remaining = items_[i]->distanceToEnd(q);
        // With items of length 2 and 1, q at 1.5 and d = 2, the first item uses up 0.5, the second
        // 1, and the last 0.5 goes straight on.
        if (d > remaining) {
            d -= remaining;
            q = items_[i]->end();
            continue;
        }
        return items_[i]->advance(q, direction, d);
    }
    items_.back()->advance(q, direction, 0.0f);
    return q + direction * d;
}

Vec2 Path::pointBehind(const PathItem* item, Vec2 q, Vec2& direction, float d) const
{
    if (items_.empty())
        return Vec2();
    // i is one above the item's index, so the unsigned count can stop at 0; without an item the
    // walk starts from the last one.
    size_t i = item ? item->index + 1 : items_.size();
    for (; i > 0; --i) {
        const PathItem& current = *items_[i - 1];
        const float behind = current.distanceFromStart(q);
        if (d > behind) {
            d -= behind;
            q = current.start();
            continue;
        }
        return current.advance(q, direction, -d);
    }
    // Advancing by 0 only fetches the direction of travel, which still points forwards, hence the
    // minus below.
    items_.front()->advance(q, direction, 0.0f);
    return q - direction * d;
}

float Path::distanceToNextArc(float x) const
{
    if (x < 0.0f)
        return -x;
    if (x >= length_)
        return 0.0f;
    for (size_t i = 0; i < items_.size(); ++i) {
        const float begins = starts_[i];
        if (x >= begins + items_[i]->length())
            continue;
        if (x >= begins && items_[i]->isArc())
            return 0.0f;
        for (size_t j = i + 1; j < items_.size(); ++j)
            if (items_[j]->isArc())
                return starts_[j] - x;
        break;
    }
    return length_ - x;
}

} // namespace behaviours
