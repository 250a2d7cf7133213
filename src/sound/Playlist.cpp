/*
 * Builds a playlist from a parsed JSON document and hands out its items by index. Bad input costs
 * only itself: an unusable item is skipped and the others keep their order.
 */
#include "sound/Playlist.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace sound
{

Playlist Playlist::read(const rapidjson::Value& document, const std::string& filePath)
{
    std::vector<std::string> items;
    if (!document.IsObject())
        return Playlist();
    auto list = document.FindMember("items");
    if (list == document.MemberEnd() || !list->value.IsArray())
        return Playlist();
    for (const rapidjson::Value& item : list->value.GetArray()) {
        if (!item.IsString()) {
            logger_log(3, "In '%s': a playlist item that is not a text is left out", filePath.c_str());
            continue;
        }
        // Copied by length, so a zero byte inside the text reaches the check instead of cutting
        // the name short.
        std::string name(item.GetString(), item.GetStringLength());
        // The item names a file in the music folder, never one elsewhere.
        if (!t2d::utils::checkPlainFileName("MusicPlayer", name))
            continue;
        items.push_back(std::move(name));
    }
    return Playlist(std::move(items));
}

const std::string& Playlist::getItem(int index) const
{
    // Static because a reference to it is returned.
    static const std::string none;
    if (index < 0 || index >= size())
        return none;
    return items_[static_cast<size_t>(index)];
}

} // namespace sound
