/*
 * Keeps the table of hex centres that line-of-sight walks on one thread share, and falls back to
 * the grid for indices outside it.
 */
#include "gamerules/LineOfSightGeometry.h"

#include "staticmodel/HexGrid.h"

namespace gamerules
{

namespace
{

// A hex's centre depends only on its index and the grid's width.
struct CentreTable {
    int32_t columns = 0;
    std::vector<t2d::utils::Vec2> centres;
};

const std::vector<t2d::utils::Vec2>& centresFor(const staticmodel::HexGrid& grid, int32_t hexCount)
{
    thread_local CentreTable table;
    const size_t count = hexCount > 0 ? static_cast<size_t>(hexCount) : 0;
    // The table is refilled for another width or for more hexes. After 100 hexes, a question for
    // 60 at the same width keeps all 100 entries, since an entry depends on index and width alone.
    if (table.columns != grid.getColumns() || table.centres.size() < count) {
        table.columns = grid.getColumns();
        table.centres.resize(count);
        for (size_t i = 0; i < count; ++i)
            table.centres[i] = grid.getHexCentreByIndex(static_cast<int32_t>(i));
    }
    return table.centres;
}

} // namespace

LineOfSightCentres::LineOfSightCentres(const staticmodel::HexGrid& grid, int32_t hexCount)
    : grid_(grid)
    , table_(centresFor(grid, hexCount))
{
}

t2d::utils::Vec2 LineOfSightCentres::offTable(int32_t index) const
{
    return grid_.getHexCentreByIndex(index);
}

} // namespace gamerules
