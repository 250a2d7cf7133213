/*
 * Turns the engine's drawing commands into OpenGL calls, in two stages. Between beginFrame and
 * endFrame the draw methods transform vertices on the CPU and gather them in batch_, and flush
 * moves each finished batch into frame_ with copies of the settings it depends on. endFrame then
 * compares frame_ with shown_, can skip an identical frame, can cut away covered quads and replays
 * the rest through drawFrame. Drawing commands count only inside a camera pass. A change of matrix
 * or clip must flush first, because record copies the values current at that moment.
 */
#include "engine/backend/gl/GLRenderer.h"

#include "engine/Camera.h"
#include "engine/CoverageGrid.h"
#include "engine/Image.h"
#include "engine/Shaders.h"
#include "engine/View.h"
#include "t2d/utils/logger.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace engine
{

namespace
{

// Every renderer gets its own number, so that GPU objects made by an earlier renderer
// (another context) are made again rather than used.
std::atomic<uint64_t> nextRendererSerial { 1 };

constexpr GLuint ATTRIB_POSITION = 0;
constexpr GLuint ATTRIB_COLOR = 1;
constexpr GLuint ATTRIB_TEXCOORD = 2;
// Indices are 16 bits wide; with this limit one batch addresses vertices 0 to 65534.
constexpr size_t MAX_BATCH_VERTICES = 65535;

// The GL texture belonging to one Texture2D. owner is the serial of the renderer that made it,
// revision the texture revision last uploaded, and alive a flag shared with that renderer, which
// may be gone before the texture is.
struct GLTextureObject : GpuTexture {
    GLuint name = 0;
    unsigned revision = 0;
    uint64_t owner = 0;
    std::shared_ptr<bool> alive;
    ~GLTextureObject() override
    {
        // A name is deleted just while its renderer lives; afterwards the context may be gone, or
        // another one current in which the same number names a different object.
        if (name && alive && *alive)
            glDeleteTextures(1, &name);
    }
};

GLuint compileStage(GLenum type, const std::string& source, const std::string& name)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        logger_log(4, "GLRenderer: the %s stage of '%s' does not compile: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", name.c_str(), log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The linked program of one Program, with the same owner and alive rules as GLTextureObject.
// locations runs parallel to Program::getUniforms; -1 marks a uniform the linked program does not
// use, and applyState passes over it.
struct GLRenderer::GLProgram : GpuProgram {
    GLuint name = 0;
    GLint mvp = -1;
    GLint tex0 = -1;
    std::vector<GLint> locations; // by uniform index
    uint64_t owner = 0;
    std::shared_ptr<bool> alive;
    ~GLProgram() override
    {
        if (name && alive && *alive)
            glDeleteProgram(name);
    }
};

// Needs a current GL context, since it queries the version and makes buffers at once. The version
// text decides which shader header useProgram puts in front of the sources.
GLRenderer::GLRenderer()
    : alive_(std::make_shared<bool>(true))
    , serial_(nextRendererSerial++)
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    openGLES_ = version && std::string(version).find("OpenGL ES") != std::string::npos;

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array object remembers the attribute layout and the bound index buffer, so the
    // layout is set up once and drawBatch binds this object again. The array buffer must be bound
    // before the glVertexAttribPointer calls, which capture it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(ATTRIB_POSITION);
    glVertexAttribPointer(ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
        reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(ATTRIB_COLOR);
    glVertexAttribPointer(ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
        reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(ATTRIB_TEXCOORD);
    glVertexAttribPointer(ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
        reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    glBindVertexArray(0);

    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidthRange_);
    whiteTexture_ = Texture2D::create(Image(1, 1, { 255, 255, 255, 255 }), PixelFormat::RGBA8888, "white");
    defaultProgram_ = Program::createDefault();
    colourProgram_
        = Program::create(shaders::positionTextureColor_vs, shaders::positionColor_fs, "positionColor");
}

GLRenderer::~GLRenderer()
{
    // Our own objects go while the context is still current; textures and programs
    // that outlive us must not touch GL any more.
    whiteTexture_.reset();
    defaultProgram_.reset();
    colourProgram_.reset();
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    *alive_ = false;
}

std::string GLRenderer::describeContext() const
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "unknown version") + " on "
        + (renderer ? renderer : "unknown renderer");
}

// Clears what the last frame left and takes the viewport from the view. With no view the frame is
// marked invalid, and endFrame then draws nothing. The clip starts as the full viewport.
void GLRenderer::beginFrame(const View* view)
{
    drawCalls_ = 0;
    batchOpen_ = false;
    putOff_.vertices.clear();
    putOff_.indices.clear();
    putOffBoxes_.clear();
    putOffGroups_.clear();
    frame_.batches.clear();
    frame_.valid = view != nullptr;
    if (!view)
        return;
    const Size frame = view->getFrameSize();
    frameSize_ = frame;
    const Rect& viewport = view->getViewportRect();
    viewport_[0] = scissor_[0] = static_cast<int>(std::lround(viewport.origin.x));
    viewport_[1] = scissor_[1] = static_cast<int>(std::lround(viewport.origin.y));
    viewport_[2] = scissor_[2] = static_cast<int>(std::lround(viewport.size.width));
    viewport_[3] = scissor_[3] = static_cast<int>(std::lround(viewport.size.height));
    frame_.frameSize = frame;
    std::copy(viewport_, viewport_ + 4, frame_.viewport);
    frame_.clearColor = clearColor_;
}

void GLRenderer::beginCameraPass(const Camera& camera, const Mat4& viewProjection)
{
    (void)camera;
    flush();
    viewProjection_ = viewProjection;
    inPass_ = true;
}

// Limits later drawings to a world rectangle, or to the whole viewport when given null. A
// rectangle is placed with the matrix of the current pass, so the pass must have begun.
void GLRenderer::setClipRect(const Rect* worldRect)
{
    int box[4] = { viewport_[0], viewport_[1], viewport_[2], viewport_[3] };
    if (worldRect) {
        // The rectangle's corners through the camera into viewport pixels.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Vec2& c : { worldRect->origin, Vec2(worldRect->getMaxX(), worldRect->getMinY()),
                 Vec2(worldRect->getMinX(), worldRect->getMaxY()),
                 Vec2(worldRect->getMaxX(), worldRect->getMaxY()) }) {
            const Vec3 ndc = viewProjection_.transformPoint(Vec3(c.x, c.y, 0.0f));
            // Normalised coordinates run from -1 to 1 across the viewport: with a left edge at 100
            // and a width of 800, 0.5 lands at 100 + 1.5 * 0.5 * 800 = 700.
            const float px
                = static_cast<float>(viewport_[0]) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport_[2]);
            const float py
                = static_cast<float>(viewport_[1]) + (ndc.y + 1.0f) * 0.5f * static_cast<float>(viewport_[3]);
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
        const int left = std::max(viewport_[0], static_cast<int>(std::lround(x0)));
        const int bottom = std::max(viewport_[1], static_cast<int>(std::lround(y0)));
        const int right = std::min(viewport_[0] + viewport_[2], static_cast<int>(std::lround(x1)));
        const int top = std::min(viewport_[1] + viewport_[3], static_cast<int>(std::lround(y1)));
        box[0] = left;
        box[1] = bottom;
        // A rectangle wholly left or right of the viewport gives right < left; the size becomes 0,
        // which clips everything, as glScissor rejects negative sizes.
        box[2] = std::max(0, right - left);
        box[3] = std::max(0, top - bottom);
    }
    if (std::equal(box, box + 4, scissor_))
        return;
    // Drawings gathered so far belong to the old box, which record still has to copy.
    flush();
    std::copy(box, box + 4, scissor_);
}

