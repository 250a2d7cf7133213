#include "staticmodel/HexGrid.h"

#include "staticmodel/HexGeometry.h"

#include <cmath>

namespace staticmodel
{

namespace
{

// The float just below 2/3: a point exactly on the shared corner of two rows goes
// to the upper row.
constexpr float ROW_SHIFT = 0.6666666f;

// Edge k's midpoint lies halfway between corners k and k + 1.
constexpr std::array<t2d::utils::Vec2, DIRECTION_COUNT> kEdgeMidpointOffsets = {
    t2d::utils::Vec2 { 0.28867513f, 0.5f },
    t2d::utils::Vec2 { HEX_HALF_WIDTH, 0.0f },
    t2d::utils::Vec2 { 0.28867513f, -0.5f },
    t2d::utils::Vec2 { -0.28867513f, -0.5f },
    t2d::utils::Vec2 { -HEX_HALF_WIDTH, 0.0f },
    t2d::utils::Vec2 { -0.28867513f, 0.5f },
};

// Row and column changes of the neighbour in each direction, by the row's parity.
struct NeighbourStep {
    int32_t row;
    int32_t columnEvenRow;
    int32_t columnOddRow;
};
constexpr std::array<NeighbourStep, DIRECTION_COUNT> kNeighbourSteps = {
    NeighbourStep { 1, 1, 0 },
    NeighbourStep { 0, 1, 1 },
    NeighbourStep { -1, 1, 0 },
    NeighbourStep { -1, 0, -1 },
    NeighbourStep { 0, -1, -1 },
    NeighbourStep { 1, 0, -1 },
};

bool isDirection(int k)
{
    return k >= 0 && k < DIRECTION_COUNT;
}

} // namespace

HexGrid::HexGrid(int32_t columns, int32_t rows)
    : columns_(columns)
    , rows_(rows)
    , minCorner_(-HEX_WIDTH, -HEX_HALF_HEIGHT)
    , maxCorner_(static_cast<float>(2 * static_cast<int64_t>(columns) - 2) * HEX_HALF_WIDTH + HEX_HALF_WIDTH,
          static_cast<float>(static_cast<int64_t>(rows) - 1) + HEX_HALF_HEIGHT)
{
}

t2d::utils::Vec2 HexGrid::getHexCentre(int32_t column, int32_t row)
{
    // The remainder keeps the row's sign: odd negative rows shift the other way.
    int64_t doubled = 2 * static_cast<int64_t>(column) - row % 2;
    return { static_cast<float>(doubled) * HEX_HALF_WIDTH, static_cast<float>(row) };
}

t2d::utils::Vec2 HexGrid::getHexCentreByIndex(int32_t index) const
{
    if (columns_ <= 0)
        return { 0.0f, 0.0f };
    int32_t column = index % columns_;
    // Callers share this single-precision row with the drawing code: keep it.
    float row = std::floor(static_cast<float>(index) / static_cast<float>(columns_));
    return getHexCentre(column, static_cast<int32_t>(row));
}

t2d::utils::Vec2 HexGrid::getCellCorner(int k, int32_t column, int32_t row)
{
    if (!isDirection(k))
        return { 0.0f, 0.0f };
    return getHexCentre(column, row) + kCornerOffsets[static_cast<size_t>(k)];
}

t2d::utils::Vec2 HexGrid::getHexCorner(int k, int32_t index) const
{
    if (!isDirection(k))
        return { 0.0f, 0.0f };
    return getHexCentreByIndex(index) + kCornerOffsets[static_cast<size_t>(k)];
}

t2d::utils::Vec3 HexGrid::getEdgeMidpoint(int k, int32_t index) const
{
    if (!isDirection(k))
        return { 0.0f, 0.0f, 0.0f };
    return { getHexCentreByIndex(index) + kEdgeMidpointOffsets[static_cast<size_t>(k)], 0.0f };
}

void HexGrid::getCellAt(const t2d::utils::Vec2& point, int32_t& column, int32_t& row)
{
    float a = point.y + ROW_SHIFT;
    float rowFloor = std::floor(a);
    // Far-off points (and NaN) must not overflow the conversion; they lie on no hex anyway.
    if (!(rowFloor > -1.0e9f && rowFloor < 1.0e9f)) {
        column = row = INT32_MIN;
        return;
    }
    row = static_cast<int32_t>(rowFloor);
    // Odd in the bitwise sense, so row -1 is odd too: the rows below the map take
    // the same half-column shift as the border hexes placed there, and a border
    // hex's centre lies inside its own cell rather than on the edge of two.
    bool odd = (row & 1) != 0;
    float s = point.x + (odd ? HEX_WIDTH : HEX_HALF_WIDTH);
    float columnFloor = std::floor(s / HEX_WIDTH);
    if (!(columnFloor > -1.0e9f && columnFloor < 1.0e9f)) {
        column = row = INT32_MIN;
        return;
    }
    column = static_cast<int32_t>(columnFloor);
    float u = (s - static_cast<float>(column) * HEX_WIDTH - HEX_HALF_WIDTH) * HEX_CORNER_HEIGHT;
    float t = (a - static_cast<float>(row)) * HEX_HALF_WIDTH;
    if (u < -t) {
        row -= 1;
        if (odd)
            column -= 1;
    } else if (u > t) {
        row -= 1;
        if (!odd)
            column += 1;
    }
}

int32_t HexGrid::getHexIndexAt(const t2d::utils::Vec2& point) const
{
    int32_t column, row;
    getCellAt(point, column, row);
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return -1;
    return row * columns_ + column;
}

void HexGrid::stepPoint(t2d::utils::Vec2& point, int direction)
{
    if (isDirection(direction))
        point += kDirectionOffsets[static_cast<size_t>(direction)];
}

int32_t HexGrid::getNeighbourHexIndexAt(int direction, float x, float y) const
{
    t2d::utils::Vec2 point(x, y);
    stepPoint(point, direction);
    return getHexIndexAt(point);
}

bool HexGrid::getNeighbourCell(
    int32_t column, int32_t row, int direction, int32_t& outColumn, int32_t& outRow) const
{
    if (!isDirection(direction))
        return false;
    const NeighbourStep& step = kNeighbourSteps[static_cast<size_t>(direction)];
    outRow = row + step.row;
    outColumn = column + (row % 2 == 0 ? step.columnEvenRow : step.columnOddRow);
    return outRow >= 0 && outRow < rows_ && outColumn >= 0 && outColumn < columns_;
}

} // namespace staticmodel
