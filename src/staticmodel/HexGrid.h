// The map's grid of pointy-topped hexes, stored row by row: its dimensions and the
// conversions between cells, hex indexes and points in hex-grid units. Owned by the
// world; path searches, line of sight and drawing call it for every hex, so every
// operation is plain arithmetic.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>

namespace staticmodel
{

class World;

class HexGrid
{
public:
    HexGrid(int32_t columns, int32_t rows);

    int32_t getColumns() const { return columns_; }
    int32_t getRows() const { return rows_; }
    // The world that owns the grid; null before the world takes it.
    const World* getWorld() const { return world_; }
    void setWorld(const World* world) { world_ = world; }

    // The rectangle holding every cell.
    t2d::utils::Vec2 getMinCorner() const { return minCorner_; }
    t2d::utils::Vec2 getMaxCorner() const { return maxCorner_; }

    // Odd rows sit half a column towards smaller x (also for negative rows).
    static t2d::utils::Vec2 getHexCentre(int32_t column, int32_t row);
    t2d::utils::Vec2 getHexCentreByIndex(int32_t index) const;
    // Corner k of a cell; (0, 0) for k outside 0 to 5.
    static t2d::utils::Vec2 getCellCorner(int k, int32_t column, int32_t row);
    t2d::utils::Vec2 getHexCorner(int k, int32_t index) const;
    // Midpoint of edge k of a hex (z = 0); (0, 0, 0) for k outside 0 to 5.
    t2d::utils::Vec3 getEdgeMidpoint(int k, int32_t index) const;

    // The index of the cell holding the point; -1 outside the grid.
    int32_t getHexIndexAt(const t2d::utils::Vec2& point) const;
    // The cell holding the point, also outside the grid (odd negative rows shift
    // like odd positive ones).
    static void getCellAt(const t2d::utils::Vec2& point, int32_t& column, int32_t& row);

    // Moves the point one hex in the direction; other directions leave it alone.
    static void stepPoint(t2d::utils::Vec2& point, int direction);
    // The index one hex step from (x, y) in the direction (of (x, y) itself for
    // a direction outside 0 to 5); -1 off the grid.
    int32_t getNeighbourHexIndexAt(int direction, float x, float y) const;
    // The neighbour of a cell in the direction by the row-parity rule, for cells on
    // the grid; false when it lies off the grid.
    bool getNeighbourCell(
        int32_t column, int32_t row, int direction, int32_t& outColumn, int32_t& outRow) const;

private:
    int32_t columns_;
    int32_t rows_;
    const World* world_ = nullptr;
    t2d::utils::Vec2 minCorner_;
    t2d::utils::Vec2 maxCorner_;
};

} // namespace staticmodel
