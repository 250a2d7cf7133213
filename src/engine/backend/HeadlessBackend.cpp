/*
 * Runs frames with no window: opening a view stores a size, resizing adds to a list, and each wait
 * moves the manual clock.
 */
#include "engine/backend/HeadlessBackend.h"

#include "t2d/utils/logger.h"

#include <chrono>
#include <thread>

namespace engine
{

bool HeadlessBackend::openView(const ViewOptions& options)
{
    if (options.width <= 0 || options.height <= 0) {
        logger_log(3, "HeadlessBackend: cannot open a view of %dx%d", options.width, options.height);
        return false;
    }
    frameSize_ = Size(static_cast<float>(options.width), static_cast<float>(options.height));
    return true;
}

bool HeadlessBackend::resizeView(int width, int height, bool fullScreen)
{
    // A zero width marks a view that is not open, as closeView leaves it. A valid request is
    // recorded while the frame size stays as opened.
    if (frameSize_.width <= 0 || width <= 0 || height <= 0) {
        logger_log(3, "HeadlessBackend: cannot resize to %dx%d: no view or no size", width, height);
        return false;
    }
    resizeRequests_.push_back({ width, height, fullScreen });
    return true;
}

void HeadlessBackend::waitForNextFrame(double interval)
{
    // The manual clock alone sets the game's time, so sleeping changes nothing it does.
    if (realTime_ && interval > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(interval));
    // Advanced whether or not the thread slept, so both modes see the same time.
    clock_.advanceSeconds(interval);
}

std::unique_ptr<Backend> createHeadlessBackend(bool realTime)
{
    return std::make_unique<HeadlessBackend>(realTime);
}

} // namespace engine
