#include "engine/backend/gl/GLRenderer.h"

#include "engine/View.h"
#include "t2d/utils/logger.h"

#include <GLES3/gl3.h>
#include <cmath>

namespace engine
{

std::string GLRenderer::describeContext() const
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "unknown version") + " on "
        + (renderer ? renderer : "unknown renderer");
}

void GLRenderer::beginFrame(const View* view)
{
    if (!view)
        return;
    const Size frame = view->getFrameSize();
    glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const Rect& viewport = view->getViewportRect();
    const auto x = static_cast<GLint>(std::lround(viewport.origin.x));
    const auto y = static_cast<GLint>(std::lround(viewport.origin.y));
    const auto w = static_cast<GLsizei>(std::lround(viewport.size.width));
    const auto h = static_cast<GLsizei>(std::lround(viewport.size.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glViewport(x, y, w, h);
}

void GLRenderer::endFrame()
{
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        logger_log(3, "GLRenderer: GL error 0x%x in the frame", error);
}

std::vector<uint8_t> GLRenderer::readPixels(int x, int y, int width, int height) const
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace engine
