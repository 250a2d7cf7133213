// The GL renderer of the window backend. For now it clears the frame (the border outside
// the viewport black, the viewport to the clear colour); sprite drawing plugs in here.
// Needs a current GL (ES 3 or 3.3 core) context on the calling thread.
#pragma once

#include "engine/Renderer.h"
#include "engine/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class GLRenderer : public Renderer
{
public:
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }

    // The GL version and renderer strings of the current context, for the log.
    std::string describeContext() const;

    void beginFrame(const View* view) override;
    void endFrame() override;

    // The frame buffer's pixels in RGBA order, rows from the bottom up; empty when the
    // rectangle is empty.
    std::vector<uint8_t> readPixels(int x, int y, int width, int height) const;

private:
    Color4F clearColor_ { 0.0f, 0.0f, 0.0f, 1.0f };
};

} // namespace engine
