/*
 * Opens an OpenAL device and context for one of three kinds and tears both down again. The
 * constructor either ends with a current context or leaves the context null, which is how callers
 * see failure. For the loopback kind it also fills a shared table of extension functions, which
 * render relies on later.
 */
#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace platform
{

namespace
{

ALCdevice* asDevice(void* device)
{
    return static_cast<ALCdevice*>(device);
}

ALCcontext* asContext(void* context)
{
    return static_cast<ALCcontext*>(context);
}

// The loopback entry points are an extension: they are looked up, not linked.
struct LoopbackFunctions {
    LPALCLOOPBACKOPENDEVICESOFT openDevice = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT isFormatSupported = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    bool load()
    {
        // A null device asks about the library itself, as no device is open yet.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            return false;
        openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples
            = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return openDevice && isFormatSupported && renderSamples;
    }
};

LoopbackFunctions& loopback()
{
    // One table for the process: the constructor loads it and render calls through it.
    static LoopbackFunctions functions;
    return functions;
}

} // namespace

AudioDevice::AudioDevice(Kind kind)
    : kind_(kind)
{
    if (kind == Kind::None)
        return;
    std::vector<ALCint> attributes;
    if (kind == Kind::Default) {
        device_ = alcOpenDevice(nullptr);
    } else {
        LoopbackFunctions& functions = loopback();
        if (!functions.load())
            return;
        device_ = functions.openDevice(nullptr);
        if (device_
            && !functions.isFormatSupported(
                asDevice(device_), kLoopbackRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT)) {
            // The device cannot mix in the format render returns, so it is given back.
            close();
            return;
        }
        attributes = { ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
            ALC_FREQUENCY, kLoopbackRate };
    }
    if (!device_)
        return;
    // OpenAL reads the list up to a zero. The default device passes just that zero and so gets
    // default settings.
    attributes.push_back(0);
    context_ = alcCreateContext(asDevice(device_), attributes.data());
    if (!context_ || alcMakeContextCurrent(asContext(context_)) != ALC_TRUE) {
        close();
        return;
    }
}

AudioDevice::~AudioDevice()
{
    close();
}

void AudioDevice::close()
{
    if (context_) {
        // The context must not be current when destroyed; one made current by someone else is left
        // alone.
        if (alcGetCurrentContext() == asContext(context_))
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(asContext(context_));
        context_ = nullptr;
    }
    // The device goes last, since OpenAL refuses to close one that still has a context.
    if (device_) {
        alcCloseDevice(asDevice(device_));
        device_ = nullptr;
    }
}

std::vector<int16_t> AudioDevice::render(int frames)
{
    // A live loopback context also proves that the function table was loaded.
    if (kind_ != Kind::Loopback || !context_ || frames <= 0)
        return {};
    // Two samples per frame: 441 frames, 10 ms at 44100 Hz, give 882 values.
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    loopback().renderSamples(asDevice(device_), samples.data(), frames);
    return samples;
}

} // namespace platform
