/*
 * Keeps a short list of save names paired with campaign folders and mirrors it into one settings
 * string. The constructor decodes that string; each add changes the list, trims it, encodes it
 * whole and saves the settings. Lookups walk from the newest end, so a campaign's latest entry
 * wins.
 */
#include "armies/RecentArmySaves.h"

#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "staticmodel/Campaign.h"

#include <algorithm>

namespace armies
{

namespace
{

// ":" separates the pieces, so it and the escape character itself are escaped.
std::string escapeRecentSavePiece(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Escaping "%" as well keeps a literal "%3A" intact: it is written as "%253A" and read
        // back as "%3A", not as ":".
        if (c == '%')
            out += "%25";
        else if (c == ':')
            out += "%3A";
        else
            out += c;
    }
    return out;
}

// Only the two escapes are decoded; any other "%" stays as it was, so values written
// before escaping existed read as before.
std::string unescapeRecentSavePiece(const std::string& text)
{
    if (text.find('%') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the "%": "a%3A" has size 4 and 1 + 2 is below it, giving
        // "a:", while "a%3" has size 3 and stays unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const char high = text[i + 1];
            const char low = text[i + 2];
            if (high == '2' && low == '5') {
                out += '%';
                // Skips the two digits, and the loop's own step passes the "%".
                i += 2;
                continue;
            }
            if (high == '3' && (low == 'A' || low == 'a')) {
                out += ':';
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

RecentArmySaves::RecentArmySaves(core::Config& settings)
    : settings_(settings)
    , entries_(decode(settings.getString(core::SETTING_ARMIES_RECENT_SAVES)))
{
}

std::vector<RecentArmySaves::Entry> RecentArmySaves::decode(const std::string& value)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t colon = value.find(':', start);
        pieces.push_back(value.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    std::vector<Entry> entries;
    // Text without a colon is a single piece and gives no entry; "a:b:c" gives only the pair a and
    // b.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2)
        entries.push_back(
            Entry { unescapeRecentSavePiece(pieces[i]), unescapeRecentSavePiece(pieces[i + 1]) });
    return entries;
}

std::string RecentArmySaves::encode(const std::vector<Entry>& entries)
{
    std::string value;
    for (const Entry& entry : entries) {
        // Each entry writes at least its inner ":", so the value is empty only before the first
        // one, even if names are empty.
        if (!value.empty())
            value += ':';
        value += escapeRecentSavePiece(entry.saveName);
        value += ':';
        value += escapeRecentSavePiece(entry.campaignDir);
    }
    return value;
}

void RecentArmySaves::add(const std::string& saveName, const staticmodel::Campaign& campaign)
{
    add(saveName, campaign.getFolder());
}

void RecentArmySaves::add(const std::string& saveName, const std::string& campaignDir)
{
    // A named save replaces all entries of its campaign, the autosave's included. An autosave
    // removes nothing, so a named save stays in the list behind it.
    if (saveName != core::getAutosaveFileName())
        std::erase_if(entries_, [&](const Entry& entry) { return entry.campaignDir == campaignDir; });
    entries_.push_back(Entry { saveName, campaignDir });
    // New entries go to the end, so the front is the oldest. This also shortens an overlong list
    // read from the setting: 12 entries plus an autosave make 13, and 4 go.
    while (entries_.size() > kMaxEntries)
        entries_.erase(entries_.begin());
    settings_.setString(core::SETTING_ARMIES_RECENT_SAVES, encode(entries_));
    // Saved at once: the history it points at is already on disk.
    settings_.save();
}

std::string RecentArmySaves::getSaveName(const staticmodel::Campaign& campaign) const
{
    return getSaveName(campaign.getFolder());
}

std::string RecentArmySaves::getSaveName(const std::string& campaignDir) const
{
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
        if (entry->campaignDir == campaignDir)
            return entry->saveName;
    return std::string();
}

} // namespace armies