// Makes sure the open batch can take vertexCount more vertices with these settings, or flushes and
// opens a new one. variant is the program to use in place of the state's own, null for none.
// Callers check beforehand that vertexCount fits into an empty batch.
void GLRenderer::startBatch(Primitive primitive, Texture2D* texture, ProgramState* state,
    const BlendFunc& blend, float lineWidth, size_t vertexCount, Program* variant)
{
    const bool same = batchOpen_ && batch_.primitive == primitive && batch_.texture == texture
        && batch_.state == state && batch_.program == variant && batch_.blend == blend
        && batch_.lineWidth == lineWidth && batch_.vertices.size() + vertexCount <= MAX_BATCH_VERTICES;
    if (same)
        return;
    flush();
    batch_.primitive = primitive;
    batch_.texture = texture;
    batch_.state = state;
    batch_.program = variant;
    batch_.blend = blend;
    batch_.lineWidth = lineWidth;
    batch_.vertices.clear();
    batch_.indices.clear();
    batchOpen_ = true;
}

namespace
{

template <typename Box> Box boundsOf(const Vertex* vertices, size_t count)
{
    Box b { vertices[0].position.x, vertices[0].position.y, vertices[0].position.x, vertices[0].position.y };
    for (size_t i = 1; i < count; ++i) {
        b.x0 = std::min(b.x0, vertices[i].position.x);
        b.y0 = std::min(b.y0, vertices[i].position.y);
        b.x1 = std::max(b.x1, vertices[i].position.x);
        b.y1 = std::max(b.y1, vertices[i].position.y);
    }
    return b;
}

// Rectangles that only touch share no pixel: a pixel whose centre lies on the common edge
// belongs to one side only.
template <typename Box> bool meet(const Box& a, const Box& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

} // namespace

// Tests against each put-off group's bounds first and looks at its single boxes just when those
// meet, so a group that lies elsewhere costs one comparison.
bool GLRenderer::overlapsPutOff(const Vertex* vertices, size_t count) const
{
    const Box b = boundsOf<Box>(vertices, count);
    for (const BoxGroup& group : putOffGroups_) {
        if (!meet(b, group.bounds))
            continue;
        for (size_t i = group.first; i < group.first + group.count; ++i)
            if (meet(b, putOffBoxes_[i]))
                return true;
    }
    return false;
}

// Appends to the open batch. flush records put-off even pieces after the batch, so a newcomer that
// overlaps one would end up beneath it; in that case the batch is flushed and reopened with the
// same settings, which puts the newcomer on top.
void GLRenderer::addToBatch(
    const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices, bool quads)
{
    if (!putOffGroups_.empty() && !vertices.empty()) {
        bool overlaps = false;
        // Pieces are tested four vertices at a time: the bounds of a whole trimmed quad would also
        // cover its gaps and force needless flushes.
        if (quads)
            for (size_t i = 0; i + 4 <= vertices.size() && !overlaps; i += 4)
                overlaps = overlapsPutOff(&vertices[i], 4);
        else
            overlaps = overlapsPutOff(vertices.data(), vertices.size());
        if (overlaps) {
            const Batch key { batch_.primitive, batch_.texture, batch_.state, batch_.program, batch_.blend,
                batch_.lineWidth, {}, {} };
            flush();
            startBatch(key.primitive, key.texture, key.state, key.blend, key.lineWidth, vertices.size(),
                key.program);
        }
    }
    // Incoming indices count from 0 and are shifted past the vertices already there: with 8 in the
    // batch, index 2 becomes 10.
    const auto base = static_cast<uint16_t>(batch_.vertices.size());
    batch_.vertices.insert(batch_.vertices.end(), vertices.begin(), vertices.end());
    for (uint16_t index : indices)
        batch_.indices.push_back(static_cast<uint16_t>(base + index));
}

// Draws a trimmed quad in two parts: uneven pieces go into the open batch, even pieces into
// putOff_ with the even program, so that alternating between the two programs does not end the
// batch each time. It returns false before anything is queued, so the caller can still draw the
// quad the ordinary way.
bool GLRenderer::drawSplit(const Vertex (&corners)[4], const CoverageGrid& grid,
    const TrianglesCommand& command, Texture2D& texture, Program& even, Program* uneven)
{
    const int width = texture.getPixelsWide(), height = texture.getPixelsHigh();
    evenVertices_.clear();
    evenIndices_.clear();
    if (!grid.trimQuad(corners, width, height, evenVertices_, evenIndices_, CoverageGrid::Keep::Even)
        || evenVertices_.empty() || evenVertices_.size() > MAX_BATCH_VERTICES)
        return false;
    trimmedVertices_.clear();
    trimmedIndices_.clear();
    if (!grid.trimQuad(corners, width, height, trimmedVertices_, trimmedIndices_, CoverageGrid::Keep::Uneven)
        || trimmedVertices_.size() > MAX_BATCH_VERTICES)
        return false;
    startBatch(Primitive::Triangles, &texture, command.programState, command.blend, 1.0f,
        trimmedVertices_.size(), uneven);
    // putOff_ has 16-bit indices of its own and so the same vertex limit. flush empties it along
    // with the batch, after which the batch must be opened again.
    if (putOff_.vertices.size() + evenVertices_.size() > MAX_BATCH_VERTICES) {
        flush();
        startBatch(Primitive::Triangles, &texture, command.programState, command.blend, 1.0f,
            trimmedVertices_.size(), uneven);
    }
    // Comes before the group below is registered, because this call may flush, which would clear
    // it; the order also keeps the quad from being tested against its own even pieces.
    addToBatch(trimmedVertices_, trimmedIndices_, true);
    // The quad's own pieces never overlap one another, so its even ones may come after
    // the rest of the batch as long as nothing later in the batch meets them.
    BoxGroup& group = putOffGroups_.emplace_back();
    group.first = putOffBoxes_.size();
    group.count = evenVertices_.size() / 4;
    for (size_t i = 0; i < evenVertices_.size(); i += 4)
        putOffBoxes_.push_back(boundsOf<Box>(&evenVertices_[i], 4));
    group.bounds = boundsOf<Box>(evenVertices_.data(), evenVertices_.size());
    putOff_.program = &even;
    const auto base = static_cast<uint16_t>(putOff_.vertices.size());
    putOff_.vertices.insert(putOff_.vertices.end(), evenVertices_.begin(), evenVertices_.end());
    for (uint16_t index : evenIndices_)
        putOff_.indices.push_back(static_cast<uint16_t>(base + index));
    return true;
}

// Finds how far, in whole texels, the program reads away from its own coordinate. The shift
// uniform is a fraction of the texture's height: at a height of 256, -0.01 is -2.56 texels and
// gives -3, while 0.01 gives 3. False when the value is absent, has another size than a float or
// is too large.
bool GLRenderer::readReach(const Program& program, const ProgramState* state, int textureHeight, int& reach)
{
    const int index = program.getReadShiftUniform();
    if (!state || index < 0 || static_cast<size_t>(index) >= state->getUniformValues().size())
        return false;
    const std::vector<uint8_t>& value = state->getUniformValues()[static_cast<size_t>(index)];
    float shift = 0.0f;
    if (value.size() != sizeof shift)
        return false;
    std::memcpy(&shift, value.data(), sizeof shift);
    const float texels = shift * static_cast<float>(textureHeight);
    // Whole texels outward; a shift of a texture's height or more (or not a number) is
    // left to the texture to refuse.
    if (!(std::fabs(texels) < static_cast<float>(textureHeight)))
        return false;
    reach = static_cast<int>(texels < 0.0f ? std::floor(texels) : std::ceil(texels));
    return true;
}

bool GLRenderer::texelAligned(const Vertex (&corners)[4], const Texture2D& texture) const
{
    // Pixel corners on whole texels, one texel a pixel: every pixel centre reads a texel
    // centre, half a texel from where a last bit could change the pick.
    const float w = static_cast<float>(texture.getPixelsWide()),
                h = static_cast<float>(texture.getPixelsHigh());
    const auto whole = [](float value) { return std::fabs(value - std::nearbyint(value)) < 1e-3f; };
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const Vec3 ndc = viewProjection_.transformPoint(corners[i].position);
        px[i] = static_cast<float>(viewport_[0]) + (ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport_[2]);
        py[i] = static_cast<float>(viewport_[1]) + (ndc.y + 1.0f) * 0.5f * static_cast<float>(viewport_[3]);
        if (!whole(px[i]) || !whole(py[i]) || !whole(corners[i].texCoord.x * w)
            || !whole(corners[i].texCoord.y * h))
            return false;
    }
    // Along both edges from the first corner, as many pixels as texels.
    for (int i : { 1, 2 }) {
        // Each sum has one nonzero part on an axis-aligned quad, so quarter turns and mirrored
        // quads pass as well: an edge of 32 pixels must span 32 texels.
        const float pixels = std::fabs(px[i] - px[0]) + std::fabs(py[i] - py[0]);
        const float texels = std::fabs(corners[i].texCoord.x - corners[0].texCoord.x) * w
            + std::fabs(corners[i].texCoord.y - corners[0].texCoord.y) * h;
        if (std::fabs(pixels - texels) > 1e-3f)
            return false;
    }
    return true;
}

