// The GL renderer of the window backend (OpenGL ES 3.0, or 3.3 core where ES is not
// offered): clears the frame, then draws what nodes record (triangles with a texture and
// a program state, lines) in draw order for each camera. Consecutive drawings that share
// texture, program state, blend function and primitive go out as one draw call.
// Vertices are moved to world space on the CPU, so a batch needs only the camera's
// matrix. Needs a current GL context on the calling thread for its whole life.
#pragma once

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
    // rectangle is empty.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

    // Draw calls of the last finished frame (batching shows here).
    unsigned getDrawCallCount() const { return lastDrawCalls_; }

private:
    enum class Primitive { Triangles, Lines };
    struct Batch {
        Primitive primitive = Primitive::Triangles;
        Texture2D* texture = nullptr;
        ProgramState* state = nullptr;
        BlendFunc blend;
        float lineWidth = 1.0f;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };
    struct GLProgram;

    void startBatch(Primitive primitive, Texture2D* texture, ProgramState* state, const BlendFunc& blend,
        float lineWidth, size_t vertexCount);
    void flush();
    // Uploads the texture when it is new or changed; returns its GL name (0: none).
    unsigned bindTexture(Texture2D* texture, int unit);
    GLProgram* useProgram(Program& program);
    void applyState(GLProgram& gl, Program& program, ProgramState* state);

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
    Mat4 viewProjection_;
    Size frameSize_;
    // The viewport in frame pixels (x, y from the lower left, width, height) and the
    // scissor box in force.
    int viewport_[4] = { 0, 0, 0, 0 };
    int scissor_[4] = { 0, 0, 0, 0 };
    bool inPass_ = false;

    Batch batch_;
    bool batchOpen_ = false;
    unsigned drawCalls_ = 0;
    unsigned lastDrawCalls_ = 0;
    float lineWidthRange_[2] = { 1.0f, 1.0f };
};

} // namespace engine
