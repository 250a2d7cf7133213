// The achievements the mod defines ("achievements" of "data/mod.json"): units of
// given kinds destroyed, computer units destroyed without a loss, scenarios won
// at the hardest difficulty and campaigns completed. An achievement is a name:
// a base followed by a threshold or a campaign's uid.
#pragma once

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

class UnitsDestroyedAchievement
{
public:
    UnitsDestroyedAchievement(std::string blueprint, std::string steamName, std::vector<int32_t> thresholds);

    const std::string& getBlueprint() const { return blueprint_; }
    const std::string& getSteamName() const { return steamName_; }
    const std::vector<int32_t>& getThresholds() const { return thresholds_; }
    // The name base followed by the threshold in decimal.
    std::string getAchievementName(int32_t threshold) const;

private:
    std::string blueprint_;
    std::string steamName_;
    std::vector<int32_t> thresholds_;
};

class AchievementDefinitions
{
public:
    // value: the "achievements" value, which must be an object (else
    // ModDataError). Parts that are missing or of the wrong kind are logged and
    // read as empty: achievements never keep the game from starting.
    explicit AchievementDefinitions(const rapidjson::Value& value);

    const std::vector<UnitsDestroyedAchievement>& getUnitsDestroyedAchievements() const
    {
        return unitEntries_;
    }
    const std::vector<int32_t>& getNoLossThresholds() const { return noLossThresholds_; }
    std::string getNoLossAchievementName(int32_t threshold) const;
    const std::vector<int32_t>& getCompletedScenariosHardThresholds() const { return hardThresholds_; }
    std::string getCompletedScenariosHardAchievementName(int32_t threshold) const;
    // Empty when the mod has no campaign achievements.
    const std::string& getCompletedCampaignSteamName() const { return campaignSteamName_; }

private:
    std::vector<UnitsDestroyedAchievement> unitEntries_;
    std::vector<int32_t> noLossThresholds_;
    std::string noLossSteamName_;
    std::vector<int32_t> hardThresholds_;
    std::string hardSteamName_;
    std::string campaignSteamName_;
};

} // namespace staticmodel
