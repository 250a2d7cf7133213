// Decodes a whole sound file (WAV, FLAC, Ogg, MP3, ...) into interleaved signed 16-bit
// samples for an OpenAL buffer, at the file's own rate and channel count. Used by the
// sound manager when a sound is first asked for. A file's header is not trusted with the
// allocation: what it announces is bounded before anything is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{

struct DecodedSamples {
    // Interleaved, channels samples per frame.
    std::vector<int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    // Bytes of PCM data: frames actually read x bytes per frame.
    int64_t byteSize() const { return static_cast<int64_t>(samples.size()) * 2; }
};

// The most a sound effect may announce: ten minutes at 48 kHz, stereo, 16-bit.
constexpr int64_t kMaxSampleBytes = 10LL * 60 * 48000 * 2 * 2;

// Whether a file announcing that many frames of that many channels may be decoded: one
// or two channels, and frames x bytes per frame (in 64 bits) within kMaxSampleBytes.
bool isDecodableSize(int64_t frames, int channels);

enum class DecodeResult {
    Ok,
    // The file could not be opened as sound (also a damaged or unknown format).
    CannotOpen,
    // More than two channels.
    TooManyChannels,
    // The header announces more than kMaxSampleBytes, or nothing at all.
    BadLength,
    // Reading the samples gave none.
    ReadFailed,
};

// Reads the file at path into out. On a failure out is left empty and message says why
// (for the caller's log line).
DecodeResult decodeSampleFile(const std::string& path, DecodedSamples& out, std::string& message);

} // namespace platform
