// The grid's geometry: hex centres, points on cell edges and corners, points
// beyond the grid, corners and edge midpoints, and stepping from hex to hex.
#include "staticmodel/HexGrid.h"

#include "engine/Math.h"
#include "staticmodel/HexGeometry.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using engine::Vec2;

TEST(HexGrid, Centres)
{
    struct Case {
        int32_t column, row;
        float x, y;
    };
    // Odd rows shift towards smaller x; odd negative rows the other way.
    for (const Case& c : { Case { 0, 0, 0.0f, 0.0f }, Case { 0, 1, -0.57735026f, 1.0f },
             Case { 3, 2, 3.4641016f, 2.0f }, Case { 0, -1, 0.57735026f, -1.0f } }) {
        Vec2 centre = HexGrid::getHexCentre(c.column, c.row);
        EXPECT_FLOAT_EQ(centre.x, c.x) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(centre.y, c.y) << c.column << "," << c.row;
    }
    HexGrid grid(10, 10);
    EXPECT_TRUE(equalVec2(grid.getHexCentreByIndex(13), HexGrid::getHexCentre(3, 1)));
    EXPECT_TRUE(equalVec2(grid.getMinCorner(), { -1.1547005f, -0.6666667f }));
    EXPECT_FLOAT_EQ(grid.getMaxCorner().x, 18 * 0.57735026f + 0.57735026f);
    EXPECT_FLOAT_EQ(grid.getMaxCorner().y, 9.6666667f);
}

TEST(HexGrid, PointToCell)
{
    HexGrid grid(10, 10);
    struct Case {
        Vec2 point;
        int32_t index;
    };
    for (const Case& c : {
             Case { { 0.0f, -0.66f }, 0 },
             Case { { 0.0f, -0.67f }, -1 }, // below the grid
             Case { { 0.5f, -0.5f }, -1 }, // the cell below-right, row -1
             Case { { 1.1547005f * 9 + 0.57735026f + 0.01f, 0.0f }, -1 }, // column 10
             Case { { -1.2f, 1.0f }, -1 }, // column -1 of an odd row
             Case { { -0.6f, 1.0f }, 10 },
             Case { { 0.0f, 0.34f }, 0 }, // under hex 0's top corner
             Case { { -0.3f, 0.5f }, 10 },
             Case { { 0.3f, 0.5f }, 11 },
         }) {
        EXPECT_EQ(grid.getHexIndexAt(c.point), c.index) << c.point.x << "," << c.point.y;
    }
    struct CellCase {
        Vec2 point;
        int32_t column, row;
    };
    // Below the map, odd rows shift half a column towards smaller x as row 1 does:
    // (-0.577, -1) is the centre of cell (0, -1), not the edge between two cells.
    for (const CellCase& c :
        { CellCase { { 0.5f, -0.5f }, 1, -1 }, CellCase { { -0.57735026f, -1.0f }, 0, -1 },
            CellCase { { 0.57735026f, -1.0f }, 1, -1 }, CellCase { { 1.1547005f, -2.0f }, 1, -2 },
            CellCase { { -1.2f, 1.0f }, -1, 1 }, CellCase { { 1e30f, 0.0f }, INT32_MIN, INT32_MIN } }) {
        int32_t column, row;
        HexGrid::getCellAt(c.point, column, row);
        EXPECT_EQ(column, c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(row, c.row) << c.point.x << "," << c.point.y;
    }

    // Every centre and every point just inside a corner lies in its own cell.
    for (int32_t index = 0; index < 100; ++index) {
        Vec2 centre = grid.getHexCentreByIndex(index);
        EXPECT_EQ(grid.getHexIndexAt(centre), index);
        for (int k = 0; k < 6; ++k) {
            Vec2 nearCorner = centre + (grid.getHexCorner(k, index) - centre) * 0.9f;
            EXPECT_EQ(grid.getHexIndexAt(nearCorner), index) << index << " corner " << k;
        }
    }
}

TEST(HexGrid, CornersEdgesAndSteps)
{
    HexGrid grid(10, 10);
    EXPECT_TRUE(equalVec2(grid.getHexCorner(0, 0), { 0.0f, 0.6666667f }));
    EXPECT_TRUE(equalVec2(HexGrid::getCellCorner(4, 0, 1), { -1.1547005f, 1.0f - 0.33333334f }));
    EXPECT_TRUE(equalVec2(grid.getHexCorner(6, 12), { 0.0f, 0.0f }));
    EXPECT_TRUE(equalVec3(grid.getEdgeMidpoint(1, 0), { 0.57735026f, 0.0f, 0.0f }));
    EXPECT_TRUE(equalVec3(grid.getEdgeMidpoint(5, 0), { -0.28867513f, 0.5f, 0.0f }));
    EXPECT_TRUE(equalVec3(grid.getEdgeMidpoint(-1, 0), { 0.0f, 0.0f, 0.0f }));

    Vec2 point(1.0f, 2.0f);
    HexGrid::stepPoint(point, 7);
    EXPECT_TRUE(equalVec2(point, { 1.0f, 2.0f }));
    HexGrid::stepPoint(point, 4);
    EXPECT_TRUE(equalVec2(point, { 1.0f - 1.1547005f, 2.0f }));

    // Stepping from a centre by the offsets and linking by the row-parity rule agree
    // everywhere, also at the edges.
    for (int32_t index = 0; index < 100; ++index) {
        Vec2 centre = grid.getHexCentreByIndex(index);
        EXPECT_EQ(grid.getNeighbourHexIndexAt(9, centre.x, centre.y), index);
        for (int d = 0; d < 6; ++d) {
            int32_t column, row;
            int32_t expected
                = grid.getNeighbourCell(index % 10, index / 10, d, column, row) ? row * 10 + column : -1;
            EXPECT_EQ(grid.getNeighbourHexIndexAt(d, centre.x, centre.y), expected) << index << " d " << d;
        }
    }
}

TEST(HexGrid, CentresLieInTheirOwnCellsFarOut)
{
    // The world gives each hex the height of its level without looking the centre
    // up, for rows and columns below 2^20: there the lookup must find the hex's own
    // cell. The rounding of the lookup grows with the coordinates, so the first and
    // last rows and columns of that range are checked in full.
    constexpr int32_t kLimit = 1 << 20;
    const auto check = [](int32_t column, int32_t row) {
        int32_t foundColumn, foundRow;
        HexGrid::getCellAt(HexGrid::getHexCentre(column, row), foundColumn, foundRow);
        return foundColumn == column && foundRow == row;
    };
    for (int32_t fixed : { 0, 1, kLimit - 2, kLimit - 1 }) {
        int32_t wrongRows = 0, wrongColumns = 0;
        for (int32_t i = 0; i < kLimit; ++i) {
            wrongRows += check(i, fixed) ? 0 : 1;
            wrongColumns += check(fixed, i) ? 0 : 1;
        }
        EXPECT_EQ(wrongRows, 0) << "row " << fixed;
        EXPECT_EQ(wrongColumns, 0) << "column " << fixed;
    }
}
