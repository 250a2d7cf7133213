// Where the music player's tracks are heard: one track at a time, played once, with a
// notice on the main thread when it has played to its end. The notice carries the token
// the track was started with, so a player can tell a late notice of a track it has
// already left from the end of the current one. StreamedTrackOutput plays through
// OpenAL; tests put a probe in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{

class TrackOutput
{
public:
    // Runs on the main thread.
    using FinishedCallback = std::function<void(uint64_t token)>;

    virtual ~TrackOutput() = default;

    // Ends the current track, if any, and starts the file at path; false when it cannot
    // be played (then no notice follows).
    virtual bool startTrack(const std::string& path, uint64_t token) = 0;
    // Ends the current track. A notice of it already on its way to the main thread may
    // still arrive: its token is then no longer the current one.
    virtual void stopTrack() = 0;
    virtual bool isTrackPlaying() const = 0;
    virtual void setFinishedCallback(FinishedCallback callback) = 0;
};

} // namespace platform
