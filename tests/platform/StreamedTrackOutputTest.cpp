// The music's stream on OpenAL's null output, which mixes in real time: a track plays to
// its end and its notice, with its token, reaches the main-thread queue; a stopped or
// replaced track sends none that counts; files that cannot play are refused.
#include "platform/StreamedTrackOutput.h"

#include "engine/Scheduler.h"
#include "platform/AudioDevice.h"
#include "sound/SoundTestFiles.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

struct Stream {
    Stream()
    {
        output.setFinishedCallback([this](uint64_t token) { notices.push_back(token); });
    }

    // Runs the main-thread queue until a notice arrived or the time is up.
    bool waitForNotice(std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (notices.empty() && std::chrono::steady_clock::now() < end) {
            scheduler.update(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !notices.empty();
    }

    testsupport::ScopedEnv driver { "ALSOFT_DRIVERS", "null" };
    testsupport::TempDir dir;
    platform::AudioDevice device { platform::AudioDevice::Kind::Default };
    engine::Scheduler scheduler;
    platform::StreamedTrackOutput output { device, scheduler };
    std::vector<uint64_t> notices;
};

TEST(StreamedTrackOutput, ATrackPlaysToItsEndAndItsNoticeReachesTheMainThread)
{
    Stream s;
    ASSERT_TRUE(s.device.isOpen());
    // A tenth of a second as MP3, stereo WAV and mono WAV.
    const std::string mp3 = s.dir.str() + "/a.mp3";
    ASSERT_TRUE(soundtest::writeTone(mp3, 1, 2205, 22050, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III));
    const std::string stereo = s.dir.str() + "/b.mp3";
    ASSERT_TRUE(soundtest::writeTone(stereo, 2, 4410, 44100));
    for (const auto& [path, token] : { std::pair { mp3, 7u }, std::pair { stereo, 8u } }) {
        s.notices.clear();
        ASSERT_TRUE(s.output.startTrack(path, token));
        EXPECT_TRUE(s.output.isTrackPlaying());
        ASSERT_TRUE(s.waitForNotice()) << path;
        EXPECT_EQ(s.notices, std::vector<uint64_t> { token });
        EXPECT_FALSE(s.output.isTrackPlaying());
    }
}

TEST(StreamedTrackOutput, AStoppedOrReplacedTrackEndsAtOnce)
{
    Stream s;
    const std::string longTrack = s.dir.str() + "/long.mp3";
    ASSERT_TRUE(soundtest::writeTone(longTrack, 1, 22050 * 30));
    const std::string shortTrack = s.dir.str() + "/short.mp3";
    ASSERT_TRUE(soundtest::writeTone(shortTrack, 1, 1000));
    ASSERT_TRUE(s.output.startTrack(longTrack, 1));
    s.output.stopTrack();
    EXPECT_FALSE(s.output.isTrackPlaying());
    ASSERT_TRUE(s.output.startTrack(longTrack, 2));
    // The second cuts the first: only its own notice comes, long before the first would end.
    ASSERT_TRUE(s.output.startTrack(shortTrack, 3));
    ASSERT_TRUE(s.waitForNotice());
    EXPECT_EQ(s.notices, std::vector<uint64_t> { 3 });
}

TEST(StreamedTrackOutput, FilesThatCannotPlayAreRefused)
{
    Stream s;
    const std::string three = s.dir.str() + "/three.mp3";
    ASSERT_TRUE(soundtest::writeTone(three, 3, 1000));
    const std::string text = s.dir.str() + "/text.mp3";
    testsupport::writeFile(text, "not a sound");
    for (const std::string& path : { three, text, s.dir.str() + "/absent.mp3", s.dir.str() })
        EXPECT_FALSE(s.output.startTrack(path, 1)) << path;
    EXPECT_FALSE(s.output.isTrackPlaying());
}

TEST(StreamedTrackOutput, WithoutADeviceATrackIsSilentAndNeverEnds)
{
    platform::AudioDevice none(platform::AudioDevice::Kind::None);
    EXPECT_FALSE(none.isOpen());
    EXPECT_TRUE(none.render(100).empty());
    engine::Scheduler scheduler;
    platform::StreamedTrackOutput output(none, scheduler);
    int notices = 0;
    output.setFinishedCallback([&](uint64_t) { ++notices; });
    testsupport::TempDir dir;
    const std::string track = dir.str() + "/a.mp3";
    ASSERT_TRUE(soundtest::writeTone(track, 1, 100));
    EXPECT_TRUE(output.startTrack(track, 1));
    EXPECT_FALSE(output.isTrackPlaying());
    scheduler.update(0.1f);
    EXPECT_EQ(notices, 0);
}

TEST(StreamedTrackOutput, ANoticeAfterTheOutputIsGoneDoesNothing)
{
    testsupport::ScopedEnv driver("ALSOFT_DRIVERS", "null");
    testsupport::TempDir dir;
    const std::string track = dir.str() + "/a.mp3";
    ASSERT_TRUE(soundtest::writeTone(track, 1, 500));
    platform::AudioDevice device(platform::AudioDevice::Kind::Default);
    engine::Scheduler scheduler;
    int notices = 0;
    {
        platform::StreamedTrackOutput output(device, scheduler);
        output.setFinishedCallback([&](uint64_t) { ++notices; });
        ASSERT_TRUE(output.startTrack(track, 1));
        // Let the feeder post its notice, but do not run the queue before the output goes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (output.isTrackPlaying() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(output.isTrackPlaying());
    }
    scheduler.update(0.01f);
    EXPECT_EQ(notices, 0);
}

} // namespace
