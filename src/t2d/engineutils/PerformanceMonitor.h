// Measures, frame by frame, how long drawing, the in-game update and the computer
// opponent's thinking take, and logs their means every 240 frames while the setting
// "show-fps" is on. The input handler brackets its frame update with startFrame and
// endFrame; the computer opponent reports its thinking time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class SteadyClock;
}

namespace t2d::utils
{

class PerformanceMonitor
{
public:
    // Frames per logged line.
    static constexpr size_t SAMPLE_FRAMES = 240;

    struct Sample {
        int32_t renderMs = 0;
        int32_t aiMs = 0;
        int32_t updateMs = 0;
    };

    // Times are read from the clock in whole milliseconds.
    PerformanceMonitor(core::Config& settings, const engine::SteadyClock& clock);
    PerformanceMonitor(const PerformanceMonitor&) = delete;
    PerformanceMonitor& operator=(const PerformanceMonitor&) = delete;

    void startFrame();
    // The last call of a frame counts.
    void setAIThinkingTime(int milliseconds) { aiTime_ = milliseconds; }
    void endFrame();

    // The frames recorded since the last logged line.
    const std::vector<Sample>& getSamples() const { return samples_; }

private:
    void logMeans() const;

    core::Config& settings_;
    const engine::SteadyClock& clock_;
    int64_t frameStart_ = 0;
    // 0 until the first recorded frame, so the first render time is 0.
    int64_t previousFrameEnd_ = 0;
    int32_t renderTime_ = 0;
    int32_t aiTime_ = 0;
    int32_t updateTime_ = 0;
    std::vector<Sample> samples_;
};

} // namespace t2d::utils