// Picks the grid that tells which cells of the texture may be left out for this command, or null
// when the quad has to be drawn whole. The answer depends on the sampling, the blend factors and
// the channel the program takes its coverage from.
const CoverageGrid* GLRenderer::coverageFor(const TrianglesCommand& command, const Vertex (&corners)[4]) const
{
    // Nearest sampling picks its texel by the last bits of the coordinate, which the
    // pieces' own interpolation may change: such textures are drawn whole unless drawn
    // texel for pixel (text labels).
    if (!command.texture || (!command.texture->isLinearFilter() && !texelAligned(corners, *command.texture)))
        return nullptr;
    // Leaving a texel out changes nothing only when drawing it would add nothing and keep
    // what lies under it.
    const BlendFunc& blend = command.blend;
    // With ONE_MINUS_SRC_ALPHA a texel of alpha 0 keeps the destination times 1 - 0; with ONE the
    // destination is kept whatever the source. Other factors could change the background even
    // where the source is empty.
    if (blend.dst != BlendFunc::ONE_MINUS_SRC_ALPHA && blend.dst != BlendFunc::ONE)
        return nullptr;
    const Program* program
        = command.programState ? command.programState->getProgram() : defaultProgram_.get();
    if (!program)
        return nullptr;
    // Stays 0 for a program without a shift uniform. One that has it but whose shift cannot be
    // read is drawn whole, since its reads could land outside the cells the grid allows for.
    int reach = 0;
    if (program->getReadShiftUniform() >= 0
        && !readReach(*program, command.programState, command.texture->getPixelsHigh(), reach))
        return nullptr;
    switch (program->getCoverage()) {
    case Program::Coverage::TextureAlpha:
        if (blend.src == BlendFunc::SRC_ALPHA)
            return command.texture->getCoverageGrid(CoverageGrid::Channel::Alpha, reach);
        // Colour added as it is: only texels of zero colour and alpha add nothing.
        if (blend.src == BlendFunc::ONE)
            return command.texture->getCoverageGrid(CoverageGrid::Channel::Any, reach);
        return nullptr;
    case Program::Coverage::TextureRed:
        return blend.src == BlendFunc::SRC_ALPHA
            ? command.texture->getCoverageGrid(CoverageGrid::Channel::Red, reach)
            : nullptr;
    case Program::Coverage::None:
        break;
    }
    return nullptr;
}

