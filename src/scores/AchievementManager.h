// Turns the mod's achievement definitions and a count into achievement names and
// awards each name once per run (awarding logs it). Told by the statistics of
// destroyed units and by the score screen of won scenarios and campaigns.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace staticmodel
{
class AchievementDefinitions;
class Campaign;
} // namespace staticmodel

namespace scores
{

class LocalPlayerCollection;

class AchievementManager
{
public:
    AchievementManager(
        const staticmodel::AchievementDefinitions& definitions, LocalPlayerCollection& players);

    // Logs and remembers the name; a name already awarded this run is only logged again.
    void award(const std::string& name);
    // Each entry of the unit kind awards its thresholds up to count.
    void awardUnitsDestroyed(const std::string& blueprint, int count);
    void awardDestroyedNoLoss(int streak);
    // Awards the hard-win thresholds up to the number of scenario sides the local
    // player has won at Hard against the computer.
    void checkCompletedScenariosHard();
    // The campaign name base followed by the campaign's uid; nothing without a base.
    void awardCampaignCompleted(const staticmodel::Campaign& campaign);

    bool isAwarded(const std::string& name) const { return awarded_.count(name) != 0; }
    const std::set<std::string>& getAwarded() const { return awarded_; }

private:
    // Thresholds in their listed order, up to the first one above count.
    template <class NameOf>
    void awardThresholds(const std::vector<int32_t>& thresholds, int count, NameOf nameOf);

    std::set<std::string> awarded_;
    const staticmodel::AchievementDefinitions& definitions_;
    LocalPlayerCollection& players_;
};

} // namespace scores
