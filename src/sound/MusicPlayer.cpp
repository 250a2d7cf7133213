/*
 * Decides which track the output plays and what follows it. A request, or the setting switched on,
 * leads to loadPlaylist, which picks a file and hands it through playTrack to startTrack. When the
 * output reports the end of a track, onTrackFinished passes it to nextTrack, which starts the
 * following item. Each start and stop raises trackToken_, and that number tells a current notice
 * from a late one.
 */
#include "sound/MusicPlayer.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "platform/TrackOutput.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace sound
{

MusicPlayer::MusicPlayer(core::Config& settings, platform::TrackOutput& output, std::string resourceDirectory)
    : finishedCallback_([this] { nextTrack(); })
    , settings_(settings)
    , output_(output)
    , resourceDirectory_(std::move(resourceDirectory))
{
    if (!resourceDirectory_.empty() && resourceDirectory_.back() != '/')
        resourceDirectory_ += '/';
    musicEnabled_ = settings_.getBool(core::SETTING_MUSIC_ENABLED);
    settings_.addListener(
        core::SETTING_MUSIC_ENABLED, { this, [this](std::string_view key) { onConfigChanged(key); } });
    output_.setFinishedCallback([this](uint64_t token) { onTrackFinished(token); });
}

MusicPlayer::~MusicPlayer()
{
    // Both callbacks hold this, so they are taken back first; the output's goes before the stop,
    // so that a notice raised by stopping finds no player to call.
    settings_.removeListener(core::SETTING_MUSIC_ENABLED, this);
    output_.setFinishedCallback(nullptr);
    output_.stopTrack();
}

std::string MusicPlayer::getMusicDirectory() const
{
    const std::string preferred = resourceDirectory_ + "art/music/";
    return t2d::utils::isDirectory(preferred) ? preferred : resourceDirectory_ + "music/";
}

void MusicPlayer::playPlaylist(const std::string& name)
{
    playlistName_ = name;
    if (musicEnabled_)
        loadPlaylist(name);
}

bool MusicPlayer::isPlaying() const
{
    return output_.isTrackPlaying();
}

bool MusicPlayer::hasPlaylist(const std::string& name) const
{
    if (!t2d::utils::isPlainFileName(name))
        return false;
    const std::string directory = getMusicDirectory();
    return t2d::utils::isRegularFile(directory + name + ".mp3")
        || t2d::utils::isRegularFile(directory + name + ".json");
}

void MusicPlayer::loadPlaylist(const std::string& name)
{
    // The name becomes a file name in the music folder.
    if (!t2d::utils::checkPlainFileName(kOwner, name))
        return;
    const std::string directory = getMusicDirectory();
    const std::string single = directory + name + ".mp3";
    // The single file wins over a playlist file of the same name, and leaves playlist_ and index_
    // as they were.
    if (t2d::utils::isRegularFile(single)) {
        playTrack(single);
        return;
    }
    const std::string path = directory + name + ".json";
    rapidjson::Document document;
    if (!t2d::utils::parseJsonFile(document, path, kOwner))
        return;
    // Replaces the old list even when the new one is empty. A track already playing is not stopped
    // then.
    playlist_ = std::make_unique<Playlist>(Playlist::read(document, path));
    if (playlist_->empty()) {
        logger_log(3, "Empty playlist '%s'", path.c_str());
        return;
    }
    index_ = 0;
    playTrack(directory + playlist_->getItem(index_) + ".mp3");
}

void MusicPlayer::nextTrack()
{
    if (!playlist_)
        return;
    // An empty playlist names no track: the music ends with the track that was playing.
    if (playlist_->empty()) {
        stopTrack();
        return;
    }
    ++index_;
    // With three items, index 2 steps to 3 and wraps to 0. After stopMusic the index is 3, steps
    // to 4 and wraps to 0 as well.
    if (index_ >= playlist_->size() || index_ < 0)
        index_ = 0;
    playTrack(getMusicDirectory() + playlist_->getItem(index_) + ".mp3");
}

void MusicPlayer::playTrack(const std::string& path)
{
    if (path.empty()) {
        logger_log(3, "Could not find: %s", path.c_str());
        return;
    }
    startTrack(path);
}

void MusicPlayer::stopMusic()
{
    // A later nextTrack starts again at the first item.
    if (playlist_)
        index_ = playlist_->size();
    stopTrack();
}

void MusicPlayer::onConfigChanged(std::string_view key)
{
    if (key != core::SETTING_MUSIC_ENABLED)
        return;
    const bool enabled = settings_.getBool(core::SETTING_MUSIC_ENABLED);
    // Only a real change acts; a notice with the same value would otherwise restart the playlist
    // from its first item.
    if (enabled != musicEnabled_) {
        musicEnabled_ = enabled;
        if (enabled && !playlistName_.empty())
            loadPlaylist(playlistName_);
        else
            stopMusic();
    }
    logger_log(2, "MusicPlayer: Config Changed: %.*s", static_cast<int>(key.size()), key.data());
}

void MusicPlayer::startTrack(const std::string& path)
{
    // Raised before the output is called: if track 5 is replaced by 6, a notice still carrying 5
    // no longer matches.
    const uint64_t token = ++trackToken_;
    trackStarted_ = output_.startTrack(path, token);
    if (!trackStarted_)
        logger_log(3, "Failed to play %s", path.c_str());
}

void MusicPlayer::stopTrack()
{
    output_.stopTrack();
    ++trackToken_;
    trackStarted_ = false;
}

bool MusicPlayer::isTrackPlaying() const
{
    return output_.isTrackPlaying();
}

void MusicPlayer::onTrackFinished(uint64_t token)
{
    if (!trackStarted_ || token != trackToken_)
        return;
    // Cleared before the callback, because nextTrack may start a track and set it again; clearing
    // it afterwards would make that track's own notice be ignored.
    trackStarted_ = false;
    finishedCallback_();
}

} // namespace sound
