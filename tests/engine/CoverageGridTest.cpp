#include "engine/CoverageGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int W = 64;
constexpr int H = 64;

// A W x H picture, transparent but for the given texels (opaque white, or only red).
Image picture(const std::vector<std::pair<int, int>>& texels, uint8_t r = 255, uint8_t a = 255)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(W * H * 4), 0);
    for (const auto& [x, y] : texels) {
        uint8_t* p = &rgba[static_cast<size_t>((y * W + x) * 4)];
        p[0] = r;
        p[3] = a;
    }
    return Image(W, H, std::move(rgba));
}

// The whole texture on a quad from (x, y) of size (w, h), as a sprite draws it: bottom
// left, bottom right, top left, top right; v = 0 at the picture's top row.
void spriteQuad(Vertex (&q)[4], float x, float y, float w, float h)
{
    const Vec2 corners[4] = { { x, y }, { x + w, y }, { x, y + h }, { x + w, y + h } };
    const Vec2 tex[4] = { { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 0 } };
    for (int i = 0; i < 4; ++i) {
        q[i].position = Vec3(corners[i].x, corners[i].y, 0);
        q[i].texCoord = tex[i];
        q[i].color = Color4B(255, 255, 255, 255);
    }
}

struct Piece {
    float x0, y0, x1, y1;
};

// The pieces as rectangles, checking that each is an axis-aligned quad whose texture
// coordinates follow the same map as the whole quad (u = x / scale, v = 1 - y / scale).
std::vector<Piece> pieces(const std::vector<Vertex>& v, const std::vector<uint16_t>& idx, float scale)
{
    std::vector<Piece> out;
    EXPECT_EQ(v.size() % 4, 0u);
    EXPECT_EQ(idx.size(), v.size() / 4 * 6);
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        Piece p { 1e9f, 1e9f, -1e9f, -1e9f };
        for (size_t k = i; k < i + 4; ++k) {
            p.x0 = std::min(p.x0, v[k].position.x);
            p.y0 = std::min(p.y0, v[k].position.y);
            p.x1 = std::max(p.x1, v[k].position.x);
            p.y1 = std::max(p.y1, v[k].position.y);
            EXPECT_NEAR(v[k].texCoord.x, v[k].position.x / (W * scale), 1e-6);
            EXPECT_NEAR(v[k].texCoord.y, 1.0f - v[k].position.y / (H * scale), 1e-6);
        }
        out.push_back(p);
    }
    for (uint16_t index : idx)
        EXPECT_LT(index, v.size());
    return out;
}

} // namespace

TEST(CoverageGrid, ACellCountsTexelsOneBeyondItsEdgesInTheChosenChannel)
{
    struct Case {
        const char* why;
        std::vector<std::pair<int, int>> texels;
        uint8_t red, alpha;
        CoverageGrid::Channel channel;
        std::vector<std::pair<int, int>> covered; // cells
    };
    const std::vector<Case> cases = {
        { "inside one cell", { { 11, 3 } }, 255, 255, CoverageGrid::Channel::Alpha, { { 1, 0 } } },
        { "on a cell's first column: the cell to the left reads it when filtering", { { 8, 3 } }, 255, 255,
            CoverageGrid::Channel::Alpha, { { 0, 0 }, { 1, 0 } } },
        { "on a cell's last row: the cell below reads it", { { 12, 15 } }, 255, 255,
            CoverageGrid::Channel::Alpha, { { 1, 1 }, { 1, 2 } } },
        { "a cell's corner: four cells", { { 7, 7 } }, 255, 255, CoverageGrid::Channel::Alpha,
            { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } } },
        { "red without alpha shows for a mask program", { { 20, 20 } }, 255, 0, CoverageGrid::Channel::Red,
            { { 2, 2 } } },
        { "red without alpha adds colour when blended as it is", { { 20, 20 } }, 255, 0,
            CoverageGrid::Channel::Any, { { 2, 2 } } },
        { "but shows nothing by alpha", { { 20, 20 } }, 255, 0, CoverageGrid::Channel::Alpha, {} },
        { "alpha without red shows nothing for a mask program", { { 20, 20 } }, 0, 255,
            CoverageGrid::Channel::Red, {} },
    };
    for (const Case& c : cases) {
        const CoverageGrid grid(picture(c.texels, c.red, c.alpha), c.channel);
        ASSERT_EQ(grid.getColumns(), W / CoverageGrid::CELL) << c.why;
        ASSERT_EQ(grid.getRows(), H / CoverageGrid::CELL) << c.why;
        for (int row = 0; row < grid.getRows(); ++row)
            for (int column = 0; column < grid.getColumns(); ++column) {
                const bool expected
                    = std::find(c.covered.begin(), c.covered.end(), std::make_pair(column, row))
                    != c.covered.end();
                EXPECT_EQ(grid.isCovered(column, row), expected) << c.why << " cell " << column << "," << row;
            }
    }
}

