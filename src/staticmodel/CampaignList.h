// The campaigns of the mod ("campaigns" of "data/mod.json") in file order, found
// by window, uid or scenario path. Invalid campaigns and repeated windows are
// left out with a warning.
#pragma once

#include "staticmodel/Campaign.h"

#include <map>
#include <memory>
#include <vector>

namespace staticmodel
{

class CampaignList
{
public:
    // Throws ModDataError when a campaign breaks the file's structure.
    CampaignList(const rapidjson::Value& value, SideSpecList& sides);

    // Null when no campaign has that window.
    const Campaign* findByWindow(const std::string& window) const;
    // The first campaign, in file order, holding a scenario whose full path
    // ("data/...") equals the path; index gets the scenario's position in it.
    // Null, index untouched, when none does.
    const Campaign* findCampaignOfScenario(const std::string& path, size_t& index) const;
    // The same, where the scenario's human side must equal humanSide too.
    const Campaign* findCampaignOfScenarioForSide(
        const std::string& path, int32_t humanSide, size_t& index) const;
    // The first campaign in file order with that uid, or null.
    const Campaign* findByUid(const std::string& uid) const;
    void appendAll(std::vector<const Campaign*>& out) const;
    // The campaign after it in file order; null for the last or one not in the list.
    const Campaign* getNext(const Campaign* campaign) const;
    const Campaign* getFirstValidCampaign() const { return firstValid_; }
    size_t size() const { return campaigns_.size(); }

private:
    const Campaign* findCampaignOfScenario(
        const std::string& path, const int32_t* humanSide, size_t& index) const;

    std::vector<std::unique_ptr<Campaign>> campaigns_;
    std::map<std::string, const Campaign*> byWindow_;
    const Campaign* firstValid_ = nullptr;
};

} // namespace staticmodel
