// The windowed backend: an SDL2 window with a GL context (OpenGL ES 3.0, else 3.3 core),
// SDL events turned into engine input and lifecycle events, real time paced by the
// frame interval. The only code of the engine that talks to SDL.
#pragma once

#include "engine/Clock.h"
#include "engine/backend/Backend.h"
#include "engine/backend/gl/GLRenderer.h"

#include <cstdint>
#include <map>
#include <memory>

struct SDL_Window;
union SDL_Event;

namespace engine
{

// What the game's clock reads in a window: real time, or exactly one frame interval more
// at every frame while frames are still paced in real time. Window tests step, so what
// they draw does not depend on how fast the machine or the build is.
enum class FrameTime
{
    Real,
    Stepped,
};

class WindowBackend : public Backend
{
public:
    explicit WindowBackend(FrameTime frameTime = FrameTime::Real)
        : frameTime_(frameTime)
    {
    }
    ~WindowBackend() override;

    const char* getName() const override { return "window"; }
    SteadyClock& getClock() override
    {
        return frameTime_ == FrameTime::Stepped ? static_cast<SteadyClock&>(steppedClock_) : clock_;
    }

    bool openView(const ViewOptions& options) override;
    void closeView() override;
    Size getFrameSize() const override { return frameSize_; }
    Renderer* getRenderer() override { return renderer_.get(); }
    GLRenderer* getGLRenderer() { return renderer_.get(); }
    bool isOpen() const { return window_ != nullptr; }

    bool resizeView(int width, int height, bool fullScreen) override;
    Size getDisplaySize() const override;

    void pollEvents(BackendHost& host) override;
    void present() override;
    void waitForNextFrame(double interval) override;
    void setTextInputActive(bool active) override;
    std::string getClipboardText() const override;

private:
    bool createWindowWithContext(const ViewOptions& options, bool openGLES);
    // Shrinks a window that does not fit on its display, frame included, keeping its
    // shape, and logs the size used.
    void fitToDisplay();
    void handleEvent(const SDL_Event& event, BackendHost& host);
    void handleFinger(const SDL_Event& event, BackendHost& host);
    // Window coordinates (points) to frame pixels.
    Vec2 toFramePixel(float x, float y) const;

    FrameTime frameTime_;
    SystemSteadyClock clock_;
    ManualClock steppedClock_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    std::unique_ptr<GLRenderer> renderer_;
    Size frameSize_;
    bool background_ = false;
    int64_t nextFrameDueNs_ = 0;
    // Fingers of a touch screen or touchpad, by id, in frame pixels: two make a pinch.
    std::map<int64_t, Vec2> fingers_;
};

std::unique_ptr<Backend> createWindowBackend(FrameTime frameTime = FrameTime::Real);

} // namespace engine
