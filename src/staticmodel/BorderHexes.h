// The ring of virtual hexes just outside a world's map, with their elevation and
// edge mask, so that the map layer can draw terrain, height shading and fog of war
// one hex beyond the edge. Built once by the world.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace staticmodel
{

class Hex;
class HexGrid;

struct BorderHex {
    t2d::utils::Vec2 position;
    int32_t elevation = 0;
    // Directions (directionMaskBit) towards ground that is not lower, or towards
    // nothing at all.
    uint32_t edgeMask = 0;
};

class BorderHexes
{
public:
    // hexes: the map's hexes in index order.
    BorderHexes(const HexGrid& grid, const std::vector<Hex>& hexes);

    // The row beyond the last row and the row before row 0, for columns -1 to
    // columns; the columns beside column 0 and beyond the last, for rows -1 to
    // rows. Null where the entry is empty or out of range.
    const BorderHex* top(int32_t column) const { return entry(top_, column); }
    const BorderHex* bottom(int32_t column) const { return entry(bottom_, column); }
    const BorderHex* left(int32_t row) const { return entry(left_, row); }
    const BorderHex* right(int32_t row) const { return entry(right_, row); }
    // The border hex whose cell holds the point, or null.
    const BorderHex* at(const t2d::utils::Vec2& point) const;

private:
    using Line = std::vector<std::optional<BorderHex>>;

    static const BorderHex* entry(const Line& line, int32_t position);
    // Empties the row's entry when the column's entry lies on the same spot: the
    // cells beyond the map's corners are kept in the columns only.
    static void dropCornerTwin(Line& row, size_t rowIndex, const Line& column, size_t columnIndex);

    const HexGrid* grid_;
    Line top_;
    Line bottom_;
    Line left_;
    Line right_;
};

} // namespace staticmodel
