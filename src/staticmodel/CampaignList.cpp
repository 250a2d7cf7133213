/*
 * Loads the campaigns in file order and serves them by window, uid, scenario path or succession.
 * The constructor builds each object element completely, then keeps it only if it is usable and
 * its window is new. campaigns_ owns the objects, while the window map and the first valid
 * campaign are plain pointers into it. The remaining searches are linear walks over campaigns_, so
 * the first match in file order wins.
 */
#include "staticmodel/CampaignList.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

CampaignList::CampaignList(const rapidjson::Value& value, SideSpecList& sides)
{
    if (!value.IsArray()) {
        logger_log(3, "CampaignList is not an array.");
        return;
    }
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        if (!value[i].IsObject())
            continue;
        // Built before the checks below, so a structural error throws even for a campaign that
        // would have been left out.
        auto campaign = std::make_unique<Campaign>(value[i], elementPath("campaigns", i), sides);
        if (campaign->getFolder().empty() || campaign->getWindow().empty()
            || campaign->getScenarioCount() == 0) {
            logger_log(3, "Invalid campaign at index %d in campaigns list", static_cast<int>(i));
            continue;
        }
        // The window map is still empty at the first valid campaign, so the duplicate check below
        // cannot drop it and this pointer stays owned by campaigns_.
        if (!firstValid_)
            firstValid_ = campaign.get();
        if (byWindow_.count(campaign->getWindow())) {
            logger_log(3, "More than one campaign definion for window '%s'", campaign->getWindow().c_str());
            continue;
        }
        // The raw pointer must be taken before the move empties campaign. It stays good when the
        // vector grows, because the vector moves the unique_ptr and not the Campaign.
        byWindow_.emplace(campaign->getWindow(), campaign.get());
        campaigns_.push_back(std::move(campaign));
    }
}

const Campaign* CampaignList::findByWindow(const std::string& window) const
{
    auto it = byWindow_.find(window);
    return it == byWindow_.end() ? nullptr : it->second;
}

const Campaign* CampaignList::findCampaignOfScenario(const std::string& path, size_t& index) const
{
    return findCampaignOfScenario(path, nullptr, index);
}

const Campaign* CampaignList::findCampaignOfScenarioForSide(
    const std::string& path, int32_t humanSide, size_t& index) const
{
    // The address of the parameter lives long enough for the call; a null pointer in its place
    // means that any side matches.
    return findCampaignOfScenario(path, &humanSide, index);
}

const Campaign* CampaignList::findCampaignOfScenario(
    const std::string& path, const int32_t* humanSide, size_t& index) const
{
    // File order, so that two campaigns sharing a scenario always give the same answer.
    for (const auto& campaign : campaigns_) {
        for (size_t i = 0; i < campaign->getScenarioCount(); ++i) {
            const CampaignScenario& scenario = *campaign->getScenario(i);
            if (campaign->getScenarioPath(scenario) == path
                && (!humanSide || scenario.humanSide == *humanSide)) {
                index = i;
                return campaign.get();
            }
        }
    }
    return nullptr;
}

const Campaign* CampaignList::findByUid(const std::string& uid) const
{
    for (const auto& campaign : campaigns_)
        if (campaign->getUid() == uid)
            return campaign.get();
    return nullptr;
}

void CampaignList::appendAll(std::vector<const Campaign*>& out) const
{
    // Adds behind what out already holds; the list keeps ownership.
    for (const auto& campaign : campaigns_)
        out.push_back(campaign.get());
}

const Campaign* CampaignList::getNext(const Campaign* campaign) const
{
    // Writing i + 1 < size instead of i < size - 1 keeps an empty list from wrapping around. With
    // three campaigns i takes 0 and 1, so the last one finds no successor.
    for (size_t i = 0; i + 1 < campaigns_.size(); ++i)
        if (campaigns_[i].get() == campaign)
            return campaigns_[i + 1].get();
    return nullptr;
}

} // namespace staticmodel
