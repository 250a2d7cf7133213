/*
 * Scans an image once into square cells of flags, then uses them to cut a quad down to the parts
 * worth drawing. The constructor notes for each cell whether anything shows, whether it is wholly
 * opaque and, for the red channel, whether its red is uniform. trimQuad finds the cells a quad
 * reads, gives each a key, joins equal keys into rectangles and interpolates new corners from the
 * old ones. It changes nothing in the grid, so one grid serves any number of quads on a texture of
 * the same size.
 */
#include "engine/CoverageGrid.h"

#include "engine/QuadAxes.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// A point of one axis of the quad at parameter p; the ends are the quad's own values, so
// a trimmed piece that reaches the quad's edge ends exactly where the quad did.
float along(float a0, float a1, float p)
{
    return p == 0.0f ? a0 : p == 1.0f ? a1 : a0 + p * (a1 - a0);
}

// Undoes along: 16 between 8 and 40 gives 0.25, and between 40 and 8 gives 0.75, so mirrored quads
// work too. The ends come out as exactly 0 and 1.
float parameterOf(float value, float at0, float at1)
{
    return value == at0 ? 0.0f : value == at1 ? 1.0f : (value - at0) / (at1 - at0);
}

} // namespace

CoverageGrid::CoverageGrid(const Image& image, Channel channel, int reach)
    : reach_(reach)
{
    const int width = image.getWidth(), height = image.getHeight();
    // An empty image leaves no cells: trimQuad then answers false, and the cell lookups give 0.
    if (image.isEmpty())
        return;
    columns_ = (width + CELL - 1) / CELL;
    rows_ = (height + CELL - 1) / CELL;
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    const uint8_t* data = image.getData().data();
    const auto shows = [&](int x, int y) {
        const uint8_t* p
            = data + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        switch (channel) {
        case Channel::Alpha:
            return p[3] != 0;
        case Channel::Red:
            return p[0] != 0;
        case Channel::Any:
            break;
        }
        return (p[0] | p[1] | p[2] | p[3]) != 0;
    };
    const auto alphaAt = [&](int x, int y) {
        return data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3];
    };
    const auto redAt = [&](int x, int y) {
        return data[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    };
    if (channel == Channel::Red)
        evenRed_.assign(cells_.size(), 0);
    for (int row = 0; row < rows_; ++row) {
        // The reach runs from the cell itself (no shift) to its end; reads past the
        // texture's edge repeat the edge texels, which the window keeps.
        const int y0 = std::max(0, row * CELL - 1 + std::min(0, reach));
        // One past the last row looked at. For row 2 a reach of 5 looks at texel rows 15 to 29,
        // and a reach of -5 at rows 10 to 24; without reach it is 15 to 24.
        const int y1 = std::min(height, row * CELL + CELL + 1 + std::max(0, reach));
        for (int column = 0; column < columns_; ++column) {
            const int x0 = std::max(0, column * CELL - 1), x1 = std::min(width, column * CELL + CELL + 1);
            bool covered = false;
            bool opaque = true;
            for (int y = y0; y < y1 && (!covered || opaque); ++y)
                for (int x = x0; x < x1 && (!covered || opaque); ++x) {
                    covered = covered || shows(x, y);
                    opaque = opaque && alphaAt(x, y) == 255;
                }
            const size_t at
                = static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
            // The two flags are independent: in a grid of the red channel, a cell with red 0 and
            // alpha 255 throughout is opaque but not covered.
            cells_[at] = static_cast<uint8_t>((covered ? COVERED : 0) | (opaque ? OPAQUE : 0));
            if (channel != Channel::Red || !covered)
                continue;
            // The first texel of the widened window is what the others are compared with. A
            // covered cell has some red above 0, so an even one stores a value above 0 and 0 can
            // stand for uneven.
            const uint8_t red = redAt(x0, y0);
            bool even = true;
            for (int y = y0; y < y1 && even; ++y)
                for (int x = x0; x < x1 && even; ++x)
                    even = redAt(x, y) == red;
            evenRed_[at] = even ? red : 0;
        }
    }
}

