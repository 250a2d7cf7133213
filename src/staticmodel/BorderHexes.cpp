#include "staticmodel/BorderHexes.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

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
Cell stepCell(const t2d::utils::Vec2& position, int direction)
{
    t2d::utils::Vec2 stepped = position;
    HexGrid::stepPoint(stepped, direction);
    Cell cell;
    HexGrid::getCellAt(stepped, cell.column, cell.row);
    return cell;
}

// The cells one step away in each direction: a ring hex needs them twice, for its
// elevation and for its edges.
using StepCells = std::array<Cell, DIRECTION_COUNT>;

StepCells stepCells(const t2d::utils::Vec2& position)
{
    StepCells cells;
    for (int d = 0; d < DIRECTION_COUNT; ++d)
        cells[static_cast<size_t>(d)] = stepCell(position, d);
    return cells;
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

// Empty where no map hex lies one step away or all those that do are Blocked.
std::optional<BorderHex> makeBorderHex(const HexGrid& grid, const std::vector<Hex>& hexes,
    const t2d::utils::Vec2& position, const StepCells& cells)
{
    int32_t elevation = INT32_MIN;
    bool onMap = false;
    bool allBlocked = true;
    for (const Cell& cell : cells) {
        const Hex* hex = hexInCell(grid, hexes, cell);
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

void computeEdgeMask(const BorderHexes& ring, const HexGrid& grid, const std::vector<Hex>& hexes,
    BorderHex& border, const StepCells& cells)
{
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        // One lookup of the cell serves the map and the ring beyond it.
        const Cell& cell = cells[static_cast<size_t>(d)];
        bool notLower;
        if (const Hex* hex = hexInCell(grid, hexes, cell)) {
            notLower = hex->getElevation() >= border.elevation;
        } else {
            const BorderHex* beyond = atCell(ring, grid, cell);
            notLower = !beyond || beyond->elevation >= border.elevation;
        }
        if (notLower)
            border.edgeMask |= directionMaskBit(d);
    }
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

    // Each entry made, with the cells around it, for the edge masks once the ring is complete.
    struct Made {
        Line* line;
        size_t index;
        StepCells cells;
    };
    std::vector<Made> made;
    made.reserve(2 * (static_cast<size_t>(rows) + 2) + 2 * (static_cast<size_t>(columns) + 2));
    const auto add = [&](Line& line, const t2d::utils::Vec2& position) {
        made.push_back({ &line, line.size(), stepCells(position) });
        line.push_back(makeBorderHex(grid, hexes, position, made.back().cells));
    };

    float y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    for (int32_t i = -1; i <= rows; ++i, y += 1.0f)
        add(left_, { ((i & 1) ? sideX1 : sideX0) - HEX_WIDTH, y });
    y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    for (int32_t i = -1; i <= rows; ++i, y += 1.0f)
        add(right_, { ((i & 1) ? lastX1 : lastX0) + HEX_WIDTH, y });

    // The rows start half a column out, on the side their parity puts them.
    y = HexGrid::getHexCentre(0, rows - 1).y + 1.0f;
    float x = HexGrid::getHexCentre(0, rows - 2).x - HEX_WIDTH;
    for (int32_t i = -1; i <= columns; ++i, x += HEX_WIDTH)
        add(top_, { x, y });
    const size_t lastOfColumn = left_.size() - 1;
    const size_t lastOfRow = top_.size() - 1;
    dropCornerTwin(top_, 0, left_, lastOfColumn);
    dropCornerTwin(top_, lastOfRow, right_, lastOfColumn);
    dropCornerTwin(top_, lastOfRow - 1, right_, lastOfColumn);

    y = HexGrid::getHexCentre(0, 0).y - 1.0f;
    x = HexGrid::getHexCentre(0, 1).x - HEX_WIDTH;
    for (int32_t i = -1; i <= columns; ++i, x += HEX_WIDTH)
        add(bottom_, { x, y });
    dropCornerTwin(bottom_, 0, left_, 0);
    dropCornerTwin(bottom_, lastOfRow, right_, 0);
    dropCornerTwin(bottom_, lastOfRow - 1, right_, 0);

    // A mask reads only the ring's elevations, which are all known by now.
    for (const Made& entry : made)
        if (std::optional<BorderHex>& border = (*entry.line)[entry.index])
            computeEdgeMask(*this, grid, hexes, *border, entry.cells);
}

const BorderHex* BorderHexes::entry(const Line& line, int32_t position)
{
    // Entry 0 is position -1.
    int64_t index = static_cast<int64_t>(position) + 1;
    if (index < 0 || index >= static_cast<int64_t>(line.size()) || !line[static_cast<size_t>(index)])
        return nullptr;
    return &*line[static_cast<size_t>(index)];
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

const BorderHex* BorderHexes::at(const t2d::utils::Vec2& point) const
{
    Cell cell;
    HexGrid::getCellAt(point, cell.column, cell.row);
    return atCell(*this, *grid_, cell);
}

} // namespace staticmodel
