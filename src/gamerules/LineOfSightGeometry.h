// Geometry the line-of-sight walk asks for at every step, kept cheap: hex
// centres from a table per grid width instead of the grid's division and
// floor, and the side-of-line test inlined. Both give exactly the bits of the
// grid's own functions, so no answer depends on which one is used.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace staticmodel
{
class HexGrid;
}

namespace gamerules
{

// The centres of a grid's hexes, valid until a grid of another width or with
// more hexes asks on the same thread: take one per question, never keep it.
class LineOfSightCentres
{
public:
    LineOfSightCentres(const staticmodel::HexGrid& grid, int32_t hexCount);

    t2d::utils::Vec2 operator()(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < table_.size() ? table_[static_cast<size_t>(index)]
                                                                        : offTable(index);
    }

private:
    t2d::utils::Vec2 offTable(int32_t index) const;

    const staticmodel::HexGrid& grid_;
    const std::vector<t2d::utils::Vec2>& table_;
};

// 1 when r lies left of the line from p to q, 0 right of it, 2 on it (within
// single-precision epsilon): the same arithmetic as staticmodel::orientation.
inline int sideOfLine(const t2d::utils::Vec2& p, const t2d::utils::Vec2& q, const t2d::utils::Vec2& r)
{
    const float value = (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
    if (std::fabs(value) <= 1.1920929e-7f)
        return 2;
    return value >= 0.0f ? 1 : 0;
}

} // namespace gamerules
