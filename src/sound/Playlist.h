// The track names of one playlist file ("items"), in playing order. Read by the music
// player, which owns the playlist it plays.
#pragma once

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace sound
{

class Playlist
{
public:
    Playlist() = default;
    explicit Playlist(std::vector<std::string> items)
        : items_(std::move(items))
    {
    }

    // The document's "items": each must be a plain file name (a track is the name
    // followed by ".mp3" in the music folder); others, and items that are not texts,
    // are left out with a warning naming filePath. No "items" array gives an empty list.
    static Playlist read(const rapidjson::Value& document, const std::string& filePath);

    int size() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // The empty text past the end.
    const std::string& getItem(int index) const;
    const std::vector<std::string>& getItems() const { return items_; }

private:
    std::vector<std::string> items_;
};

} // namespace sound
