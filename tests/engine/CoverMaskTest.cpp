#include "engine/CoverMask.h"

#include "engine/CoverageGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace
{

constexpr int FRAME = 128;
constexpr int TEX = 64;
const int kViewport[4] = { 0, 0, FRAME, FRAME };
const int kNoScissor[4] = { 0, 0, FRAME, FRAME };

// A camera whose world units are the window's pixels.
Mat4 pixelCamera()
{
    return Mat4::createOrthographicOffCenter(0, FRAME, 0, FRAME, -1, 1);
}

// A TEX x TEX picture, opaque but for the given texels (alpha 0).
Image opaquePicture(const std::vector<std::pair<int, int>>& holes = {})
{
    std::vector<uint8_t> rgba(static_cast<size_t>(TEX * TEX * 4), 255);
    for (const auto& [x, y] : holes)
        rgba[static_cast<size_t>((y * TEX + x) * 4 + 3)] = 0;
    return Image(TEX, TEX, std::move(rgba));
}

// The whole texture on a quad from (x, y) of size (w, h) as a sprite draws it; `turned`
// stores the frame turned a quarter in the texture (s then follows v).
void texturedQuad(
    Vertex (&q)[4], float x, float y, float w, float h, bool turned = false, uint8_t alpha = 255)
{
    const Vec2 corners[4] = { { x, y }, { x + w, y }, { x, y + h }, { x + w, y + h } };
    const Vec2 tex[4] = { { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 0 } };
    const Vec2 turnedTex[4] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
    for (int i = 0; i < 4; ++i) {
        q[i].position = Vec3(corners[i].x, corners[i].y, 0);
        q[i].texCoord = turned ? turnedTex[i] : tex[i];
        q[i].color = Color4B(255, 255, 255, alpha);
    }
}

bool centreInside(float centre, float lo, float hi)
{
    return centre > lo && centre < hi;
}

} // namespace

// An earlier quad partly under an opaque one: what is left of it still paints every pixel
// the opaque quad does not, each once, with the texture coordinates of the whole quad,
// and leaves out most of what lies under the opaque quad.
TEST(CoverMask, PiecesLeftPaintEveryPixelNotCoveredOnce)
{
    const CoverageGrid grid(opaquePicture(), CoverageGrid::Channel::Alpha);
    struct Case {
        const char* why;
        float x, y, w, h; // the opaque quad
        float ex, ey, ew, eh; // the earlier quad
    };
    const Case cases[] = {
        { "at odd fractions", 32.3f, 40.7f, 64, 64, 10.25f, 5.5f, 100, 100 },
        { "scaled up, reaching past the window", 50.5f, -20.25f, 96, 96, 3.75f, 2.5f, 120, 124 },
        { "the earlier quad inside it but for one edge", 16, 16, 64, 64, 20, 20, 70, 30 },
    };
    for (const Case& c : cases) {
        CoverMask mask;
        mask.reset(FRAME, FRAME);
        CoverMask::Quad top, earlier;
        Vertex q[4], e[4];
        texturedQuad(q, c.x, c.y, c.w, c.h);
        texturedQuad(e, c.ex, c.ey, c.ew, c.eh);
        ASSERT_TRUE(CoverMask::place(q, pixelCamera(), kViewport, top)) << c.why;
        ASSERT_TRUE(CoverMask::place(e, pixelCamera(), kViewport, earlier)) << c.why;
        mask.coverOpaque(top, grid, TEX, TEX, kNoScissor);
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        ASSERT_TRUE(mask.cut(earlier, vertices, indices)) << c.why;
        ASSERT_EQ(vertices.size() % 4, 0u) << c.why;
        ASSERT_EQ(indices.size(), vertices.size() / 4 * 6) << c.why;

        struct Box {
            float x0, y0, x1, y1;
        };
        std::vector<Box> boxes;
        for (size_t i = 0; i < vertices.size(); i += 4) {
            Box b { 1e9f, 1e9f, -1e9f, -1e9f };
            for (size_t k = i; k < i + 4; ++k) {
                const Vertex& v = vertices[k];
                b.x0 = std::min(b.x0, v.position.x);
                b.y0 = std::min(b.y0, v.position.y);
                b.x1 = std::max(b.x1, v.position.x);
                b.y1 = std::max(b.y1, v.position.y);
                // The whole quad's map from place to texture.
                EXPECT_NEAR(v.texCoord.x, (v.position.x - c.ex) / c.ew, 1e-5) << c.why;
                EXPECT_NEAR(v.texCoord.y, 1.0f - (v.position.y - c.ey) / c.eh, 1e-5) << c.why;
            }
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(indices[i / 4 * 6 + static_cast<size_t>(k)], i + QUAD_INDICES[k]) << c.why;
            boxes.push_back(b);
        }
        int left = 0, earlierPixels = 0;
        for (int py = 0; py < FRAME; ++py)
            for (int px = 0; px < FRAME; ++px) {
                const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                const bool painted
                    = centreInside(cx, c.ex, c.ex + c.ew) && centreInside(cy, c.ey, c.ey + c.eh);
                const bool covered = centreInside(cx, c.x, c.x + c.w) && centreInside(cy, c.y, c.y + c.h);
                int in = 0;
                for (const Box& b : boxes)
                    in += centreInside(cx, b.x0, b.x1) && centreInside(cy, b.y0, b.y1) ? 1 : 0;
                EXPECT_LE(in, 1) << c.why << " pixel " << px << "," << py;
                if (painted && !covered) {
                    EXPECT_EQ(in, 1) << c.why << " pixel " << px << "," << py << " lost";
                }
                if (in) {
                    EXPECT_TRUE(painted) << c.why << " pixel " << px << "," << py << " added";
                }
                left += in;
                earlierPixels += painted ? 1 : 0;
            }
        EXPECT_LT(left, earlierPixels) << c.why;
    }
}

