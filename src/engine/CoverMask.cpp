/*
 * Keeps one byte per window pixel, 1 where a later opaque drawing paints, and cuts the hidden
 * parts out of earlier quads. reset clears the bytes; place turns four corners into a Quad with
 * window edges, which coverOpaque and cut both take. coverOpaque marks pixels that cut then reads,
 * so a quad must be cut before it is marked, or it would hide itself. Marking rounds inwards and
 * cutting rounds outwards by EDGE_MARGIN, so a pixel too close to call is still drawn.
 */
#include "engine/CoverMask.h"

#include "engine/CoverageGrid.h"
#include "engine/QuadAxes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine
{

namespace
{

// How far inside an edge a pixel centre must lie to count as painted, and how far outside
// one it may lie and still be painted: our sums and the rasteriser's differ in the last bits.
constexpr float EDGE_MARGIN = 1.0f / 64.0f;

// A point of one axis at parameter p; the ends are the quad's own values, so that a piece
// reaching the quad's edge ends exactly where the quad did.
float coverAlong(float a0, float a1, float p)
{
    return p == 0.0f ? a0 : p == 1.0f ? a1 : a0 + p * (a1 - a0);
}

// Inverse of coverAlong: 16 between 0 and 64 gives 0.25. The ends give exactly 0 and 1, which
// coverAlong turns back into the corner's own number. at0 and at1 must differ, which place checks
// for window edges.
float coverParameter(float value, float at0, float at1)
{
    return value == at0 ? 0.0f : value == at1 ? 1.0f : (value - at0) / (at1 - at0);
}

bool sameColour(const Color4B& a, const Color4B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

void CoverMask::reset(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Rounds up to whole tiles: a width of 13 gives a stride of 16. Row offsets must use stride_,
    // while pixel columns stop at width_.
    stride_ = (width_ + TILE - 1) / TILE * TILE;
    pixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0);
}

// Refuses what cut could not rebuild, since a piece is interpolated from corners 0, 1 and 2 and
// takes its colour and depth from corner 0. out is partly filled before the last check, so it must
// not be used after a false.
bool CoverMask::place(const Vertex* corners, const Mat4& viewProjection, const int viewport[4], Quad& out)
{
    const Vertex &q0 = corners[0], &q1 = corners[1], &q2 = corners[2], &q3 = corners[3];
    if (!sameColour(q0.color, q1.color) || !sameColour(q0.color, q2.color) || !sameColour(q0.color, q3.color))
        return false;
    if (q0.position.z != q1.position.z || q0.position.z != q2.position.z || q0.position.z != q3.position.z)
        return false;
    // Only a camera that scales and moves: window x follows world x alone, y follows y.
    const float* m = viewProjection.m;
    // m[1] and m[4] would mix x and y, and m[3], m[7] and m[11] would make the divisor vary over
    // the quad. The negated test of m[15] also turns away NaN.
    if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || !(m[15] > 0.0f))
        return false;
    QuadAxes axes;
    if (!quadAxesOf(corners, axes))
        return false;
    const bool sAlongX = axes.sAlongX;
    const float z = q0.position.z;
    const auto windowX = [&](float x) {
        const float ndc = (m[0] * x + m[8] * z + m[12]) / m[15];
        return static_cast<float>(viewport[0]) + (ndc + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
    };
    const auto windowY = [&](float y) {
        const float ndc = (m[5] * y + m[9] * z + m[13]) / m[15];
        return static_cast<float>(viewport[1]) + (ndc + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    };
    const Vertex& alongX = sAlongX ? q1 : q2;
    const Vertex& alongY = sAlongX ? q2 : q1;
    out.xa = windowX(q0.position.x);
    out.xb = windowX(alongX.position.x);
    out.ya = windowY(q0.position.y);
    out.yb = windowY(alongY.position.y);
    // A quad without width or height would divide by zero in coverParameter, and an infinite or
    // NaN edge could not be turned into a pixel number.
    if (!(out.xa != out.xb && out.ya != out.yb) || !std::isfinite(out.xa + out.xb + out.ya + out.yb))
        return false;
    std::copy(corners, corners + 4, out.corners);
    out.sAlongX = sAlongX;
    out.sAlongU = axes.sAlongU;
    return true;
}

void CoverMask::coverPixels(float x0, float x1, float y0, float y1, const int scissor[4])
{
    // Pixels whose centres lie inside, by a margin.
    const int i0 = std::max({ 0, scissor[0], static_cast<int>(std::ceil(x0 + EDGE_MARGIN - 0.5f)) });
    // Pixel i has its centre at i + 0.5, and i1 is one past the last. An extent of 10 to 20 gives
    // ceil(9.516) = 10 and floor(19.484) + 1 = 20, so pixels 10 to 19; from 10.5 it would begin at
    // 11, as the centre of pixel 10 lies on the edge.
    const int i1 = std::min(
        { width_, scissor[0] + scissor[2], static_cast<int>(std::floor(x1 - EDGE_MARGIN - 0.5f)) + 1 });
    const int j0 = std::max({ 0, scissor[1], static_cast<int>(std::ceil(y0 + EDGE_MARGIN - 0.5f)) });
    const int j1 = std::min(
        { height_, scissor[1] + scissor[3], static_cast<int>(std::floor(y1 - EDGE_MARGIN - 0.5f)) + 1 });
    // An empty column range must stop here, because i1 - i0 becomes an unsigned byte count; an
    // empty row range merely skips the loop.
    if (i1 <= i0)
        return;
    for (int j = j0; j < j1; ++j)
        std::memset(
            pixels_.data() + static_cast<size_t>(j) * static_cast<size_t>(stride_) + static_cast<size_t>(i0),
            1, static_cast<size_t>(i1 - i0));
}

void CoverMask::coverOpaque(
    const Quad& quad, const CoverageGrid& grid, int textureWidth, int textureHeight, const int scissor[4])
{
    // Corner 0 speaks for all four, since place demands one colour. Below full alpha the quad may
    // let what lies under it show.
    if (quad.corners[0].color.a != 255 || pixels_.empty())
        return;
    const int cell = CoverageGrid::CELL;
    if (grid.getColumns() != (textureWidth + cell - 1) / cell
        || grid.getRows() != (textureHeight + cell - 1) / cell)
        return;
    const Vertex& q0 = quad.corners[0];
    const Vertex& alongX = quad.sAlongX ? quad.corners[1] : quad.corners[2];
    const Vertex& alongY = quad.sAlongX ? quad.corners[2] : quad.corners[1];
    // The texture axis that runs along the window's x: u when both follow s, or both t.
    const bool xFollowsU = quad.sAlongX == quad.sAlongU;
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    struct Axis {
        float texelA, texelB; // texel coordinate at the window's a and b ends
        float windowA, windowB;
        float size;
        int cells;
        std::vector<float>* lo;
        std::vector<float>* hi;
    };
    Axis axes[2] = {
        { (xFollowsU ? q0.texCoord.x : q0.texCoord.y) * (xFollowsU ? w : h),
            (xFollowsU ? alongX.texCoord.x : alongX.texCoord.y) * (xFollowsU ? w : h), quad.xa, quad.xb,
            xFollowsU ? w : h, xFollowsU ? grid.getColumns() : grid.getRows(), &cellLoX_, &cellHiX_ },
        { (xFollowsU ? q0.texCoord.y : q0.texCoord.x) * (xFollowsU ? h : w),
            (xFollowsU ? alongY.texCoord.y : alongY.texCoord.x) * (xFollowsU ? h : w), quad.ya, quad.yb,
            xFollowsU ? h : w, xFollowsU ? grid.getRows() : grid.getColumns(), &cellLoY_, &cellHiY_ },
    };
    int first[2], count[2];
    for (int a = 0; a < 2; ++a) {
        Axis& axis = axes[a];
        const float tMin = std::min(axis.texelA, axis.texelB), tMax = std::max(axis.texelA, axis.texelB);
        // A quad reading past the texture's edge repeats edge texels: not taken as cover.
        if (tMin < -0.01f || tMax > axis.size + 0.01f)
            return;
        first[a] = std::max(0, static_cast<int>(std::floor(tMin / static_cast<float>(cell))));
        const int end = std::min(axis.cells, static_cast<int>(std::ceil(tMax / static_cast<float>(cell))));
        count[a] = std::max(0, end - first[a]);
        axis.lo->clear();
        axis.hi->clear();
        for (int k = first[a]; k < end; ++k) {
            // Clips the cell to the texels the quad reads, then carries it to the window. With
            // texels 4 to 20 over window 100 to 132, cell 1 spans texels 8 to 16, parameters 0.25
            // to 0.75 and window 108 to 124. A mirrored quad gives the ends in reverse, hence the
            // min and max.
            const float t0 = std::max(tMin, static_cast<float>(k * cell));
            const float t1 = std::min({ tMax, axis.size, static_cast<float>((k + 1) * cell) });
            const float p0 = (t0 - axis.texelA) / (axis.texelB - axis.texelA);
            const float p1 = (t1 - axis.texelA) / (axis.texelB - axis.texelA);
            const float e0 = axis.windowA + p0 * (axis.windowB - axis.windowA);
            const float e1 = axis.windowA + p1 * (axis.windowB - axis.windowA);
            axis.lo->push_back(std::min(e0, e1));
            axis.hi->push_back(std::max(e0, e1));
        }
    }
    const auto opaque = [&](int kx, int ky) {
        return xFollowsU ? grid.isOpaque(first[0] + kx, first[1] + ky)
                         : grid.isOpaque(first[1] + ky, first[0] + kx);
    };
    // Runs of opaque cells along x, one row of cells at a time; the cells of a run adjoin.
    for (int ky = 0; ky < count[1]; ++ky) {
        int kx = 0;
        while (kx < count[0]) {
            if (!opaque(kx, ky)) {
                ++kx;
                continue;
            }
            // Cells are joined before marking because coverPixels draws each extent in by the
            // margin: cell by cell, a pixel centre on a shared border would stay unmarked. Min and
            // max let the run grow leftwards too, as a mirrored quad needs.
            float x0 = cellLoX_[static_cast<size_t>(kx)], x1 = cellHiX_[static_cast<size_t>(kx)];
            while (kx < count[0] && opaque(kx, ky)) {
                x0 = std::min(x0, cellLoX_[static_cast<size_t>(kx)]);
                x1 = std::max(x1, cellHiX_[static_cast<size_t>(kx)]);
                ++kx;
            }
            coverPixels(
                x0, x1, cellLoY_[static_cast<size_t>(ky)], cellHiY_[static_cast<size_t>(ky)], scissor);
        }
    }
}

bool CoverMask::tileCovered(int i0, int i1, int j0, int j1) const
{
    // Pixels [i0, i1] x [j0, j1], within one tile.
    const size_t n = static_cast<size_t>(i1 - i0 + 1);
    for (int j = j0; j <= j1; ++j) {
        const uint8_t* row = pixels_.data() + static_cast<size_t>(j) * static_cast<size_t>(stride_)
            + static_cast<size_t>(i0);
        // A full-width row is compared as one 64-bit number; marks are exactly 0 or 1, so eight
        // set ones equal this constant in either byte order. memcpy allows any alignment.
        if (n == TILE) {
            uint64_t bytes;
            std::memcpy(&bytes, row, sizeof(bytes));
            if (bytes != 0x0101010101010101ull)
                return false;
        } else if (std::memchr(row, 0, n))
            return false;
    }
    return true;
}

bool CoverMask::cut(const Quad& quad, std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const
{
    if (pixels_.empty())
        return false;
    const float xMin = std::min(quad.xa, quad.xb), xMax = std::max(quad.xa, quad.xb);
    const float yMin = std::min(quad.ya, quad.yb), yMax = std::max(quad.ya, quad.yb);
    // Every pixel the rasteriser might paint, and a little more.
    const int i0 = std::max(0, static_cast<int>(std::ceil(xMin - EDGE_MARGIN - 0.5f)));
    // Inclusive, unlike the one-past ends in coverPixels. The margin points outwards here: for an
    // xMin of 10.5, pixel 10 is looked at, though coverPixels would not mark it.
    const int i1 = std::min(width_ - 1, static_cast<int>(std::floor(xMax + EDGE_MARGIN - 0.5f)));
    const int j0 = std::max(0, static_cast<int>(std::ceil(yMin - EDGE_MARGIN - 0.5f)));
    const int j1 = std::min(height_ - 1, static_cast<int>(std::floor(yMax + EDGE_MARGIN - 0.5f)));
    if (i1 < i0 || j1 < j0)
        return false;
    const int tx0 = i0 / TILE, tx1 = i1 / TILE, ty0 = j0 / TILE, ty1 = j1 / TILE;
    // Tiles at the quad's border are judged by the quad's own pixels alone, so an unmarked pixel
    // beside the quad does not keep one.
    const auto covered = [&](int tx, int ty) {
        return tileCovered(std::max(i0, tx * TILE), std::min(i1, tx * TILE + TILE - 1),
            std::max(j0, ty * TILE), std::min(j1, ty * TILE + TILE - 1));
    };

    // Runs of tiles left showing band by band; a run with the same ends as one in the band
    // below lengthens that piece instead of starting one.
    struct Piece {
        int c0, c1, r0;
    };
    std::vector<Piece> open, next, done;
    std::vector<int> doneEnd;
    bool anyCovered = false;
    // The turn at ty1 + 1 finds no runs and so moves the pieces still open to done. If tile 1 of 0
    // to 3 is covered in bands 0 and 1, both give runs [0, 1) and [2, 4); band 1 takes over r0 =
    // 0, and the extra turn closes two pieces with end 2.
    for (int ty = ty0; ty <= ty1 + 1; ++ty) {
        next.clear();
        int tx = tx0;
        while (ty <= ty1 && tx <= tx1) {
            if (covered(tx, ty)) {
                anyCovered = true;
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx <= tx1 && !covered(tx, ty))
                ++tx;
            next.push_back({ start, tx, ty });
        }
        for (const Piece& piece : open) {
            auto same = std::find_if(next.begin(), next.end(),
                [&](const Piece& n) { return n.c0 == piece.c0 && n.c1 == piece.c1; });
            if (same != next.end())
                same->r0 = piece.r0;
            else {
                done.push_back(piece);
                doneEnd.push_back(ty);
            }
        }
        open.swap(next);
    }
    if (!anyCovered)
        return false;

    const Vertex& q0 = quad.corners[0];
    const Vertex& q1 = quad.corners[1];
    const Vertex& q2 = quad.corners[2];
    const Vertex& alongX = quad.sAlongX ? q1 : q2;
    const Vertex& alongY = quad.sAlongX ? q2 : q1;
    for (size_t p = 0; p < done.size(); ++p) {
        const Piece& piece = done[p];
        // Tile edges inside the quad, the quad's own edges at its ends.
        const float xs[2] = { piece.c0 == tx0 ? xMin : static_cast<float>(piece.c0 * TILE),
            piece.c1 - 1 == tx1 ? xMax : static_cast<float>(piece.c1 * TILE) };
        // Inner edges are multiples of 8 while pixel centres lie at halves, so neighbouring pieces
        // neither share a pixel nor leave one out between them.
        const float ys[2] = { piece.r0 == ty0 ? yMin : static_cast<float>(piece.r0 * TILE),
            doneEnd[p] - 1 == ty1 ? yMax : static_cast<float>(doneEnd[p] * TILE) };
        // Indices are 16 bits wide, so there must be no more than 65536 vertices once the pieces
        // are added.
        const auto base = static_cast<uint16_t>(vertices.size());
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // xs and ys rise whichever way the quad ran, so px falls from 1 towards 0 for a
                // mirrored one. Position and texture coordinates use the same parameters, which
                // keeps the picture in place on the cut piece.
                const float px = coverParameter(xs[i], quad.xa, quad.xb);
                const float py = coverParameter(ys[j], quad.ya, quad.yb);
                const float s = quad.sAlongX ? px : py;
                const float t = quad.sAlongX ? py : px;
                Vertex v = q0;
                v.position.x = coverAlong(q0.position.x, alongX.position.x, px);
                v.position.y = coverAlong(q0.position.y, alongY.position.y, py);
                v.texCoord.x = quad.sAlongU ? coverAlong(q0.texCoord.x, q1.texCoord.x, s)
                                            : coverAlong(q0.texCoord.x, q2.texCoord.x, t);
                v.texCoord.y = quad.sAlongU ? coverAlong(q0.texCoord.y, q2.texCoord.y, t)
                                            : coverAlong(q0.texCoord.y, q1.texCoord.y, s);
                vertices.push_back(v);
            }
        for (uint16_t index : QUAD_INDICES)
            indices.push_back(static_cast<uint16_t>(base + index));
    }
    return true;
}

} // namespace engine
