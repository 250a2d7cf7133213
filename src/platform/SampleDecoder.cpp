/*
 * Checks a sound file in stages, from file kind through opening, channel count and announced
 * length, and only then allocates and reads it in one go. Each stage has its own result and
 * message. The output is reset at the start and filled at the very end, so no failure leaves
 * partial samples in it.
 */
#include "platform/SampleDecoder.h"

#include "t2d/utils/Files.h"

#include <fmt/format.h>
#include <sndfile.h>

namespace platform
{

namespace
{

// Closes the file on every way out.
struct FileCloser {
    SNDFILE* file;
    ~FileCloser()
    {
        if (file)
            sf_close(file);
    }
};

} // namespace

bool isDecodableSize(int64_t frames, int channels)
{
    if (channels < 1 || channels > 2 || frames <= 0)
        return false;
    // Two bytes per sample: the limit of 115,200,000 bytes allows 28,800,000 stereo frames or
    // 57,600,000 mono ones, whatever the sample rate.
    const int64_t bytesPerFrame = 2 * static_cast<int64_t>(channels);
    // frames is at most INT64_MAX: compare before multiplying.
    return frames <= kMaxSampleBytes / bytesPerFrame;
}

DecodeResult decodeSampleFile(const std::string& path, DecodedSamples& out, std::string& message)
{
    out = DecodedSamples();
    // A FIFO or a device would block the reader or never end.
    if (!t2d::utils::isRegularFile(path)) {
        message = fmt::format("'{}' is no regular file", path);
        return DecodeResult::CannotOpen;
    }
    SF_INFO info {};
    FileCloser file { sf_open(path.c_str(), SFM_READ, &info) };
    if (!file.file) {
        // With no handle to ask, a null argument makes libsndfile report the error of the failed
        // open.
        message = fmt::format("cannot open '{}': {}", path, sf_strerror(nullptr));
        return DecodeResult::CannotOpen;
    }
    // Tested before the size check, which also refuses more than two channels but would report
    // them as BadLength.
    if (info.channels > 2) {
        message = fmt::format("'{}' has {} channels", path, info.channels);
        return DecodeResult::TooManyChannels;
    }
    if (!isDecodableSize(info.frames, info.channels) || info.samplerate <= 0) {
        message
            = fmt::format("'{}' announces {} frames of {} channels at {} Hz, more than ten minutes at 48 kHz "
                          "stereo or nothing",
                path, static_cast<long long>(info.frames), info.channels, info.samplerate);
        return DecodeResult::BadLength;
    }
    std::vector<int16_t> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    const sf_count_t read = sf_readf_short(file.file, samples.data(), info.frames);
    if (read <= 0) {
        message = fmt::format("no samples could be read from '{}': {}", path, sf_strerror(file.file));
        return DecodeResult::ReadFailed;
    }
    // A file may hold less than its header announces. A short read still counts as Ok: 600 stereo
    // frames read of 1000 leave 1200 samples.
    samples.resize(static_cast<size_t>(read) * static_cast<size_t>(info.channels));
    out.samples = std::move(samples);
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    return DecodeResult::Ok;
}

} // namespace platform
