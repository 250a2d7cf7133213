// The music's output: a streamed OpenAL source fed from the track's file by libsndfile on
// a thread of its own, at the music's fixed gain, listener-relative so that moving the
// listener never changes it. When the file has played to its end the thread posts the
// notice to the main-thread queue. Without an open audio device a track is accepted and
// nothing is heard, as the sound effects are silent then; no notice follows.
#pragma once

#include "platform/TrackOutput.h"

#include <memory>

namespace engine
{
class Scheduler;
}

namespace platform
{

class AudioDevice;

class StreamedTrackOutput : public TrackOutput
{
public:
    static constexpr float kGain = 0.125f;

    StreamedTrackOutput(AudioDevice& device, engine::Scheduler& scheduler);
    ~StreamedTrackOutput() override;
    StreamedTrackOutput(const StreamedTrackOutput&) = delete;
    StreamedTrackOutput& operator=(const StreamedTrackOutput&) = delete;

    bool startTrack(const std::string& path, uint64_t token) override;
    void stopTrack() override;
    bool isTrackPlaying() const override;
    void setFinishedCallback(FinishedCallback callback) override;

private:
    struct Stream;

    AudioDevice& device_;
    engine::Scheduler& scheduler_;
    // Notices posted to the main thread hold it weakly: one that runs after the output
    // is gone does nothing.
    std::shared_ptr<FinishedCallback> callback_;
    std::unique_ptr<Stream> stream_;
};

} // namespace platform
