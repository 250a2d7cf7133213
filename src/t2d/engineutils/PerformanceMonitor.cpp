/*
 * Turns clock readings into one sample of render, AI and update time per recorded frame and logs
 * the means once the batch is full. startFrame must come before endFrame, because the update time
 * counts from frameStart_. previousFrameEnd_ carries over to the next startFrame, while a recorded
 * frame resets the other times to 0.
 */
#include "t2d/engineutils/PerformanceMonitor.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/Clock.h"
#include "t2d/utils/logger.h"

namespace t2d::utils
{

PerformanceMonitor::PerformanceMonitor(core::Config& settings, const engine::SteadyClock& clock)
    : settings_(settings)
    , clock_(clock)
{
    samples_.reserve(SAMPLE_FRAMES);
}

void PerformanceMonitor::startFrame()
{
    frameStart_ = clock_.nowMilliseconds();
    // The time outside the update since the last frame: drawing, mostly.
    if (previousFrameEnd_ >= 1)
        renderTime_ = static_cast<int32_t>(frameStart_ - previousFrameEnd_);
}

void PerformanceMonitor::endFrame()
{
    if (!settings_.getBool(core::SETTING_SHOW_FPS))
        return;
    const int64_t now = clock_.nowMilliseconds();
    previousFrameEnd_ = now;
    // The reported AI time counts as part of the update and is taken out: start 100, end 130 and
    // 12 of thinking leave 18.
    updateTime_ = static_cast<int32_t>(now - frameStart_) - aiTime_;
    samples_.push_back(Sample { renderTime_, aiTime_, updateTime_ });
    if (samples_.size() >= SAMPLE_FRAMES) {
        logMeans();
        samples_.clear();
    }
    frameStart_ = 0;
    renderTime_ = 0;
    aiTime_ = 0;
    updateTime_ = 0;
}

void PerformanceMonitor::logMeans() const
{
    double render = 0;
    double update = 0;
    double ai = 0;
    size_t aiFrames = 0;
    for (const Sample& s : samples_) {
        render += s.renderMs;
        update += s.updateMs;
        // Frames without thinking would drown the AI's mean.
        if (s.aiMs > 0) {
            ai += s.aiMs;
            ++aiFrames;
        }
    }
    // Render and update divide by this full count, the AI by its own: AI times 0, 30, 0, 10 give
    // 20.
    const double count = static_cast<double>(samples_.size());
    if (aiFrames > 0)
        logger_log(2, "Performance: Mean times (ms): AI %.2f; render %.2f; update %.2f",
            ai / static_cast<double>(aiFrames), render / count, update / count);
    else
        logger_log(
            2, "Performance: Mean times (ms): render %.2f; update %.2f", render / count, update / count);
}

} // namespace t2d::utils
