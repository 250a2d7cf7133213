// Small sound files for the sound and platform tests, written through libsndfile: tones
// of any channel count and length, and a FLAC file whose header announces more frames
// than it holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <string>
#include <vector>

namespace soundtest
{

// A square wave of that many frames, every channel alike; false when it cannot be written.
inline bool writeTone(const std::filesystem::path& path, int channels, int frames, int rate = 22050,
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, short amplitude = 12000)
{
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(frame * channels + c)] = (frame / 25) % 2 ? amplitude : -amplitude;
    const sf_count_t written = sf_writef_short(file, samples.data(), frames);
    return sf_close(file) == 0 && written == frames;
}

// A small mono FLAC file whose stream header announces `announced` frames.
inline bool writeLyingFlac(const std::filesystem::path& path, uint64_t announced)
{
    if (!writeTone(path, 1, 1000, 22050, SF_FORMAT_FLAC | SF_FORMAT_PCM_16))
        return false;
    FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return false;
    // "fLaC", the block header (4 bytes), then the stream information: the total sample
    // count is the low 36 bits of its bytes 13 to 17.
    unsigned char header[26];
    bool ok = std::fread(header, 1, sizeof header, file) == sizeof header;
    unsigned char* total = header + 8 + 13;
    total[0] = static_cast<unsigned char>((total[0] & 0xF0) | ((announced >> 32) & 0x0F));
    for (int i = 1; i <= 4; ++i)
        total[i] = static_cast<unsigned char>((announced >> (8 * (4 - i))) & 0xFF);
    ok = ok && std::fseek(file, 0, SEEK_SET) == 0
        && std::fwrite(header, 1, sizeof header, file) == sizeof header;
    return std::fclose(file) == 0 && ok;
}

// The largest magnitude among the samples.
inline int peak(const std::vector<int16_t>& samples)
{
    int most = 0;
    for (int16_t s : samples)
        most = std::max(most, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
    return most;
}

} // namespace soundtest