// Only what surely ends up opaque covers: the parts of a quad under anything else are
// kept whole.
TEST(CoverMask, OnlyOpaqueTexelsAtFullOpacityInsideTheScissorCover)
{
    struct Case {
        const char* why;
        std::vector<std::pair<int, int>> holes;
        uint8_t alpha;
        int scissor[4];
        bool turned;
        bool covers;
    };
    // The earlier quad lies under texels 16..23 (and one more round them) of the top one.
    const Case cases[] = {
        { "opaque texels", {}, 255, { 0, 0, FRAME, FRAME }, false, true },
        { "a frame stored turned", {}, 255, { 0, 0, FRAME, FRAME }, true, true },
        { "a clear texel among them", { { 20, 20 } }, 255, { 0, 0, FRAME, FRAME }, false, false },
        { "a clear texel just beyond them, read when filtering", { { 24, 20 } }, 255, { 0, 0, FRAME, FRAME },
            false, false },
        { "drawn at less than full opacity", {}, 254, { 0, 0, FRAME, FRAME }, false, false },
        { "outside the scissor box", {}, 255, { 0, 0, 40, FRAME }, false, false },
    };
    for (const Case& c : cases) {
        const CoverageGrid grid(opaquePicture(c.holes), CoverageGrid::Channel::Alpha);
        CoverMask mask;
        mask.reset(FRAME, FRAME);
        Vertex q[4], e[4];
        texturedQuad(q, 32, 32, TEX, TEX, c.turned, c.alpha);
        // Texels 16..23 across and 16..23 down from the top: x 48..56, y 72..80.
        texturedQuad(e, 48, 72, 8, 8);
        CoverMask::Quad top, earlier;
        ASSERT_TRUE(CoverMask::place(q, pixelCamera(), kViewport, top)) << c.why;
        ASSERT_TRUE(CoverMask::place(e, pixelCamera(), kViewport, earlier)) << c.why;
        mask.coverOpaque(top, grid, TEX, TEX, c.scissor);
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        const bool cut = mask.cut(earlier, vertices, indices);
        if (c.covers) {
            EXPECT_TRUE(cut) << c.why;
            EXPECT_TRUE(vertices.empty()) << c.why;
        } else {
            EXPECT_FALSE(cut) << c.why;
        }
    }
}

TEST(CoverMask, QuadsNotAlongTheAxesAreNotPlaced)
{
    struct Case {
        const char* why;
        int corner; // -1: none changed
        Vec3 position;
        Color4B colour;
        bool turnedCamera;
    };
    const Color4B white(255, 255, 255, 255);
    const Case cases[] = {
        { "a sprite's quad", -1, {}, white, false },
        { "a sheared quad", 3, Vec3(60, 50, 0), white, false },
        { "corners of two colours", 2, Vec3(10, 50, 0), Color4B(255, 0, 0, 255), false },
        { "corners at two depths", 1, Vec3(50, 10, 1), white, false },
        { "a turned camera", -1, {}, white, true },
    };
    for (const Case& c : cases) {
        Vertex q[4];
        texturedQuad(q, 10, 10, 40, 40);
        if (c.corner >= 0) {
            q[c.corner].position = c.position;
            q[c.corner].color = c.colour;
        }
        Mat4 camera = pixelCamera();
        if (c.turnedCamera)
            camera.rotateZ(0.3f);
        CoverMask::Quad placed;
        EXPECT_EQ(CoverMask::place(q, camera, kViewport, placed), c.corner < 0 && !c.turnedCamera) << c.why;
    }
}
