#include "staticmodel/BorderHexes.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"

#include <algorithm>
#include <climits>

namespace staticmodel
{

namespace
{

struct Cell {
    int32_t column = 0;
    int32_t row = 0;
};

// The cell the point lookup finds one step from the position: the point that
// getNeighbourHexIndexAt steps to, found once.
Cell stepCell(const engine::Vec2& position, int direction)
{
    engine::Vec2 stepped = position;
    HexGrid::stepPoint(stepped, direction);
    Cell cell;
    HexGrid::getCellAt(stepped, cell.column, cell.row);
    return cell;
}

// The map's hex in the cell; null off the map.
const Hex* hexInCell(const HexGrid& grid, const std::vector<Hex>& hexes, const Cell& cell)
{
    if (cell.row < 0 || cell.row >= grid.getRows() || cell.column < 0 || cell.column >= grid.getColumns())
        return nullptr;
    const size_t index = static_cast<size_t>(cell.row) * static_cast<size_t>(grid.getColumns())
        + static_cast<size_t>(cell.column);
    return index < hexes.size() ? &hexes[index] : nullptr;
}

// The ring's entry of the cell; null for a cell on the map or beyond the ring.
const BorderHex* atCell(const BorderHexes& border, const HexGrid& grid, const Cell& cell)
{
    if (cell.column == -1)
        return border.left(cell.row);
    if (cell.column == grid.getColumns())
        return border.right(cell.row);
    if (cell.row == -1)
        return border.bottom(cell.column);
    if (cell.row == grid.getRows())
        return border.top(cell.column);
    return nullptr;
}

} // namespace

BorderHexes::BorderHexes(const HexGrid& grid, const std::vector<Hex>& hexes)
    : grid_(&grid)
{
    const int32_t columns = grid.getColumns();
    const int32_t rows = grid.getRows();
    const float sideX0 = HexGrid::getHexCentre(0, 0).x;
    const float sideX1 = HexGrid::getHexCentre(0, 1).x;
    const float lastX0 = HexGrid::getHexCentre(columns - 1, 0).x;
    const float lastX1 = HexGrid::getHexCentre(columns - 1, 1).x;
    for (Line* line : { &left_, &right_ })
        line->reserve(static_cast<size_t>(rows) + 2);
    for (Line* line : { &top_, &bottom_ })
        line->reserve(static_cast<size_t>(columns) + 2);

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
        const Hex* hex = hexInCell(grid, hexes, stepCell(position, d));
        if (!hex)
            continue;
        onMap = true;
        elevation = std::max(elevation, hex->getElevation());
        if (hex->getTerrainIndex() != static_cast<int32_t>(HexTerrainType::Blocked))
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
        // One lookup of the cell serves the map and the ring beyond it.
        const Cell cell = stepCell(border.position, d);
        bool notLower;
        if (const Hex* hex = hexInCell(*grid_, hexes, cell)) {
            notLower = hex->getElevation() >= border.elevation;
        } else {
            const BorderHex* beyond = atCell(*this, *grid_, cell);
            notLower = !beyond || beyond->elevation >= border.elevation;
        }
        if (notLower)
            border.edgeMask |= directionMaskBit(d);
    }
}

const BorderHex* BorderHexes::at(const engine::Vec2& point) const
{
    Cell cell;
    HexGrid::getCellAt(point, cell.column, cell.row);
    return atCell(*this, *grid_, cell);
}

} // namespace staticmodel
