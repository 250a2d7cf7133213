// The GL renderer of the window backend (OpenGL ES 3.0, or 3.3 core where ES is not
// offered): clears the frame, then draws what nodes record (triangles with a texture and
// a program state, lines) in draw order for each camera. Consecutive drawings that share
// texture, program state, blend function and primitive go out as one draw call.
// Vertices are moved to world space on the CPU, so a batch needs only the camera's
// matrix. A frame is recorded first and sent to GL at its end, so that a frame identical
// to the one on screen can be left out: the software renderer would spend a core
// redrawing an idle window. Needs a current GL context on the calling thread for its
// whole life.
#pragma once

#include "engine/CoverMask.h"
#include "engine/Program.h"
#include "engine/ProgramState.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class CoverageGrid;

class GLRenderer : public Renderer
{
public:
    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }

    // The GL version and renderer strings of the current context, for the log.
    std::string describeContext() const;

    void beginFrame(const View* view) override;
    void beginCameraPass(const Camera& camera, const Mat4& viewProjection) override;
    void setClipRect(const Rect* worldRect) override;
    void drawTriangles(const TrianglesCommand& command) override;
    void drawLines(const LinesCommand& command) override;
    void endCameraPass() override;
    void endFrame() override;
    bool readFrame(Image& out) override;

    // The frame buffer's pixels in RGBA order, rows from the bottom up; empty when the
    // rectangle is empty. A frame that was left out is drawn first, so the pixels are
    // always those of the last frame.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height);

    // Leaves out drawings wholly outside the view and the empty cells of sprites' quads
    // (on by default; off only to measure what it saves).
    void setLeaveOutUnseen(bool leaveOut) { leaveOutUnseen_ = leaveOut; }
    // With the above: also leaves out the parts of quads that opaque quads drawn later
    // paint over (on by default; off only to measure what it saves).
    void setLeaveOutCovered(bool leaveOut) { leaveOutCovered_ = leaveOut; }

    // Draw calls of the last frame on screen (batching shows here).
    unsigned getDrawCallCount() const { return lastDrawCalls_; }

    // Leaves out a frame identical to the one on screen (off by default: benchmarks time
    // every frame); the window backend then shows nothing new.
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    bool wasLastFrameSkipped() const { return lastSkipped_; }
    uint64_t getSkippedFrameCount() const { return skippedFrames_; }
    // The next frame is drawn whatever it holds (the window was uncovered or resized).
    void invalidateFrame() { shown_.valid = false; }
    // The frame went to the screen: the back buffer's pixels are undefined from now on.
    void framePresented() { backBufferCurrent_ = false; }

