// The sample decoder: mono and stereo files at their own rate, and the files it refuses
// (more than two channels, a header announcing more than it may, no sound at all).
#include "platform/SampleDecoder.h"

#include "sound/SoundTestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

TEST(SampleDecoder, ReadsMonoAndStereoAtTheirOwnRate)
{
    testsupport::TempDir dir;
    struct Case {
        int channels;
        int frames;
        int rate;
        int format;
    };
    // Rates and channel counts differ from row to row, so a decoder that resampled or mixed down
    // would fail.
    for (const Case& c : { Case { 1, 1000, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
             Case { 2, 777, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
             Case { 2, 500, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16 },
             Case { 1, 300, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_U8 } }) {
        // The same ending is used for WAV and FLAC data, so the format has to be found from the
        // content.
        const std::string path = dir.str() + "/tone.pcm";
        ASSERT_TRUE(soundtest::writeTone(path, c.channels, c.frames, c.rate, c.format));
        platform::DecodedSamples samples;
        std::string message;
        ASSERT_EQ(platform::decodeSampleFile(path, samples, message), platform::DecodeResult::Ok) << message;
        EXPECT_EQ(samples.channels, c.channels);
        EXPECT_EQ(samples.sampleRate, c.rate);
        // Samples are counted per channel: 777 stereo frames give 1554 samples and, at two bytes
        // each, 3108 bytes.
        EXPECT_EQ(samples.samples.size(), static_cast<size_t>(c.frames * c.channels));
        EXPECT_EQ(samples.byteSize(), static_cast<int64_t>(c.frames) * c.channels * 2);
        // The square wave comes back in 16 bits, whatever the file held.
        EXPECT_GT(soundtest::peak(samples.samples), 8000);
    }
}

TEST(SampleDecoder, RefusesWhatItCannotOrMayNotDecode)
{
    testsupport::TempDir dir;
    const std::string three = dir.str() + "/three.pcm";
    ASSERT_TRUE(soundtest::writeTone(three, 3, 100));
    const std::string lying = dir.str() + "/lying.pcm";
    // The header announces 2^31 frames, so the refusal has to come from the announced length.
    ASSERT_TRUE(soundtest::writeLyingFlac(lying, uint64_t { 1 } << 31));
    const std::string garbage = dir.str() + "/garbage.pcm";
    // The length is given because the text holds zero bytes; without it the string would end after
    // the fifth byte.
    testsupport::writeFile(garbage, std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    const std::string empty = dir.str() + "/empty.pcm";
    ASSERT_TRUE(soundtest::writeTone(empty, 1, 0));
    const std::string fifo = dir.str() + "/fifo.pcm";
    // Opening a FIFO for reading waits for a writer, so the file type has to be checked before the
    // open. Otherwise this test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        platform::DecodeResult result;
        const char* says;
    };
    for (const Case& c : {
             Case { three, platform::DecodeResult::TooManyChannels, "has 3 channels" },
             Case { lying, platform::DecodeResult::BadLength, "announces 2147483648 frames" },
             Case { garbage, platform::DecodeResult::CannotOpen, "cannot open" },
             Case { empty, platform::DecodeResult::BadLength, "announces 0 frames" },
             Case { dir.str() + "/absent.pcm", platform::DecodeResult::CannotOpen, "no regular file" },
             // Would block the reader.
             Case { fifo, platform::DecodeResult::CannotOpen, "no regular file" },
         }) {
        platform::DecodedSamples samples;
        // Filled beforehand, so that the check for an empty result shows that a refusal clears
        // what the caller passed in.
        samples.samples.assign(4, 1);
        std::string message;
        EXPECT_EQ(platform::decodeSampleFile(c.path, samples, message), c.result) << c.path;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(samples.samples.empty()) << c.path;
    }
}

TEST(SampleDecoder, TheAnnouncedSizeIsBoundedInSixtyFourBits)
{
    // This is 28,800,000 frames. In stereo that makes 57,600,000 samples, the same total as twice
    // the frames in mono, so the limit is on frames times channels and one frame more is refused
    // in both layouts.
    const int64_t tenMinutes = 10LL * 60 * 48000;
    struct Case {
        int64_t frames;
        int channels;
        bool decodable;
    };
    // In 32 bits, 2^31 frames times 2 channels wraps to 0. With 2^62 frames the same product no
    // longer fits a signed 64-bit number, so a check that multiplied first would overflow. Zero or
    // negative frames and channel counts other than 1 and 2 are refused too.
    for (const Case& c : {
             Case { 1, 1, true },
             Case { tenMinutes, 2, true },
             Case { tenMinutes + 1, 2, false },
             Case { 2 * tenMinutes, 1, true },
             Case { 2 * tenMinutes + 1, 1, false },
             // Would wrap in 32 bits to a small size.
             Case { int64_t { 1 } << 31, 2, false },
             Case { int64_t { 1 } << 62, 2, false },
             Case { INT64_MAX, 1, false },
             Case { 0, 1, false },
             Case { -1, 2, false },
             Case { 100, 0, false },
             Case { 100, 3, false },
         })
        EXPECT_EQ(platform::isDecodableSize(c.frames, c.channels), c.decodable)
            << c.frames << " " << c.channels;
}

} // namespace
