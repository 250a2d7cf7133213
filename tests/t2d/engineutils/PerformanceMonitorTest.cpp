// Frame timing: what one frame records, the means logged every 240 frames while
// "show-fps" is on, and silence while it is off.
#include "t2d/engineutils/PerformanceMonitor.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/Clock.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using t2d::utils::PerformanceMonitor;

namespace
{

class PerformanceMonitorTest : public testing::Test
{
protected:
    // One frame: drawing takes `renderMs` before it, the update `updateMs` (thinking
    // included).
    void frame(int renderMs, int updateMs, int aiMs = 0)
    {
        clock.advanceMilliseconds(renderMs);
        monitor.startFrame();
        clock.advanceMilliseconds(updateMs);
        if (aiMs)
            monitor.setAIThinkingTime(aiMs);
        monitor.endFrame();
    }

    size_t performanceLines(const testsupport::LogCapture& log) const
    {
        size_t count = 0;
        for (const std::string& line : log.lines())
            count += line.find("Performance: Mean times (ms)") != std::string::npos;
        return count;
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptions options;
    core::Config settings { options };
    engine::ManualClock clock { 1000000000 };
    PerformanceMonitor monitor { settings, clock };
};

} // namespace

TEST_F(PerformanceMonitorTest, RecordsNothingWhileShowFpsIsOff)
{
    testsupport::LogCapture log;
    for (int i = 0; i < 500; ++i)
        frame(5, 3);
    EXPECT_TRUE(monitor.getSamples().empty());
    EXPECT_EQ(performanceLines(log), 0u);
}

TEST_F(PerformanceMonitorTest, OneFrameRecordsRenderThinkingAndUpdate)
{
    settings.setBool("show-fps", true);
    // The first frame has no previous end, so no render time.
    frame(7, 9, 4);
    frame(11, 6);
    ASSERT_EQ(monitor.getSamples().size(), 2u);
    const PerformanceMonitor::Sample& first = monitor.getSamples()[0];
    EXPECT_EQ(first.renderMs, 0);
    EXPECT_EQ(first.aiMs, 4);
    EXPECT_EQ(first.updateMs, 5);
    const PerformanceMonitor::Sample& second = monitor.getSamples()[1];
    EXPECT_EQ(second.renderMs, 11);
    EXPECT_EQ(second.aiMs, 0);
    EXPECT_EQ(second.updateMs, 6);
}

TEST_F(PerformanceMonitorTest, LogsTheMeansEvery240Frames)
{
    settings.setBool("show-fps", true);
    testsupport::LogCapture log;
    frame(0, 2);
    for (size_t i = 1; i < PerformanceMonitor::SAMPLE_FRAMES - 1; ++i)
        frame(4, 2);
    EXPECT_EQ(performanceLines(log), 0u);
    frame(4, 2);
    // 239 render times of 4 and the first frame's 0.
    EXPECT_TRUE(log.contains("Performance: Mean times (ms): render 3.98; update 2.00")) << log.lines().back();
    EXPECT_TRUE(monitor.getSamples().empty());

    // Thinking on 3 frames out of 240 averages over those 3 only.
    for (size_t i = 0; i < PerformanceMonitor::SAMPLE_FRAMES; ++i)
        frame(4, 100, i == 10 ? 30 : i == 20 ? 60 : i == 30 ? 90 : 0);
    EXPECT_EQ(performanceLines(log), 2u);
    EXPECT_TRUE(log.contains("Performance: Mean times (ms): AI 60.00; render 4.00; update 99.25"))
        << log.lines().back();
}
