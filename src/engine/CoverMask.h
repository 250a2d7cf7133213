// The window pixels that opaque drawings later in a frame paint over, gathered from the
// last drawing back to the first, so that the GL renderer can leave out the parts of
// earlier quads lying under them: on the software renderer every pixel covered costs,
// shown or not, and the ground tiles of a map overlap several times over.
#pragma once

#include "engine/Math.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine
{

class CoverageGrid;

class CoverMask
{
public:
    // A quad (QUAD_INDICES order, one colour) that lies along the window's axes and
    // along the texture's, with where its edges fall in window pixels.
    struct Quad {
        Vertex corners[4];
        // The s edge (corner 0 to 1) runs along the window's x; else the t edge (0 to 2) does.
        bool sAlongX = true;
        // The s edge follows the texture's u; else it follows v.
        bool sAlongU = true;
        // Window x of corner 0 and of the corner at the other end of the edge along x;
        // window y likewise.
        float xa = 0, xb = 0, ya = 0, yb = 0;
    };

    // Starts a frame of width x height pixels (GL window coordinates, rows from the
    // bottom) with nothing covered.
    void reset(int width, int height);
    // Reads a quad's corners through the camera into window pixels; false when it is not
    // a quad along the axes of the window and of the texture, in one colour.
    static bool place(const Vertex* corners, const Mat4& viewProjection, const int viewport[4], Quad& out);
    // Marks the pixels the quad paints over for certain when drawn at full opacity: those
    // whose centres lie inside its cells the grid calls opaque, within the scissor box.
    void coverOpaque(const Quad& quad, const CoverageGrid& grid, int textureWidth, int textureHeight,
        const int scissor[4]);
    // The parts of the quad not covered yet, as quads appended to `vertices` / `indices`
    // (indices from 0 of `vertices`' size on entry), cut along 8-pixel tiles of the window.
    // False, with nothing appended, when no tile of it is covered; true with nothing
    // appended when all of it is.
    bool cut(const Quad& quad, std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const;

private:
    static constexpr int TILE = 8;
    bool tileCovered(int i0, int i1, int j0, int j1) const;
    void coverPixels(float x0, float x1, float y0, float y1, const int scissor[4]);

    int width_ = 0;
    int height_ = 0;
    // Row stride, a whole number of tiles.
    int stride_ = 0;
    std::vector<uint8_t> pixels_;
    // Scratch of coverOpaque: where each cell of the quad begins and ends on the window.
    std::vector<float> cellLoX_, cellHiX_, cellLoY_, cellHiY_;
};

} // namespace engine
