// The backend without a window or GL: a virtual surface of the asked size, no platform
// events (tests inject input through the application's PlatformInput), nothing drawn,
// and a manual clock that moves one frame interval per frame so runs always repeat.
// Runs never wait unless made real-time: a run that only waits for input (a side no
// computer plays) then sleeps each frame's interval instead of spinning a core.
#pragma once

#include "engine/Clock.h"
#include "engine/backend/Backend.h"

#include <memory>
#include <vector>

namespace engine
{

class HeadlessBackend : public Backend
{
public:
    explicit HeadlessBackend(bool realTime = false)
        : realTime_(realTime)
    {
    }

    const char* getName() const override { return "headless"; }
    SteadyClock& getClock() override { return clock_; }
    // The clock as tests drive it.
    ManualClock& getManualClock() { return clock_; }

    bool openView(const ViewOptions& options) override;
    void closeView() override { frameSize_ = Size::ZERO; }
    Size getFrameSize() const override { return frameSize_; }
    Renderer* getRenderer() override { return nullptr; }

    // Only recorded: there is no window to resize.
    bool resizeView(int width, int height, bool fullScreen) override;
    struct ResizeRequest {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
    };
    // The resizes asked for, oldest first.
    const std::vector<ResizeRequest>& getResizeRequests() const { return resizeRequests_; }

    void pollEvents(BackendHost&) override { }
    void present() override { }
    void waitForNextFrame(double interval) override;

private:
    bool realTime_;
    ManualClock clock_;
    Size frameSize_;
    std::vector<ResizeRequest> resizeRequests_;
};

std::unique_ptr<Backend> createHeadlessBackend(bool realTime = false);

} // namespace engine