bool CoverageGrid::trimQuad(const Vertex (&quad)[4], int textureWidth, int textureHeight,
    std::vector<Vertex>& vertices, std::vector<uint16_t>& indices, Keep keep) const
{
    if (cells_.empty() || columns_ != (textureWidth + CELL - 1) / CELL
        || rows_ != (textureHeight + CELL - 1) / CELL)
        return false;
    const Vertex &q0 = quad[0], &q1 = quad[1], &q2 = quad[2], &q3 = quad[3];
    for (const Vertex* v : { &q1, &q2, &q3 })
        if (v->color.r != q0.color.r || v->color.g != q0.color.g || v->color.b != q0.color.b
            || v->color.a != q0.color.a)
            return false;
    QuadAxes axes;
    if (!quadAxesOf(quad, axes))
        return false;
    const bool sAlongX = axes.sAlongX, sAlongU = axes.sAlongU;
    const Vec2 &t0 = q0.texCoord, &t1 = q1.texCoord, &t2 = q2.texCoord;
    if (q0.position.z != q3.position.z || q1.position.z != q0.position.z || q2.position.z != q0.position.z)
        return false;

    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    // Texel coordinates of the quad's u and v at parameter 0 and 1 of the edge they follow.
    const float u0 = t0.x * w, u1 = (sAlongU ? t1.x : t2.x) * w;
    // Follows the edge that v runs along: corner 2 when s follows u, otherwise corner 1. v1 is
    // less than v0 when the texture is mirrored, so the cell range comes from the min and max.
    const float v0 = t0.y * h, v1 = (sAlongU ? t2.y : t1.y) * h;
    const float uMin = std::min(u0, u1), uMax = std::max(u0, u1);
    const float vMin = std::min(v0, v1), vMax = std::max(v0, v1);
    const int c0 = std::max(0, static_cast<int>(std::floor(uMin / CELL)));
    const int c1 = std::min(columns_, static_cast<int>(std::ceil(uMax / CELL)));
    const int r0 = std::max(0, static_cast<int>(std::floor(vMin / CELL)));
    const int r1 = std::min(rows_, static_cast<int>(std::ceil(vMax / CELL)));
    // A quad reading past the texture's edge repeats edge texels: left whole.
    if (c1 <= c0 || r1 <= r0 || uMin < -0.01f || vMin < -0.01f || uMax > w + 0.01f || vMax > h + 0.01f)
        return false;

    // A cell's key: 0 left out; runs join only cells of one key.
    const auto keyOf = [&](int c, int r) -> int {
        if (!isCovered(c, r))
            return 0;
        // Uneven and Even split the covered cells with no overlap, so drawing both passes shows
        // each covered cell once. A grid of another channel has no even reds: Uneven then keeps
        // all covered cells, and Even keeps none.
        switch (keep) {
        case Keep::Covered:
            return 1;
        case Keep::Uneven:
            return getEvenRed(c, r) == 0 ? 1 : 0;
        case Keep::Even:
            break;
        }
        return getEvenRed(c, r);
    };
    size_t kept = 0;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            kept += keyOf(c, r) != 0 ? 1 : 0;
    const size_t all = static_cast<size_t>(c1 - c0) * static_cast<size_t>(r1 - r0);
    // The shortcut is for Covered alone. With Even, pieces must be built even when all cells are
    // kept, because each carries its red in the vertex alpha.
    if (kept == all && keep == Keep::Covered)
        return false;
    if (kept == 0)
        return true;

    struct Piece {
        int c0, c1, r0, key;
    };
    std::vector<Piece> open, next;
    const auto emit = [&](const Piece& piece, int rEnd) {
        // Clips the piece to the texels the quad reads. With u from 4 to 20, a piece of cells 0
        // and 1 runs from 4 to 16, which is parameters 0 to 0.75.
        const float ua = std::max(uMin, static_cast<float>(piece.c0 * CELL));
        const float ub = std::min(uMax, static_cast<float>(piece.c1 * CELL));
        const float va = std::max(vMin, static_cast<float>(piece.r0 * CELL));
        const float vb = std::min(vMax, static_cast<float>(rEnd * CELL));
        const float pu[2] = { parameterOf(ua, u0, u1), parameterOf(ub, u0, u1) };
        const float pv[2] = { parameterOf(va, v0, v1), parameterOf(vb, v0, v1) };
        const auto base = static_cast<uint16_t>(vertices.size());
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // (s, t) of this corner.
                const float s = sAlongU ? pu[i] : pv[j];
                const float t = sAlongU ? pv[j] : pu[i];
                Vertex v = q0;
                if (keep == Keep::Even)
                    v.color.a = static_cast<uint8_t>(piece.key);
                v.position.x = sAlongX ? along(q0.position.x, q1.position.x, s)
                                       : along(q0.position.x, q2.position.x, t);
                v.position.y = sAlongX ? along(q0.position.y, q2.position.y, t)
                                       : along(q0.position.y, q1.position.y, s);
                v.texCoord.x = sAlongU ? along(t0.x, t1.x, s) : along(t0.x, t2.x, t);
                v.texCoord.y = sAlongU ? along(t0.y, t2.y, t) : along(t0.y, t1.y, s);
                vertices.push_back(v);
            }
        for (uint16_t index : QUAD_INDICES)
            indices.push_back(static_cast<uint16_t>(base + index));
    };
    // Runs of kept cells of one key row by row; a run with the same ends and key as one in
    // the row above lengthens that piece instead of starting one.
    for (int r = r0; r <= r1; ++r) {
        // The turn at r1 adds no runs, so it emits whatever is still open. Say rows 0 and 1 hold a
        // run [1, 3) and row 2, the last, holds [1, 4): row 1 inherits r0 = 0, row 2 finds no
        // match and emits rows 0 to 1 as one quad, and the final turn emits row 2.
        next.clear();
        int c = c0;
        while (r < r1 && c < c1) {
            const int key = keyOf(c, r);
            if (key == 0) {
                ++c;
                continue;
            }
            const int start = c;
            // Stops where the key changes, so neighbours with reds 200, 200 and 90 make two runs
            // under Even, as a piece has room for one red.
            while (c < c1 && keyOf(c, r) == key)
                ++c;
            next.push_back({ start, c, r, key });
        }
        for (const Piece& piece : open) {
            auto same = std::find_if(next.begin(), next.end(),
                [&](const Piece& n) { return n.c0 == piece.c0 && n.c1 == piece.c1 && n.key == piece.key; });
            if (same != next.end())
                same->r0 = piece.r0;
            else
                emit(piece, r);
        }
        open.swap(next);
    }
    return true;
}

} // namespace engine
