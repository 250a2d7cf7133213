/*
 * Plays one music file at a time through an OpenAL source whose few small buffers are refilled by
 * a feeder thread. startTrack opens the file and queues the first buffers on the calling thread;
 * the feeder then works the file and source until it is joined. At a natural end it posts the
 * track's token to the main thread, while a stop ends it silently. A track's resources live in one
 * Stream, whose destructor joins the feeder before releasing them.
 */
#include "platform/StreamedTrackOutput.h"

#include "engine/Scheduler.h"
#include "platform/AudioDevice.h"
#include "t2d/utils/Files.h"

#include <AL/al.h>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sndfile.h>
#include <thread>
#include <vector>

namespace platform
{

namespace
{

// Four buffers of 4096 frames: about a third of a second ahead at 44.1 kHz, refilled
// every few milliseconds.
constexpr int kBufferCount = 4;
constexpr sf_count_t kFramesPerBuffer = 4096;
// Well below the 93 ms that one buffer lasts at 44.1 kHz, so a played buffer is refilled while
// others still sound.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

} // namespace

struct StreamedTrackOutput::Stream {
    SNDFILE* file = nullptr;
    int channels = 0;
    int sampleRate = 0;
    ALuint source = 0;
    std::array<ALuint, kBufferCount> buffers {};
    std::vector<int16_t> scratch;
    // Stays set, so the file is not read again after its end.
    bool fileEnded = false;

    std::thread feeder;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false;
    std::atomic<bool> playing { false };

    ~Stream()
    {
        // The feeder uses the source, buffers and file, so it must be gone before they are
        // released.
        stop();
        if (source) {
            alSourceStop(source);
            // Detaches the queue; OpenAL refuses to delete buffers a source still uses.
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        if (buffers[0])
            alDeleteBuffers(kBufferCount, buffers.data());
        if (file)
            sf_close(file);
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopRequested = true;
        }
        // Cuts the feeder's wait short; otherwise the join could last another poll interval.
        wake.notify_all();
        if (feeder.joinable())
            feeder.join();
        playing = false;
    }

    // Fills the buffer with the next part of the file; false at its end.
    bool fill(ALuint buffer)
    {
        if (fileEnded)
            return false;
        scratch.resize(static_cast<size_t>(kFramesPerBuffer) * static_cast<size_t>(channels));
        const sf_count_t read = sf_readf_short(file, scratch.data(), kFramesPerBuffer);
        if (read <= 0) {
            fileEnded = true;
            return false;
        }
        // A full stereo buffer is 4096 x 2 x 2 = 16384 bytes. The last part is uploaded at its
        // real, shorter length.
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch.data(),
            static_cast<ALsizei>(read * channels * 2), sampleRate);
        return true;
    }

    // Keeps the source fed until the file has played out or a stop is asked for; true
    // when it played out.
    bool feed()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Each time-out without a stop request gives one refill pass. The lock is held during the
        // pass, so stop waits for it to finish.
        while (!wake.wait_for(lock, kPollInterval, [this] { return stopRequested; })) {
            ALint processed = 0;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            for (; processed > 0; --processed) {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(source, 1, &buffer);
                // At the end of the file a played buffer is not queued again, so the queue shrinks
                // to zero, which means that everything was heard.
                if (fill(buffer))
                    alSourceQueueBuffers(source, 1, &buffer);
            }
            ALint queued = 0;
            alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
            if (queued == 0)
                return true;
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // The source ran dry before the next buffer came: it goes on from there.
            if (state != AL_PLAYING)
                alSourcePlay(source);
        }
        return false;
    }
};

StreamedTrackOutput::StreamedTrackOutput(AudioDevice& device, engine::Scheduler& scheduler)
    : device_(device)
    , scheduler_(scheduler)
    , callback_(std::make_shared<FinishedCallback>())
{
}

StreamedTrackOutput::~StreamedTrackOutput()
{
    stopTrack();
}

// Replaces the function inside the shared object, so notices already posted call the new one.
// There is no lock: call it on the main thread, where the notices run.
void StreamedTrackOutput::setFinishedCallback(FinishedCallback callback)
{
    *callback_ = std::move(callback);
}

bool StreamedTrackOutput::isTrackPlaying() const
{
    return stream_ && stream_->playing;
}

void StreamedTrackOutput::stopTrack()
{
    stream_.reset();
}

bool StreamedTrackOutput::startTrack(const std::string& path, uint64_t token)
{
    stopTrack();
    // The earlier track is already stopped here, and isTrackPlaying stays false.
    if (!device_.isOpen())
        return true;
    // A FIFO or a device would block the feeder or never end.
    if (!t2d::utils::isRegularFile(path))
        return false;
    auto stream = std::make_unique<Stream>();
    SF_INFO info {};
    stream->file = sf_open(path.c_str(), SFM_READ, &info);
    if (!stream->file || info.channels < 1 || info.channels > 2 || info.samplerate <= 0)
        return false;
    stream->channels = info.channels;
    stream->sampleRate = info.samplerate;

    // Clears an older error, so the check below judges only the two calls in between.
    alGetError();
    alGenSources(1, &stream->source);
    alGenBuffers(kBufferCount, stream->buffers.data());
    if (alGetError() != AL_NO_ERROR)
        return false;
    alSourcef(stream->source, AL_GAIN, kGain);
    alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(stream->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // A short file fills fewer buffers: 5000 frames take two, of 4096 and 904. The rest are never
    // queued.
    int filled = 0;
    for (ALuint buffer : stream->buffers) {
        if (!stream->fill(buffer))
            break;
        alSourceQueueBuffers(stream->source, 1, &buffer);
        ++filled;
    }
    if (filled == 0)
        return false;
    alSourcePlay(stream->source);
    // Set before the thread starts; set later, it could overwrite the feeder's own false.
    stream->playing = true;

    // Moving the unique_ptr below leaves the Stream where it is, so this pointer holds until the
    // destructor has joined the thread.
    Stream* running = stream.get();
    std::weak_ptr<FinishedCallback> callback = callback_;
    engine::Scheduler& scheduler = scheduler_;
    stream->feeder = std::thread([running, callback, &scheduler, token] {
        if (!running->feed())
            return;
        running->playing = false;
        // Stopping does not withdraw a posted notice. It can arrive after another track has
        // started, and its token tells which track ended.
        scheduler.runOnMainThread([callback, token] {
            if (std::shared_ptr<FinishedCallback> finished = callback.lock(); finished && *finished)
                (*finished)(token);
        });
    });
    stream_ = std::move(stream);
    return true;
}

} // namespace platform