// True when the whole drawing lies past the same side of the view. Corners beyond different sides
// do not count, because a triangle between them can cross the view.
bool GLRenderer::outsideView(const std::vector<Vertex>& vertices) const
{
    // All corners beyond one side of the clip volume: no pixel is covered.
    const float* m = viewProjection_.m;
    bool left = true, right = true, below = true, above = true;
    for (const Vertex& vertex : vertices) {
        const Vec3& p = vertex.position;
        // Clip coordinates from the column-major matrix, compared with w without dividing: x =
        // -1.2 at w = 1 is left of the view. A corner whose w is 0 or less, or not a number, ends
        // the test and the drawing is kept.
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        if (!(w > 0.0f))
            return false;
        left = left && x < -w;
        right = right && x > w;
        below = below && y < -w;
        above = above && y > w;
        if (!left && !right && !below && !above)
            return false;
    }
    return true;
}

// Positions are multiplied by the command's transform here, so drawings with different transforms
// can share a batch. With leaveOutUnseen_ on, drawings outside the view are dropped first and
// sprite quads are then split or trimmed; what remains is drawn as given.
void GLRenderer::drawTriangles(const TrianglesCommand& command)
{
    if (!inPass_ || !command.vertices || command.vertexCount == 0 || command.indexCount == 0
        || !command.indices)
        return;
    if (command.vertexCount > MAX_BATCH_VERTICES) {
        logger_log(3, "GLRenderer: %zu vertices in one drawing, more than %zu", command.vertexCount,
            MAX_BATCH_VERTICES);
        return;
    }
    Texture2D* texture = command.texture ? command.texture : whiteTexture_.get();
    const Mat4& m = command.transform;
    const bool identity = m.isIdentity();
    worldVertices_.assign(command.vertices, command.vertices + command.vertexCount);
    if (!identity)
        for (Vertex& v : worldVertices_)
            v.position = m.transformPoint(v.position);
    if (leaveOutUnseen_ && outsideView(worldVertices_))
        return;

    // A sprite's quad without its empty cells: on the software renderer every covered
    // pixel costs, shown or not.
    const bool quad = leaveOutUnseen_ && command.vertexCount == 4 && command.indexCount == 6
        && std::equal(command.indices, command.indices + 6, QUAD_INDICES);
    if (quad) {
        const Vertex corners[4]
            = { worldVertices_[0], worldVertices_[1], worldVertices_[2], worldVertices_[3] };
        if (const CoverageGrid* grid = coverageFor(command, corners)) {
            // Even cells need no sampling: the program's even variant draws them (a red
            // coverage program is the only kind whose grid knows its even cells).
            Program* program = command.programState ? command.programState->getProgram() : nullptr;
            Program* even = program && program->getCoverage() == Program::Coverage::TextureRed
                ? program->getEvenVariant()
                : nullptr;
            // Trimmed pieces keep the quad's one colour (trimQuad takes no other).
            Program* oneColour = program ? program->getOneColourVariant() : nullptr;
            if (even && drawSplit(corners, *grid, command, *texture, *even, oneColour))
                return;
            trimmedVertices_.clear();
            trimmedIndices_.clear();
            // Refuses some quads by returning false; those fall through to the plain drawing
            // below.
            if (grid->trimQuad(corners, texture->getPixelsWide(), texture->getPixelsHigh(), trimmedVertices_,
                    trimmedIndices_)) {
                if (trimmedVertices_.empty() || trimmedVertices_.size() > MAX_BATCH_VERTICES)
                    return;
                startBatch(Primitive::Triangles, texture, command.programState, command.blend, 1.0f,
                    trimmedVertices_.size(), oneColour);
                addToBatch(trimmedVertices_, trimmedIndices_, true);
                return;
            }
        }
    }

    startBatch(Primitive::Triangles, texture, command.programState, command.blend, 1.0f, command.vertexCount);
    trimmedIndices_.clear();
    for (size_t i = 0; i < command.indexCount; ++i)
        if (command.indices[i] < command.vertexCount)
            trimmedIndices_.push_back(command.indices[i]);
    addToBatch(worldVertices_, trimmedIndices_, false);
}