TEST(CoverageGrid, AReadMovedAlongTheRowsCountsEveryTexelItCanReach)
{
    // One texel, read by cells up to `reach` rows before it (down the rows) or after it.
    struct Case {
        const char* why;
        int y, reach;
        std::vector<int> rows; // covered cells of column 2
    };
    for (const Case& c : {
             Case { "no reach: its own cell and the one that filters into it", 40, 0, { 4, 5 } },
             Case { "reading down: cells above it reach it", 40, 10, { 3, 4, 5 } },
             Case { "reading up: cells below it reach it", 40, -10, { 4, 5, 6 } },
             Case { "reads past the last row repeat it", 63, 20, { 5, 6, 7 } },
             Case { "reads before the first row repeat it", 0, -20, { 0, 1, 2 } },
         }) {
        const CoverageGrid grid(picture({ { 20, c.y } }, 255, 255), CoverageGrid::Channel::Red, c.reach);
        EXPECT_EQ(grid.getReach(), c.reach);
        for (int row = 0; row < grid.getRows(); ++row)
            for (int column = 0; column < grid.getColumns(); ++column) {
                const bool expected
                    = column == 2 && std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end();
                EXPECT_EQ(grid.isCovered(column, row), expected) << c.why << " cell " << column << "," << row;
            }
    }

    // Two even halves, 90 above row 32 and 200 from it: a cell is even only when every
    // texel the moved read can reach has one red.
    std::vector<uint8_t> rgba(static_cast<size_t>(W * H * 4), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            rgba[static_cast<size_t>((y * W + x) * 4)] = y < 32 ? 90 : 200;
            rgba[static_cast<size_t>((y * W + x) * 4 + 3)] = 255;
        }
    const Image halves(W, H, std::move(rgba));
    struct Even {
        int reach;
        uint8_t byRow[8];
    };
    for (const Even& e :
        { Even { 0, { 90, 90, 90, 0, 0, 200, 200, 200 } }, Even { 10, { 90, 90, 0, 0, 0, 200, 200, 200 } },
            Even { -10, { 90, 90, 90, 0, 0, 0, 200, 200 } } }) {
        const CoverageGrid grid(halves, CoverageGrid::Channel::Red, e.reach);
        for (int row = 0; row < grid.getRows(); ++row)
            EXPECT_EQ(grid.getEvenRed(3, row), e.byRow[row]) << "reach " << e.reach << " row " << row;
    }
}

TEST(CoverageGrid, TrimmedPiecesCoverExactlyTheCoveredCellsOnce)
{
    // A ring of texels, as an outline tile: the middle and the corners are empty.
    std::vector<std::pair<int, int>> ring;
    for (int x = 10; x < 54; ++x)
        ring.insert(ring.end(), { { x, 9 }, { x, 54 } });
    for (int y = 9; y < 55; ++y)
        ring.insert(ring.end(), { { 10, y }, { 53, y } });
    const CoverageGrid grid(picture(ring), CoverageGrid::Channel::Alpha);

    for (const float scale : { 1.0f, 0.5f, 2.0f }) {
        Vertex quad[4];
        spriteQuad(quad, 0, 0, W * scale, H * scale);
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        ASSERT_TRUE(grid.trimQuad(quad, W, H, vertices, indices)) << scale;
        const std::vector<Piece> got = pieces(vertices, indices, scale);
        ASSERT_FALSE(got.empty());
        // Each cell's centre lies in exactly one piece when the cell is covered, else in none.
        const float cell = CoverageGrid::CELL * scale;
        for (int row = 0; row < grid.getRows(); ++row)
            for (int column = 0; column < grid.getColumns(); ++column) {
                const float x = (static_cast<float>(column) + 0.5f) * cell;
                // Rows count from the picture's top, y from the quad's bottom.
                const float y = (static_cast<float>(grid.getRows() - row) - 0.5f) * cell;
                const auto inside = std::count_if(got.begin(), got.end(),
                    [&](const Piece& p) { return x > p.x0 && x < p.x1 && y > p.y0 && y < p.y1; });
                EXPECT_EQ(inside, grid.isCovered(column, row) ? 1 : 0)
                    << scale << " cell " << column << "," << row;
            }
        // The top run, the bottom run and the two sides, each side one piece down its rows.
        EXPECT_EQ(got.size(), 4u) << scale;
    }
}

