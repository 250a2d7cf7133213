// The save name under which each campaign's army history was written last, so the
// campaign window can offer to go on from it. Kept in the setting
// "armies-recent-saves"; built once by the composition root over the settings.
#pragma once

#include <string>
#include <vector>

namespace core
{
class Config;
}

namespace staticmodel
{
class Campaign;
}

namespace armies
{

class RecentArmySaves
{
public:
    // Oldest first.
    struct Entry {
        std::string saveName;
        // The campaign's folder ("dir").
        std::string campaignDir;
    };

    // After an addition at most this many entries stay.
    static constexpr size_t kMaxEntries = 9;

    // Reads the entries: save name and campaign folder in pairs separated by ":",
    // with "%" and ":" inside a name written as "%25" and "%3A". A trailing odd piece
    // is passed over.
    explicit RecentArmySaves(core::Config& settings);
    RecentArmySaves(const RecentArmySaves&) = delete;
    RecentArmySaves& operator=(const RecentArmySaves&) = delete;

    // Records the save for the campaign and writes the setting (and the settings file). The campaign's older
    // entries go, except for the autosave, which comes and goes with every game.
    void add(const std::string& saveName, const staticmodel::Campaign& campaign);
    void add(const std::string& saveName, const std::string& campaignDir);
    // The newest save name of the campaign; empty when there is none.
    std::string getSaveName(const staticmodel::Campaign& campaign) const;
    std::string getSaveName(const std::string& campaignDir) const;
    const std::vector<Entry>& getEntries() const { return entries_; }

    // The setting's text for the entries, and back.
    static std::string encode(const std::vector<Entry>& entries);
    static std::vector<Entry> decode(const std::string& value);

private:
    core::Config& settings_;
    std::vector<Entry> entries_;
};

} // namespace armies