void GLRenderer::drawLines(const LinesCommand& command)
{
    if (!inPass_ || !command.vertices || command.vertexCount < 2)
        return;
    // Two vertices make a line, so an odd last one is dropped: 5 become 4. The upper limit is
    // 65534, the largest even count within a batch.
    const size_t count = std::min(command.vertexCount & ~size_t(1), MAX_BATCH_VERTICES - 1);
    const float width = std::clamp(command.lineWidth, lineWidthRange_[0], lineWidthRange_[1]);
    startBatch(Primitive::Lines, whiteTexture_.get(), nullptr, command.blend, width, count);
    const Mat4& m = command.transform;
    // Appended without addToBatch: put-off pieces belong to triangle batches, and opening a line
    // batch has flushed those. Lines are drawn without indices.
    for (size_t i = 0; i < count; ++i) {
        Vertex v = command.vertices[i];
        v.position = m.transformPoint(v.position);
        v.texCoord = Vec2(0.5f, 0.5f);
        batch_.vertices.push_back(v);
    }
}

// Makes the texture current on the unit and uploads what changed since the last time; null
// unbinds. Returns the GL name, 0 for null. Must run with this renderer's context current.
unsigned GLRenderer::bindTexture(Texture2D* texture, int unit)
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    if (!texture) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    auto* gpu = dynamic_cast<GLTextureObject*>(texture->getGpuTexture());
    // Made by another renderer: its name means nothing in this context, so it is dropped and made
    // anew.
    if (gpu && gpu->owner != serial_) {
        texture->setGpuTexture(nullptr);
        gpu = nullptr;
    }
    if (!gpu) {
        auto made = std::make_unique<GLTextureObject>();
        glGenTextures(1, &made->name);
        made->owner = serial_;
        made->alive = alive_;
        // One less than the current revision, so the comparison below finds a difference and
        // uploads at once. At revision 0 the unsigned value wraps to its maximum, which still
        // differs.
        made->revision = texture->getRevision() - 1;
        gpu = made.get();
        texture->setGpuTexture(std::move(made));
    }
    glBindTexture(GL_TEXTURE_2D, gpu->name);
    if (gpu->revision != texture->getRevision()) {
        const Image& image = texture->getImage();
        const GLint filter = texture->isLinearFilter() ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Empty after releaseImage or for a texture without pixels. A filter change alone then
        // updates the parameters and keeps the pixels already on the GPU.
        if (!image.isEmpty())
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.getWidth(), image.getHeight(), 0, GL_RGBA,
                GL_UNSIGNED_BYTE, image.getData().data());
        gpu->revision = texture->getRevision();
    }
    return gpu->name;
}

// Makes the program current, compiling and linking it on first use with this renderer. Null means
// it failed; the failed mark keeps it from being compiled and logged again in every frame, and
// drawBatch leaves its batches out.
GLRenderer::GLProgram* GLRenderer::useProgram(Program& program)
{
    if (program.hasFailed())
        return nullptr;
    auto* gl = dynamic_cast<GLProgram*>(program.getGpuProgram());
    if (gl && gl->owner != serial_) {
        program.setGpuProgram(nullptr);
        gl = nullptr;
    }
    if (!gl) {
        // GLSL wants the version line before everything else, so it is put in front of the source
        // here. The ES header also sets a float precision, which ES fragment shaders have no
        // default for.
        const std::string header = openGLES_
            ? "#version 300 es\nprecision highp float;\nprecision mediump int;\n"
            : "#version 330 core\n";
        const GLuint vs
            = compileStage(GL_VERTEX_SHADER, header + program.getVertexSource(), program.getName());
        const GLuint fs
            = compileStage(GL_FRAGMENT_SHADER, header + program.getFragmentSource(), program.getName());
        if (!vs || !fs) {
            if (vs)
                glDeleteShader(vs);
            if (fs)
                glDeleteShader(fs);
            program.setFailed();
            return nullptr;
        }
        const GLuint name = glCreateProgram();
        glAttachShader(name, vs);
        glAttachShader(name, fs);
        // Takes effect at the next link, so it must precede glLinkProgram; the numbers match the
        // attribute layout set up in the constructor.
        glBindAttribLocation(name, ATTRIB_POSITION, "a_position");
        glBindAttribLocation(name, ATTRIB_COLOR, "a_color");
        glBindAttribLocation(name, ATTRIB_TEXCOORD, "a_texCoord");
        glLinkProgram(name);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[1024] = {};
            glGetProgramInfoLog(name, sizeof(log) - 1, nullptr, log);
            logger_log(4, "GLRenderer: '%s' does not link: %s", program.getName().c_str(), log);
            glDeleteProgram(name);
            program.setFailed();
            return nullptr;
        }
        auto made = std::make_unique<GLProgram>();
        made->name = name;
        made->owner = serial_;
        made->alive = alive_;
        made->mvp = glGetUniformLocation(name, Program::MVP_MATRIX);
        made->tex0 = glGetUniformLocation(name, Program::TEXTURE0);
        // An entry is added even when the location is -1, so that index i means the same uniform
        // in both lists.
        for (const UniformInfo& info : program.getUniforms())
            made->locations.push_back(glGetUniformLocation(name, info.name.c_str()));
        gl = made.get();
        program.setGpuProgram(std::move(made));
    }
    glUseProgram(gl->name);
    return gl;
}

