/*
 * Walks the campaign once in order and looks up each scenario's record against the computer. Once
 * a scenario is missing or not completed, unbroken stays false, while later records still add to
 * count and total: with 0, 1 and 3 completed, the count is 3 and the last index 1.
 */
#include "scores/CampaignProgress.h"

#include "scores/LocalPlayer.h"
#include "staticmodel/Campaign.h"

namespace scores
{

CampaignProgress::CampaignProgress(const staticmodel::Campaign& campaign, const LocalPlayer& player)
{
    bool unbroken = true;
    for (size_t i = 0; i < campaign.getScenarioCount(); ++i) {
        const staticmodel::CampaignScenario* scenario = campaign.getScenario(i);
        if (!scenario) {
            unbroken = false;
            continue;
        }
        const ScenarioScoreCollection* scores = player.getScenarioScores(campaign.getScenarioPath(*scenario));
        // The sign is tested before the cast, which would turn -1 into a huge side number.
        const ScenarioScore* record = scores && scenario->humanSide >= 0
            ? scores->get(static_cast<unsigned>(scenario->humanSide), true)
            : nullptr;
        if (!record) {
            unbroken = false;
            continue;
        }
        totalScore_ += static_cast<float>(record->getScore());
        ++completedCount_;
        if (unbroken)
            lastCompletedIndex_ = static_cast<int>(i);
    }
}

} // namespace scores