TEST(CoverageGrid, QuadsItCannotTrimAreLeftWholeAndEmptyOnesGo)
{
    const CoverageGrid grid(picture({ { 5, 5 } }), CoverageGrid::Channel::Alpha);
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    Vertex quad[4];
    spriteQuad(quad, 10, 10, W, H);
    ASSERT_TRUE(grid.trimQuad(quad, W, H, vertices, indices));
    EXPECT_EQ(vertices.size(), 4u) << "one covered corner cell";

    struct Case {
        const char* why;
        void (*change)(Vertex (&)[4]);
    };
    const Case whole[] = {
        { "turned on screen", [](Vertex(&q)[4]) { q[1].position.y += 3.0f, q[3].position.y += 3.0f; } },
        { "sheared in the texture", [](Vertex(&q)[4]) { q[2].texCoord.x += 0.1f, q[3].texCoord.x += 0.1f; } },
        { "coloured vertex by vertex", [](Vertex(&q)[4]) { q[2].color = Color4B(255, 0, 0, 255); } },
        { "reading past the texture's edge",
            [](Vertex(&q)[4]) { q[1].texCoord.x = q[3].texCoord.x = 1.5f; } },
    };
    for (const Case& c : whole) {
        Vertex changed[4];
        spriteQuad(changed, 10, 10, W, H);
        c.change(changed);
        vertices.clear();
        indices.clear();
        EXPECT_FALSE(grid.trimQuad(changed, W, H, vertices, indices)) << c.why;
        EXPECT_TRUE(vertices.empty() && indices.empty()) << c.why;
    }
    vertices.clear();
    EXPECT_FALSE(grid.trimQuad(quad, W * 2, H, vertices, indices)) << "a grid of another texture";

    // Only the empty part of the texture: nothing to draw.
    Vertex emptyPart[4];
    spriteQuad(emptyPart, 0, 0, 32, 32);
    for (Vertex& v : emptyPart)
        v.texCoord = Vec2(v.texCoord.x * 0.5f + 0.5f, v.texCoord.y * 0.5f + 0.5f);
    vertices.clear();
    EXPECT_TRUE(grid.trimQuad(emptyPart, W, H, vertices, indices));
    EXPECT_TRUE(vertices.empty());

    // A fully covered texture: the quad stays as it is.
    std::vector<std::pair<int, int>> all;
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4)
            all.emplace_back(x, y);
    EXPECT_FALSE(
        CoverageGrid(picture(all), CoverageGrid::Channel::Alpha).trimQuad(quad, W, H, vertices, indices));
}

TEST(CoverageGrid, AFrameStoredTurnedIsTrimmedInItsOwnAxes)
{
    // The picture's top edge runs down the right side of the texels (quarter turn).
    const CoverageGrid grid(picture({ { 60, 2 } }), CoverageGrid::Channel::Alpha);
    Vertex quad[4];
    spriteQuad(quad, 0, 0, H, W);
    quad[0].texCoord = Vec2(0, 0);
    quad[1].texCoord = Vec2(0, 1);
    quad[2].texCoord = Vec2(1, 0);
    quad[3].texCoord = Vec2(1, 1);
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    ASSERT_TRUE(grid.trimQuad(quad, W, H, vertices, indices));
    ASSERT_EQ(vertices.size(), 4u);
    for (const Vertex& v : vertices) {
        // s (x on screen) follows v, t (y on screen) follows u.
        EXPECT_NEAR(v.texCoord.y, v.position.x / H, 1e-6);
        EXPECT_NEAR(v.texCoord.x, v.position.y / W, 1e-6);
        EXPECT_GE(v.texCoord.x, 56.0f / W);
        EXPECT_LE(v.texCoord.y, 8.0f / H);
    }
}