// Sends the recorded uniform values, not the state's present ones, since the state may have
// changed between recording and drawing. A batch without a state needs the matrix and the texture
// unit alone.
void GLRenderer::applyState(GLProgram& gl, Program& program, const RecordedBatch& batch)
{
    if (gl.mvp >= 0)
        glUniformMatrix4fv(gl.mvp, 1, GL_FALSE, batch.viewProjection.m);
    if (gl.tex0 >= 0)
        glUniform1i(gl.tex0, 0);
    if (!batch.state)
        return;
    const auto& uniforms = program.getUniforms();
    const auto& values = batch.uniforms;
    for (size_t i = 0; i < uniforms.size() && i < values.size() && i < gl.locations.size(); ++i) {
        const GLint location = gl.locations[i];
        const std::vector<uint8_t>& value = values[i];
        if (location < 0 || value.empty())
            continue;
        const auto* f = reinterpret_cast<const GLfloat*>(value.data());
        switch (uniforms[i].type) {
        case UniformType::Float:
            glUniform1fv(location, 1, f);
            break;
        case UniformType::Vec2:
            glUniform2fv(location, 1, f);
            break;
        case UniformType::Vec3:
            glUniform3fv(location, 1, f);
            break;
        case UniformType::Vec4:
            glUniform4fv(location, 1, f);
            break;
        case UniformType::Mat4:
            glUniformMatrix4fv(location, 1, GL_FALSE, f);
            break;
        case UniformType::Int:
            glUniform1iv(location, 1, reinterpret_cast<const GLint*>(value.data()));
            break;
        // Samplers take a texture unit, not stored bytes; the loop below sets them.
        case UniformType::Sampler2D:
            break;
        }
    }
    for (const BoundTexture& binding : batch.extraTextures) {
        const size_t index = static_cast<size_t>(binding.uniform);
        if (index >= gl.locations.size() || gl.locations[index] < 0)
            continue;
        bindTexture(binding.texture.get(), binding.slot);
        glUniform1i(gl.locations[index], binding.slot);
    }
    glActiveTexture(GL_TEXTURE0);
}

// Closes the open batch and records it, then the even pieces put off for it. They share every
// setting except the program, which drawSplit set, so the second batch copies the rest from the
// first. Does nothing without an open batch.
void GLRenderer::flush()
{
    if (!batchOpen_)
        return;
    batchOpen_ = false;
    record(batch_);
    if (putOff_.vertices.empty())
        return;
    putOff_.primitive = batch_.primitive;
    putOff_.texture = batch_.texture;
    putOff_.state = batch_.state;
    putOff_.blend = batch_.blend;
    putOff_.lineWidth = batch_.lineWidth;
    record(putOff_);
    putOff_.vertices.clear();
    putOff_.indices.clear();
    putOffBoxes_.clear();
    putOffGroups_.clear();
}

// Moves a batch into frame_ along with what may change before endFrame draws it: uniform values,
// texture revisions, scissor and matrix. The references keep textures, states and programs alive
// while the frame is drawn and, as shown_, compared with the next one. A batch with nothing to
// draw is left out.
void GLRenderer::record(Batch& batch)
{
    if (batch.vertices.empty() || (batch.primitive == Primitive::Triangles && batch.indices.empty()))
        return;
    RecordedBatch& recorded = frame_.batches.emplace_back();
    recorded.primitive = batch.primitive;
    recorded.texture.texture = RefPtr<Texture2D>(batch.texture);
    // A texture changed in place keeps its address, so the revision is what lets sameAs notice new
    // pixels or a new filter.
    recorded.texture.revision = batch.texture ? batch.texture->getRevision() : 0;
    if (batch.state) {
        recorded.state = RefPtr<ProgramState>(batch.state);
        recorded.uniforms = batch.state->getUniformValues();
        for (const auto& [slot, binding] : batch.state->getTextures())
            recorded.extraTextures.push_back({ slot, binding.uniform, binding.texture,
                binding.texture ? binding.texture->getRevision() : 0 });
    }
    recorded.program = RefPtr<Program>(batch.program);
    recorded.blend = batch.blend;
    recorded.lineWidth = batch.lineWidth;
    std::copy(scissor_, scissor_ + 4, recorded.scissor);
    recorded.viewProjection = viewProjection_;
    recorded.vertices = std::move(batch.vertices);
    recorded.indices = std::move(batch.indices);
    // A moved-from vector has no promised content; the batch must be truly empty for its next use.
    batch.vertices = {};
    batch.indices = {};
}

