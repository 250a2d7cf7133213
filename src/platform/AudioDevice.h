// The process's one audio output: an OpenAL device with its context made current, for
// the sound effects and the music. The default device plays through the sound card; the
// loopback device mixes only when asked, so tests can check what would be heard; none
// opens nothing (a run without a window plays no sound). Built once by the composition
// root before the music player and the sound manager, and freed after them.
#pragma once

#include <cstdint>
#include <vector>

namespace platform
{

class AudioDevice
{
public:
    enum class Kind { Default, Loopback, None };

    // The rate and layout the loopback device mixes at: stereo, 16-bit.
    static constexpr int kLoopbackRate = 44100;

    // Opens the device and makes a context current on it; whether that worked tells
    // isOpen. Logs nothing: the sound manager reports a missing device.
    explicit AudioDevice(Kind kind);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isOpen() const { return context_ != nullptr; }
    Kind getKind() const { return kind_; }

    // Loopback only: mixes the next frames and returns them as interleaved stereo
    // samples (two per frame); empty for any other device.
    std::vector<int16_t> render(int frames);

private:
    void close();

    Kind kind_;
    // ALCdevice and ALCcontext, kept opaque so that callers need no OpenAL headers.
    void* device_ = nullptr;
    void* context_ = nullptr;
};

} // namespace platform
