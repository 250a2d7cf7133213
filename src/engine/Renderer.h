// The drawing hook between the director and a backend. The director calls it once per
// frame and once per camera pass, and in each pass lets every node draw itself
// (Node::draw) in draw order. Nodes describe what they draw as plain data (triangles
// with a texture and a program state, lines); concrete renderers (the GL one) turn that
// into GPU work, batching what they can. This base draws nothing: it is the renderer of
// the headless backend.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"

#include <cstddef>
#include <cstdint>

namespace engine
{

class Camera;
class Image;
class ProgramState;
class Texture2D;
class View;

// One vertex of what nodes draw: position in the node's space, colour (not
// premultiplied), texture coordinate (0..1, v = 0 at the image's top row).
struct Vertex {
    Vec3 position;
    Color4B color;
    Vec2 texCoord;
};

// Blend factors, with the numbers the particle files and GL use for them.
struct BlendFunc {
    enum Factor : uint32_t {
        ZERO = 0,
        ONE = 1,
        SRC_COLOR = 0x300,
        ONE_MINUS_SRC_COLOR = 0x301,
        SRC_ALPHA = 0x302,
        ONE_MINUS_SRC_ALPHA = 0x303,
        DST_ALPHA = 0x304,
        ONE_MINUS_DST_ALPHA = 0x305,
        DST_COLOR = 0x306,
        ONE_MINUS_DST_COLOR = 0x307,
    };
    uint32_t src = SRC_ALPHA;
    uint32_t dst = ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    static bool isFactor(uint32_t value);
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED { SRC_ALPHA, ONE_MINUS_SRC_ALPHA };
inline constexpr BlendFunc BlendFunc::ADDITIVE { SRC_ALPHA, ONE };

// Indexed triangles of one node. Consecutive commands with the same texture, program
// state and blend function may be drawn together.
struct TrianglesCommand {
    Texture2D* texture = nullptr; // null: plain colour
    ProgramState* programState = nullptr; // null: the default textured program
    BlendFunc blend;
    const Vertex* vertices = nullptr;
    size_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    size_t indexCount = 0;
    Mat4 transform; // node space to world space
};

// Line segments of one node: vertex pairs, plain colour.
struct LinesCommand {
    const Vertex* vertices = nullptr;
    size_t vertexCount = 0;
    float lineWidth = 1.0f;
    BlendFunc blend;
    Mat4 transform;
};

// The two triangles of a quad given as bottom left, bottom right, top left, top right.
inline constexpr uint16_t QUAD_INDICES[6] = { 0, 1, 2, 3, 2, 1 };

class Renderer
{
public:
    virtual ~Renderer() = default;

    // `view` is null when there is no view (nothing is shown).
    virtual void beginFrame(const View* view) { (void)view; }
    virtual void beginCameraPass(const Camera& camera, const Mat4& viewProjection)
    {
        (void)camera;
        (void)viewProjection;
    }
    // Limits what follows to a rectangle in world space (null: no limit); the director
    // sets it before each node draws, from the node's clipping ancestors.
    virtual void setClipRect(const Rect* worldRect) { (void)worldRect; }
    virtual void drawTriangles(const TrianglesCommand& command) { (void)command; }
    // drawTriangles for the common case of a node's quad (QUAD_INDICES order) with the
    // default blend function.
    void drawQuad(const Vertex (&quad)[4], Texture2D* texture, ProgramState* state, const Mat4& transform);
    virtual void drawLines(const LinesCommand& command) { (void)command; }
    virtual void endCameraPass() { }
    virtual void endFrame() { }

    // The frame just drawn (before it is shown), rows from the top; false when this
    // renderer has no pixels.
    virtual bool readFrame(Image& out)
    {
        (void)out;
        return false;
    }
};

} // namespace engine