private:
    enum class Primitive { Triangles, Lines };
    struct Batch {
        Primitive primitive = Primitive::Triangles;
        Texture2D* texture = nullptr;
        ProgramState* state = nullptr;
        // Draws in place of the state's program (its even or one-colour variant); null: the
        // state's own.
        Program* program = nullptr;
        BlendFunc blend;
        float lineWidth = 1.0f;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    struct GLProgram;
    // A texture a batch binds, with the revision it had: a changed texture changes the frame.
    struct BoundTexture {
        int slot = 0;
        int uniform = -1;
        RefPtr<Texture2D> texture;
        unsigned revision = 0;
        bool operator==(const BoundTexture& o) const
        {
            return slot == o.slot && uniform == o.uniform && texture.get() == o.texture.get() && revision == o.revision;
        }
    };
    // One draw call as it will be sent. The references keep what it names alive, so that
    // comparing with the next frame by address cannot mistake a new object for an old one.
    struct RecordedBatch {
        Primitive primitive = Primitive::Triangles;
        BoundTexture texture;
        RefPtr<ProgramState> state;
        RefPtr<Program> program; // as in Batch
        // The state's uniform values and extra textures when the batch closed: a shared
        // state may change between two batches of one frame.
        std::vector<std::vector<uint8_t>> uniforms;
        std::vector<BoundTexture> extraTextures;
        BlendFunc blend;
        float lineWidth = 1.0f;
        int scissor[4] = { 0, 0, 0, 0 };
        Mat4 viewProjection;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        // What is sent when opaque drawings later in the frame hide some of it (cut):
        // the pieces still showing. Made from the above; not compared between frames.
        bool cut = false;
        std::vector<Vertex> shownVertices;
        std::vector<uint16_t> shownIndices;
        bool sameAs(const RecordedBatch& other) const;
    };
    struct RecordedFrame {
        bool valid = false;
        Size frameSize;
        int viewport[4] = { 0, 0, 0, 0 };
        Color4F clearColor;
        std::vector<RecordedBatch> batches;
        bool sameAs(const RecordedFrame& other) const;
    };

    // `variant`: a variant of the state's program that draws the batch (null: the program).
    void startBatch(Primitive primitive, Texture2D* texture, ProgramState* state, const BlendFunc& blend,
        float lineWidth, size_t vertexCount, Program* variant = nullptr);
    // Adds triangles (indices from 0) to the open batch of triangles, closing it first
    // when they would overlap even pieces put off to its end. `quads`: the vertices are
    // separate quads, four each, checked one by one.
    void addToBatch(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices, bool quads);
    // Draws the quad's even cells with the program's even variant, put off to the end of
    // the batch, and its other covered cells with `uneven` (the program or its one-colour
    // variant); false when it has no even cell.
    bool drawSplit(const Vertex (&corners)[4], const CoverageGrid& grid, const TrianglesCommand& command,
        Texture2D& texture, Program& even, Program* uneven);
    bool overlapsPutOff(const Vertex* vertices, size_t count) const;
    // Closes the open batch into the frame's record, followed by its even pieces.
    void flush();
    void record(Batch& batch);
    // Sends a recorded frame to GL.
    void drawFrame(const RecordedFrame& frame);
    void drawBatch(const RecordedBatch& batch);
    // Cuts out of the frame's quads what opaque quads after them paint over, last
    // batch first.
    void leaveOutCovered(RecordedFrame& frame);
    // Uploads the texture when it is new or changed; returns its GL name (0: none).
    unsigned bindTexture(Texture2D* texture, int unit);
    GLProgram* useProgram(Program& program);
    // The empty cells of the command's texture that need not be drawn (null: draw whole);
    // `corners`: its quad in world space.
    const CoverageGrid* coverageFor(const TrianglesCommand& command, const Vertex (&corners)[4]) const;
    // The quad is drawn a texel to a pixel with texel and pixel edges together.
    bool texelAligned(const Vertex (&corners)[4], const Texture2D& texture) const;
    // In whole texels, how far the program's reads may move by the state's setting of its
    // read shift; false when unset or as large as the texture.
    static bool readReach(const Program& program, const ProgramState* state, int textureHeight, int& reach);
    // World-space vertices that all lie beyond one edge of the camera's view.
    bool outsideView(const std::vector<Vertex>& vertices) const;
    void applyState(GLProgram& gl, Program& program, const RecordedBatch& batch);

    Color4F clearColor_ { 0.0f, 0.0f, 0.0f, 1.0f };
    bool openGLES_ = true;
    // Shared with the GPU objects this renderer made, so that they free their GL names
    // only while this renderer (and its context) lives.
    std::shared_ptr<bool> alive_;
    uint64_t serial_ = 0;

    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    RefPtr<Texture2D> whiteTexture_;
    RefPtr<Program> defaultProgram_;
    // Draws in place of the default program what has no texture (the white one stands in):
    // on the software renderer sampling even a one-texel texture is much of a pixel's cost.
    RefPtr<Program> colourProgram_;
    Mat4 viewProjection_;
    Size frameSize_;
    // The viewport in frame pixels (x, y from the lower left, width, height) and the
    // scissor box of what is being recorded.
    int viewport_[4] = { 0, 0, 0, 0 };
    int scissor_[4] = { 0, 0, 0, 0 };
    bool inPass_ = false;

    Batch batch_;
    // Scratch of drawTriangles, kept for its storage.
    std::vector<Vertex> worldVertices_;
    std::vector<Vertex> trimmedVertices_;
    std::vector<uint16_t> trimmedIndices_;
    bool batchOpen_ = false;
    // The even cells of the open batch's quads, drawn right after it by its program's even
    // variant; their bounds (world space) keep later drawings of the batch from passing
    // under them. Boxes are grouped by quad, so that most tests take one comparison.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct BoxGroup {
        Box bounds;
        size_t first = 0; // in putOffBoxes_
        size_t count = 0;
    };
    Batch putOff_;
    std::vector<Box> putOffBoxes_;
    std::vector<BoxGroup> putOffGroups_;
    std::vector<Vertex> evenVertices_;
    std::vector<uint16_t> evenIndices_;
    // The frame being recorded and the one last sent to GL (on screen).
    RecordedFrame frame_;
    RecordedFrame shown_;
    bool skipUnchanged_ = false;
    bool leaveOutUnseen_ = true;
    bool leaveOutCovered_ = true;
    // Scratch of leaveOutCovered, kept for its storage.
    CoverMask coverMask_;
    struct QuadGroup {
        size_t index = 0; // first of its indices in the batch
        size_t count = 0; // 6 for a quad, 3 for a lone triangle
        int shown = 0; // 1 whole, 0 none, -1 pieces from pieces_[first, first + pieceCount)
        size_t first = 0;
        size_t pieceCount = 0;
    };
    std::vector<QuadGroup> groups_;
    std::vector<Vertex> pieces_;
    std::vector<uint16_t> pieceIndices_;
    bool lastSkipped_ = false;
    // The back buffer holds `shown_` (false after a frame was left out and shown).
    bool backBufferCurrent_ = false;
    uint64_t skippedFrames_ = 0;
    unsigned drawCalls_ = 0;
    unsigned lastDrawCalls_ = 0;
    float lineWidthRange_[2] = { 1.0f, 1.0f };
};

} // namespace engine
