#include "staticmodel/BorderHexes.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"

#include <algorithm>
#include <climits>

namespace staticmodel
{

BorderHexes::BorderHexes(const HexGrid& grid, const std::vector<Hex>& hexes)
    : grid_(&grid)
{
    const int32_t columns = grid.getColumns();
    const int32_t rows = grid.getRows();
    const float sideX0 = HexGrid::getHexCentre(0, 0).x;
    const float sideX1 = HexGrid::getHexCentre(0, 1).x;
    const float lastX0 = HexGrid::getHexCentre(columns - 1, 0).x;
    const float lastX1 = HexGrid::getHexCentre(columns - 1, 1).x;

    float y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    for (int32_t i = -1; i <= rows; ++i, y += 1.0f)
        left_.push_back(makeBorderHex(grid, hexes, { ((i & 1) ? sideX1 : sideX0) - HEX_WIDTH, y }));
    y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    for (int32_t i = -1; i <= rows; ++i, y += 1.0f)
        right_.push_back(makeBorderHex(grid, hexes, { ((i & 1) ? lastX1 : lastX0) + HEX_WIDTH, y }));

    // The rows start half a column out, on the side their parity puts them.
    y = HexGrid::getHexCentre(0, rows - 1).y + 1.0f;
    float x = HexGrid::getHexCentre(0, rows - 2).x - HEX_WIDTH;
    for (int32_t i = -1; i <= columns; ++i, x += HEX_WIDTH)
        top_.push_back(makeBorderHex(grid, hexes, { x, y }));
    const size_t lastOfColumn = left_.size() - 1;
    const size_t lastOfRow = top_.size() - 1;
    dropCornerTwin(top_, 0, left_, lastOfColumn);
    dropCornerTwin(top_, lastOfRow, right_, lastOfColumn);
    dropCornerTwin(top_, lastOfRow - 1, right_, lastOfColumn);

    y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    x = HexGrid::getHexCentre(0, 1).x - HEX_WIDTH;
    for (int32_t i = -1; i <= columns; ++i, x += HEX_WIDTH)
        bottom_.push_back(makeBorderHex(grid, hexes, { x, y }));
    dropCornerTwin(bottom_, 0, left_, 0);
    dropCornerTwin(bottom_, lastOfRow, right_, 0);
    dropCornerTwin(bottom_, lastOfRow - 1, right_, 0);

    for (Line* line : { &top_, &bottom_, &left_, &right_ })
        for (std::optional<BorderHex>& border : *line)
            if (border)
                computeEdgeMask(hexes, *border);
}

const BorderHex* BorderHexes::entry(const Line& line, int32_t position)
{
    // Entry 0 is position -1.
    int64_t index = static_cast<int64_t>(position) + 1;
    if (index < 0 || index >= static_cast<int64_t>(line.size()) || !line[static_cast<size_t>(index)])
        return nullptr;
    return &*line[static_cast<size_t>(index)];
}

std::optional<BorderHex> BorderHexes::makeBorderHex(
    const HexGrid& grid, const std::vector<Hex>& hexes, const engine::Vec2& position)
{
    int32_t elevation = INT32_MIN;
    bool onMap = false;
    bool allBlocked = true;
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        int32_t index = grid.getNeighbourHexIndexAt(d, position.x, position.y);
        if (index < 0 || static_cast<size_t>(index) >= hexes.size())
            continue;
        const Hex& hex = hexes[static_cast<size_t>(index)];
        onMap = true;
        elevation = std::max(elevation, hex.getElevation());
        if (hex.getTerrainIndex() != static_cast<int32_t>(HexTerrainType::Blocked))
            allBlocked = false;
    }
    if (!onMap || allBlocked)
        return std::nullopt;
    return BorderHex { position, elevation, 0 };
}

void BorderHexes::dropCornerTwin(Line& row, size_t rowIndex, const Line& column, size_t columnIndex)
{
    if (rowIndex >= row.size() || columnIndex >= column.size())
        return;
    std::optional<BorderHex>& entry = row[rowIndex];
    const std::optional<BorderHex>& twin = column[columnIndex];
    if (entry && twin && entry->position.distance(twin->position) < 0.1f)
        entry.reset();
}

void BorderHexes::computeEdgeMask(const std::vector<Hex>& hexes, BorderHex& border) const
{
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        engine::Vec2 stepped = border.position;
        HexGrid::stepPoint(stepped, d);
        int32_t index = grid_->getHexIndexAt(stepped);
        bool notLower;
        if (index >= 0 && static_cast<size_t>(index) < hexes.size()) {
            notLower = hexes[static_cast<size_t>(index)].getElevation() >= border.elevation;
        } else {
            const BorderHex* beyond = at(stepped);
            notLower = !beyond || beyond->elevation >= border.elevation;
        }
        if (notLower)
            border.edgeMask |= directionMaskBit(d);
    }
}

const BorderHex* BorderHexes::at(const engine::Vec2& point) const
{
    int32_t column, row;
    HexGrid::getCellAt(point, column, row);
    if (column == -1)
        return left(row);
    if (column == grid_->getColumns())
        return right(row);
    if (row == -1)
        return bottom(column);
    if (row == grid_->getRows())
        return top(column);
    return nullptr;
}

} // namespace staticmodel
