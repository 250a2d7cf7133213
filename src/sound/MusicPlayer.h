// Background music: named playlists of ".mp3" tracks that repeat until something else is
// asked for, or single ".mp3" files, from the music folder ("art/music/", else "music/").
// Follows the setting "music-enabled" at once. Tracks play on a platform::TrackOutput,
// whose notice of a finished track moves to the next item; a notice of a track the player
// has already left (stopped or replaced) is ignored. Built once by the composition root;
// main thread only.
#pragma once

#include "sound/Playlist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace core
{
class Config;
}
namespace platform
{
class TrackOutput;
}

namespace sound
{

class MusicPlayer
{
public:
    static constexpr const char* kOwner = "MusicPlayer";

    // Reads "music-enabled" and listens to it, and takes the output's notices. No music
    // starts.
    MusicPlayer(core::Config& settings, platform::TrackOutput& output, std::string resourceDirectory);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Remembers the name and, while music is on, loads and plays it.
    void playPlaylist(const std::string& name);
    bool isPlaying() const;
    // Whether the music folder holds the name followed by ".mp3" or ".json".
    bool hasPlaylist(const std::string& name) const;

    // A single file of that name plays on its own (the loaded playlist goes on after
    // it); otherwise the playlist file replaces the loaded one and its first item plays.
    void loadPlaylist(const std::string& name);
    // The next item of the loaded playlist, from the first after the last.
    void nextTrack();
    void playTrack(const std::string& path);
    void stopMusic();
    void onConfigChanged(std::string_view key);

    void startTrack(const std::string& path);
    void stopTrack();
    bool isTrackPlaying() const;

    const Playlist* getPlaylist() const { return playlist_.get(); }
    int getIndex() const { return index_; }
    const std::string& getPlaylistName() const { return playlistName_; }
    std::string getMusicDirectory() const;

private:
    void onTrackFinished(uint64_t token);

    std::function<void()> finishedCallback_;
    core::Config& settings_;
    platform::TrackOutput& output_;
    std::string resourceDirectory_;
    bool musicEnabled_ = true;
    std::string playlistName_;
    std::unique_ptr<Playlist> playlist_;
    int index_ = -1;
    // The token of the track on the output; a notice carrying another is stale.
    uint64_t trackToken_ = 0;
    bool trackStarted_ = false;
};

} // namespace sound