// Compares the recorded inputs of the batch. State pointers alone would miss a uniform changed in
// place, hence the recorded values too. The cut made by leaveOutCovered is not compared, as it is
// worked out from the recorded data.
bool GLRenderer::RecordedBatch::sameAs(const RecordedBatch& o) const
{
    // Bit by bit, so 0.0 and -0.0 count as different, which merely leads to a redraw. An empty
    // vector's data may be null, which memcmp must not get.
    const auto sameBytes = [](const auto& a, const auto& b) {
        return a.size() == b.size()
            && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    return primitive == o.primitive && texture == o.texture && state.get() == o.state.get()
        && program.get() == o.program.get() && uniforms == o.uniforms && extraTextures == o.extraTextures
        && blend == o.blend && lineWidth == o.lineWidth && std::equal(scissor, scissor + 4, o.scissor)
        && std::memcmp(viewProjection.m, o.viewProjection.m, sizeof(viewProjection.m)) == 0
        && sameBytes(vertices, o.vertices) && sameBytes(indices, o.indices);
}

bool GLRenderer::RecordedFrame::sameAs(const RecordedFrame& o) const
{
    if (!valid || !o.valid || frameSize.width != o.frameSize.width || frameSize.height != o.frameSize.height
        || !std::equal(viewport, viewport + 4, o.viewport) || clearColor.r != o.clearColor.r
        || clearColor.g != o.clearColor.g || clearColor.b != o.clearColor.b || clearColor.a != o.clearColor.a
        || batches.size() != o.batches.size())
        return false;
    for (size_t i = 0; i < batches.size(); ++i)
        if (!batches[i].sameAs(o.batches[i]))
            return false;
    return true;
}

// Replays a recorded frame and changes nothing in it, so readPixels can draw shown_ a second time.
void GLRenderer::drawFrame(const RecordedFrame& frame)
{
    drawCalls_ = 0;
    const Size& size = frame.frameSize;
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    // First the whole surface, borders included, goes black; a scissor left on from the last frame
    // would limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const int* v = frame.viewport;
    // glClear obeys the scissor and ignores the viewport, so the clear colour is held to the
    // viewport this way.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v[0], v[1], v[2], v[3]);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(v[0], v[1], v[2], v[3]);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    int scissor[4] = { v[0], v[1], v[2], v[3] };
    for (const RecordedBatch& batch : frame.batches) {
        if (!std::equal(scissor, scissor + 4, batch.scissor)) {
            std::copy(batch.scissor, batch.scissor + 4, scissor);
            glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        }
        drawBatch(batch);
    }
    lastDrawCalls_ = drawCalls_;
    backBufferCurrent_ = true;
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        logger_log(3, "GLRenderer: GL error 0x%x in the frame", error);
}

// Removes the parts of quads that opaque texels drawn later will hide. Batches and the quads
// within them are walked from last to first, so coverMask_ holds what lies above the quad at hand.
// Results go to shownVertices and shownIndices; vertices and indices stay whole for the comparison
// with the next frame.
void GLRenderer::leaveOutCovered(RecordedFrame& frame)
{
    coverMask_.reset(static_cast<int>(frame.frameSize.width), static_cast<int>(frame.frameSize.height));
    CoverMask::Quad quad;
    for (auto it = frame.batches.rbegin(); it != frame.batches.rend(); ++it) {
        RecordedBatch& batch = *it;
        batch.cut = false;
        Texture2D* texture = batch.texture.texture.get();
        if (batch.primitive != Primitive::Triangles || !texture)
            continue;
        const Program* program = batch.state ? batch.state->getProgram() : defaultProgram_.get();
        // Pieces interpolate their texture coordinates afresh: as with the empty cells,
        // only filtered textures of the programs we know are cut.
        const bool cuttable
            = texture->isLinearFilter() && program && program->getCoverage() != Program::Coverage::None;
        // The default program at full opacity replaces what lies under its opaque texels.
        const bool replaces = (batch.blend.src == BlendFunc::SRC_ALPHA || batch.blend.src == BlendFunc::ONE)
            && batch.blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA;
        // A program of its own could change the alpha, so batches with a state may be cut but hide
        // nothing themselves.
        const CoverageGrid* grid
            = !batch.state && replaces ? texture->getCoverageGrid(CoverageGrid::Channel::Alpha) : nullptr;
        if (!cuttable && !grid)
            continue;

        // The batch as quads (6 indices of QUAD_INDICES order) and lone triangles.
        const std::vector<uint16_t>& indices = batch.indices;
        groups_.clear();
        pieces_.clear();
        pieceIndices_.clear();
        size_t i = 0;
        while (i + 3 <= indices.size()) {
            const uint16_t b = indices[i];
            // The + 3 test keeps the four consecutive vertices that CoverMask::place reads within
            // the batch.
            bool isQuad = i + 6 <= indices.size() && static_cast<size_t>(b) + 3 < batch.vertices.size();
            for (size_t k = 0; k < 6 && isQuad; ++k)
                isQuad = indices[i + k] == b + QUAD_INDICES[k];
            groups_.push_back({ i, isQuad ? size_t(6) : size_t(3), 1, 0, 0 });
            i += isQuad ? 6 : 3;
        }
        bool anyCut = false;
        for (auto g = groups_.rbegin(); g != groups_.rend(); ++g) {
            if (g->count != 6
                || !CoverMask::place(
                    &batch.vertices[indices[g->index]], batch.viewProjection, frame.viewport, quad))
                continue;
            if (cuttable) {
                // Cut before covering, or a quad would be hidden by its own opaque texels.
                const size_t first = pieces_.size();
                if (coverMask_.cut(quad, pieces_, pieceIndices_)) {
                    anyCut = true;
                    // Counted in pieces, four vertices each.
                    g->first = first / 4;
                    g->pieceCount = (pieces_.size() - first) / 4;
                    // -1 replaces the quad with its pieces, 0 drops it since nothing of it shows.
                    g->shown = g->pieceCount ? -1 : 0;
                }
            }
            if (grid)
                coverMask_.coverOpaque(
                    quad, *grid, texture->getPixelsWide(), texture->getPixelsHigh(), batch.scissor);
        }
        if (!anyCut)
            continue;
        batch.cut = true;
        // The full copy keeps the old indices valid for groups shown whole; pieces are appended
        // behind it.
        batch.shownVertices = batch.vertices;
        batch.shownIndices.clear();
        const auto keep = [&](size_t from, size_t count) {
            batch.shownIndices.insert(batch.shownIndices.end(),
                indices.begin() + static_cast<std::ptrdiff_t>(from),
                indices.begin() + static_cast<std::ptrdiff_t>(from + count));
        };
        for (const QuadGroup& g : groups_) {
            // When the pieces would pass the vertex limit the whole quad is drawn instead: more
            // pixels but the same picture, since later drawings cover the rest.
            if (g.shown == 1
                || (g.shown == -1 && batch.shownVertices.size() + g.pieceCount * 4 > MAX_BATCH_VERTICES)) {
                keep(g.index, g.count);
                continue;
            }
            for (size_t p = 0; p < g.pieceCount; ++p) {
                const auto base = static_cast<uint16_t>(batch.shownVertices.size());
                const auto from = pieces_.begin() + static_cast<std::ptrdiff_t>((g.first + p) * 4);
                batch.shownVertices.insert(batch.shownVertices.end(), from, from + 4);
                for (uint16_t index : QUAD_INDICES)
                    batch.shownIndices.push_back(static_cast<uint16_t>(base + index));
            }
        }
        keep(i, indices.size() - i);
    }
}

// Issues one draw call for a recorded batch, with the cut version where there is one. A triangle
// batch whose indices were all cut away, or a batch whose program failed, is left out and not
// counted.
void GLRenderer::drawBatch(const RecordedBatch& batch)
{
    const std::vector<Vertex>& vertices = batch.cut ? batch.shownVertices : batch.vertices;
    const std::vector<uint16_t>& indices = batch.cut ? batch.shownIndices : batch.indices;
    if (batch.primitive == Primitive::Triangles && indices.empty())
        return;
    // The variant chosen when the command came in goes first, then the state's program. Without a
    // state the white texture needs no sampling, so the colour program draws it.
    Program& program = batch.program                         ? *batch.program
        : batch.state                                        ? *batch.state->getProgram()
        : batch.texture.texture.get() == whiteTexture_.get() ? *colourProgram_
                                                             : *defaultProgram_;
    GLProgram* gl = useProgram(program);
    if (!gl)
        return;
    bindTexture(batch.texture.texture.get(), 0);
    applyState(*gl, program, batch);
    // The frame's alpha stays opaque where it was, so read-back pictures are opaque.
    glBlendFuncSeparate(batch.blend.src, batch.blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store for each batch lets the driver keep earlier data until the GPU has read it,
    // without waiting.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
        GL_STREAM_DRAW);
    if (batch.primitive == Primitive::Triangles) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
            indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glLineWidth(batch.lineWidth);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
    }
    glBindVertexArray(0);
    ++drawCalls_;
}

