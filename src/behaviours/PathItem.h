// The pieces of a smooth path through hexes: straight lines and circular arcs,
// in two-dimensional map units. A follower asks each piece for its nearest
// point, its distances along the piece and the point some way further on.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>

namespace behaviours
{

class PathItem
{
public:
    virtual ~PathItem() = default;
    PathItem(const PathItem&) = delete;
    PathItem& operator=(const PathItem&) = delete;

    virtual t2d::utils::Vec2 start() const = 0;
    virtual t2d::utils::Vec2 end() const = 0;
    virtual float length() const = 0;
    virtual t2d::utils::Vec2 closestPoint(t2d::utils::Vec2 p) const = 0;
    // Along the piece from its start to p, p being on the piece.
    virtual float distanceFromStart(t2d::utils::Vec2 p) const = 0;
    virtual float distanceToEnd(t2d::utils::Vec2 p) const = 0;
    // The point d further along from p (backwards for a negative d), not held to
    // the piece's ends; direction receives the unit direction of travel there.
    virtual t2d::utils::Vec2 advance(t2d::utils::Vec2 p, t2d::utils::Vec2& direction, float d) const = 0;
    virtual t2d::utils::Vec2 pointAt(float d) const = 0;

    bool isArc() const { return arc_; }
    // Position within its path, set when the path is finished.
    uint32_t index = 0;

protected:
    explicit PathItem(bool arc)
        : arc_(arc)
    {
    }

private:
    bool arc_;
};

class PathLine : public PathItem
{
public:
    PathLine(t2d::utils::Vec2 from, t2d::utils::Vec2 to);

    t2d::utils::Vec2 start() const override { return start_; }
    t2d::utils::Vec2 end() const override { return end_; }
    float length() const override { return length_; }
    t2d::utils::Vec2 closestPoint(t2d::utils::Vec2 p) const override;
    float distanceFromStart(t2d::utils::Vec2 p) const override;
    float distanceToEnd(t2d::utils::Vec2 p) const override;
    t2d::utils::Vec2 advance(t2d::utils::Vec2 p, t2d::utils::Vec2& direction, float d) const override;
    t2d::utils::Vec2 pointAt(float d) const override;

private:
    t2d::utils::Vec2 start_;
    t2d::utils::Vec2 end_;
    float length_;
};

// At most half a circle, from start to end around the centre.
class PathArc : public PathItem
{
public:
    PathArc(t2d::utils::Vec2 from, t2d::utils::Vec2 to, t2d::utils::Vec2 centre, bool counterClockwise);

    t2d::utils::Vec2 start() const override { return start_; }
    t2d::utils::Vec2 end() const override { return end_; }
    float length() const override { return length_; }
    t2d::utils::Vec2 closestPoint(t2d::utils::Vec2 p) const override;
    float distanceFromStart(t2d::utils::Vec2 p) const override;
    float distanceToEnd(t2d::utils::Vec2 p) const override;
    t2d::utils::Vec2 advance(t2d::utils::Vec2 p, t2d::utils::Vec2& direction, float d) const override;
    t2d::utils::Vec2 pointAt(float d) const override;

    t2d::utils::Vec2 centre() const { return centre_; }
    float radius() const { return radius_; }
    bool isCounterClockwise() const { return counterClockwise_; }

private:
    t2d::utils::Vec2 start_;
    t2d::utils::Vec2 end_;
    t2d::utils::Vec2 centre_;
    bool counterClockwise_;
    float radius_;
    float length_;
};

// The unit vector of v; v itself when it has no length.
t2d::utils::Vec2 normalisedOrZero(t2d::utils::Vec2 v);
// The angle between two unit vectors, 0 to pi.
float angleBetween(t2d::utils::Vec2 a, t2d::utils::Vec2 b);

} // namespace behaviours