TEST(CoverageGrid, EvenCellsAreTrimmedApartCarryingTheirRed)
{
    // A mask as a hex mark: a rim of 255 round two halves of even coverage, 90 and 140,
    // with one odd texel in the right half.
    std::vector<uint8_t> rgba(static_cast<size_t>(W * H * 4), 0);
    for (int y = 4; y < 60; ++y)
        for (int x = 4; x < 60; ++x) {
            const bool rim = x == 4 || y == 4 || x == 59 || y == 59;
            uint8_t* p = &rgba[static_cast<size_t>((y * W + x) * 4)];
            p[0] = rim ? 255 : x < 32 ? 90 : 140;
            p[3] = 255;
        }
    rgba[static_cast<size_t>((44 * W + 47) * 4)] = 141;
    const CoverageGrid grid(Image(W, H, std::move(rgba)), CoverageGrid::Channel::Red);
    struct Cell {
        const char* why;
        int column, row;
        uint8_t red;
    };
    for (const Cell& c :
        { Cell { "inside the left half", 1, 1, 90 }, Cell { "inside the right half", 6, 2, 140 },
            Cell { "on the rim", 0, 3, 0 }, Cell { "next to the rim: filtering reads it", 7, 3, 0 },
            Cell { "reading both halves", 3, 3, 0 }, Cell { "the odd texel's", 5, 5, 0 },
            Cell { "the one round it also reads it", 6, 5, 0 }, Cell { "beyond the mask", 10, 10, 0 } })
        EXPECT_EQ(grid.getEvenRed(c.column, c.row), c.red) << c.why;
    EXPECT_EQ(CoverageGrid(picture({ { 20, 20 } }), CoverageGrid::Channel::Alpha).getEvenRed(2, 2), 0)
        << "only a grid of the red channel knows its even cells";

    for (const float scale : { 1.0f, 0.75f }) {
        Vertex quad[4];
        spriteQuad(quad, 0, 0, W * scale, H * scale);
        for (Vertex& v : quad)
            v.color = Color4B(20, 30, 40, 200);
        std::vector<Vertex> even, uneven;
        std::vector<uint16_t> evenIndices, unevenIndices;
        ASSERT_TRUE(grid.trimQuad(quad, W, H, even, evenIndices, CoverageGrid::Keep::Even));
        ASSERT_TRUE(grid.trimQuad(quad, W, H, uneven, unevenIndices, CoverageGrid::Keep::Uneven));
        const std::vector<Piece> evenPieces = pieces(even, evenIndices, scale);
        const std::vector<Piece> unevenPieces = pieces(uneven, unevenIndices, scale);
        // Together they cover each covered cell once; the even pieces carry the cells' red in
        // their alpha, the others the quad's colour.
        const float cell = CoverageGrid::CELL * scale;
        for (int row = 0; row < grid.getRows(); ++row)
            for (int column = 0; column < grid.getColumns(); ++column) {
                const float x = (static_cast<float>(column) + 0.5f) * cell;
                const float y = (static_cast<float>(grid.getRows() - row) - 0.5f) * cell;
                const auto in = [&](const Piece& p) { return x > p.x0 && x < p.x1 && y > p.y0 && y < p.y1; };
                const auto inEven = std::find_if(evenPieces.begin(), evenPieces.end(), in);
                const auto inUneven = std::count_if(unevenPieces.begin(), unevenPieces.end(), in);
                const uint8_t red = grid.getEvenRed(column, row);
                const std::string where
                    = std::to_string(scale) + " cell " + std::to_string(column) + "," + std::to_string(row);
                EXPECT_EQ(std::count_if(evenPieces.begin(), evenPieces.end(), in), red ? 1 : 0) << where;
                EXPECT_EQ(inUneven, grid.isCovered(column, row) && !red ? 1 : 0) << where;
                if (inEven != evenPieces.end())
                    for (size_t k = 0; k < 4; ++k) {
                        const Color4B& colour
                            = even[static_cast<size_t>(inEven - evenPieces.begin()) * 4 + k].color;
                        EXPECT_EQ(colour.a, red) << where;
                        EXPECT_EQ(colour.r, 20) << where;
                    }
            }
        for (const Vertex& v : uneven)
            EXPECT_EQ(v.color.a, 200);
    }
}