void GLRenderer::endCameraPass()
{
    flush();
    inPass_ = false;
}

void GLRenderer::endFrame()
{
    flush();
    inPass_ = false;
    lastSkipped_ = false;
    if (!frame_.valid)
        return;
    // Compared before leaveOutCovered, on the frames as recorded. A skipped frame is not swapped
    // in: shown_ still describes the last frame drawn, and beginFrame clears frame_.
    if (skipUnchanged_ && frame_.sameAs(shown_)) {
        lastSkipped_ = true;
        ++skippedFrames_;
        return;
    }
    if (leaveOutUnseen_ && leaveOutCovered_)
        leaveOutCovered(frame_);
    drawFrame(frame_);
    // The drawn frame becomes the one to compare with; the old one goes back to frame_, whose
    // batch list can reuse its storage.
    std::swap(frame_, shown_);
}

// GL's rows run from the bottom up, so the image is flipped to put the top row first. False when
// the frame has no size, with the output untouched.
bool GLRenderer::readFrame(Image& out)
{
    const int w = static_cast<int>(frameSize_.width);
    const int h = static_cast<int>(frameSize_.height);
    std::vector<uint8_t> pixels = readPixels(0, 0, w, h);
    if (pixels.empty())
        return false;
    out = Image(w, h, std::move(pixels));
    out.flipVertical();
    return true;
}

std::vector<uint8_t> GLRenderer::readPixels(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // After a swap the back buffer's pixels are undefined; a frame left out was not drawn.
    if (lastSkipped_ && !backBufferCurrent_ && shown_.valid)
        drawFrame(shown_);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, as the vector is sized for width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace engine
