// How a quad's edges lie, for the renderer's trimming and covering: the s edge
// (corner 0 to 1) and the t edge (corner 0 to 2) each along one axis, on screen
// and in the texture (in either order there: frames may be stored turned).
#pragma once

#include "engine/Renderer.h"

namespace engine
{

struct QuadAxes {
    // The s edge runs along x on screen (else along y).
    bool sAlongX = false;
    // The s edge runs along u in the texture (else along v).
    bool sAlongU = false;
};

// False when an edge lies off the axes on screen or in the texture, or the quad
// covers no texture area.
inline bool quadAxesOf(const Vertex* corners, QuadAxes& out)
{
    const Vertex &q0 = corners[0], &q1 = corners[1], &q2 = corners[2], &q3 = corners[3];
    const bool sAlongX = q1.position.y == q0.position.y && q2.position.x == q0.position.x
        && q3.position.x == q1.position.x && q3.position.y == q2.position.y;
    const bool sAlongY = q1.position.x == q0.position.x && q2.position.y == q0.position.y
        && q3.position.y == q1.position.y && q3.position.x == q2.position.x;
    if (sAlongX == sAlongY)
        return false;
    const Vec2 &t0 = q0.texCoord, &t1 = q1.texCoord, &t2 = q2.texCoord, &t3 = q3.texCoord;
    const bool sAlongU = t1.y == t0.y && t2.x == t0.x && t3.x == t1.x && t3.y == t2.y;
    const bool sAlongV = t1.x == t0.x && t2.y == t0.y && t3.y == t1.y && t3.x == t2.x;
    if (sAlongU == sAlongV || t0.x == t3.x || t0.y == t3.y)
        return false;
    out.sAlongX = sAlongX;
    out.sAlongU = sAlongU;
    return true;
}

} // namespace engine
