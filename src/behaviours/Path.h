// A smooth path for a mover: lines and arcs built from the hexes of a move (or
// one straight line between two points), with the point where the mover stops.
// Built once and owned by the mover's path-move record; the queries allocate nothing.
#pragma once

#include "behaviours/PathItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace staticmodel
{
class World;
}

namespace behaviours
{

class Path
{
public:
    static constexpr int32_t kNoTarget = -1;

    // hexes: in travel order, the first the mover's own. With a final target the
    // path bends towards it beyond the last hex, so the mover stops there already
    // turned to it. A final target off the map counts as none; a hex off the map
    // leaves the path empty.
    Path(const std::vector<int32_t>& hexes, int32_t finalTarget, const staticmodel::World& world);
    // One straight line.
    Path(t2d::utils::Vec2 from, t2d::utils::Vec2 to);
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    t2d::utils::Vec2 getEndPoint() const { return endPoint_; }
    float getLength() const { return length_; }
    const std::vector<std::unique_ptr<PathItem>>& getItems() const { return items_; }
    // Where along the path each item starts.
    const std::vector<float>& getStarts() const { return starts_; }
    bool isEmpty() const { return items_.empty(); }

    // The nearest point of the path to p, the item it lies on and its distance
    // along the path; (0, 0) with the outputs untouched for an empty path.
    t2d::utils::Vec2 closestPoint(t2d::utils::Vec2 p, const PathItem*& item, float& distance) const;
    // The same among the items whose span overlaps the open interval (from, to).
    t2d::utils::Vec2 closestPointBetween(
        t2d::utils::Vec2 p, const PathItem*& item, float& distance, float from, float to) const;
    // From q on the item, d along the path; straight on past its end.
    t2d::utils::Vec2 pointAhead(
        const PathItem* item, t2d::utils::Vec2 q, t2d::utils::Vec2& direction, float d) const;
    // From q on the item, d back along the path; straight back past its start.
    t2d::utils::Vec2 pointBehind(
        const PathItem* item, t2d::utils::Vec2 q, t2d::utils::Vec2& direction, float d) const;
    // From the distance x along the path to the start of the next arc (0 on an
    // arc), or to the end when no arc follows.
    float distanceToNextArc(float x) const;

private:
    void finish(t2d::utils::Vec2 finalPoint);

    std::vector<std::unique_ptr<PathItem>> items_;
    std::vector<float> starts_;
    t2d::utils::Vec2 endPoint_;
    float length_ = 0.0f;
};

} // namespace behaviours
