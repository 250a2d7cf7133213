/*
 * Turns counts into achievement names through the definitions and hands each name to award, whose
 * set keeps it from being granted twice. The count-based methods share awardThresholds, giving it
 * a threshold list and a function that names the achievement for one threshold. Each walk starts
 * again at the first threshold, so those passed earlier come up on later calls and stop in award.
 */
#include "scores/AchievementManager.h"

#include "scores/LocalPlayer.h"
#include "scores/LocalPlayerCollection.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/Campaign.h"
#include "t2d/utils/logger.h"

namespace scores
{

AchievementManager::AchievementManager(
    const staticmodel::AchievementDefinitions& definitions, LocalPlayerCollection& players)
    : definitions_(definitions)
    , players_(players)
{
}

void AchievementManager::award(const std::string& name)
{
    // The second member of insert's result tells whether the name was new, so one call both tests
    // and records it.
    if (!awarded_.insert(name).second) {
        logger_log(2, "Achievement '%s' had already been achieved.", name.c_str());
        return;
    }
    logger_log(2, "Awarded achievement '%s'", name.c_str());
}

template <class NameOf>
void AchievementManager::awardThresholds(const std::vector<int32_t>& thresholds, int count, NameOf nameOf)
{
    // The walk ends at the first threshold above the count, even when later ones
    // are lower: the list is meant to ascend.
    for (int32_t threshold : thresholds) {
        // A count equal to a threshold reaches it: with 10, 50, 100 and a count of 50, the first
        // two are awarded.
        if (threshold > count)
            break;
        award(nameOf(threshold));
    }
}

void AchievementManager::awardUnitsDestroyed(const std::string& blueprint, int count)
{
    // The loop goes on after a match, so several entries for one blueprint each award their own
    // thresholds.
    for (const auto& entry : definitions_.getUnitsDestroyedAchievements())
        if (entry.getBlueprint() == blueprint)
            awardThresholds(entry.getThresholds(), count,
                [&entry](int32_t threshold) { return entry.getAchievementName(threshold); });
}

void AchievementManager::awardDestroyedNoLoss(int streak)
{
    awardThresholds(definitions_.getNoLossThresholds(), streak,
        [this](int32_t threshold) { return definitions_.getNoLossAchievementName(threshold); });
}

void AchievementManager::checkCompletedScenariosHard()
{
    const LocalPlayer* player = players_.getCurrent();
    if (!player)
        return;
    // 2: Hard.
    awardThresholds(definitions_.getCompletedScenariosHardThresholds(), player->countAIScoresAtDifficulty(2),
        [this](
            int32_t threshold) { return definitions_.getCompletedScenariosHardAchievementName(threshold); });
}

void AchievementManager::awardCampaignCompleted(const staticmodel::Campaign& campaign)
{
    const std::string& base = definitions_.getCompletedCampaignSteamName();
    if (base.empty())
        return;
    award(base + campaign.getUid());
}

} // namespace scores
