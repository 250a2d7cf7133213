// How far the local player has got in a campaign and what it earned: the
// campaign windows unlock, show and total their scenarios from it. A scenario
// counts as completed when the local scores hold a record against the computer
// for the campaign scenario's human side.
#pragma once

namespace staticmodel
{
class Campaign;
}

namespace scores
{

class LocalPlayer;

class CampaignProgress
{
public:
    CampaignProgress(const staticmodel::Campaign& campaign, const LocalPlayer& player);

    // The last scenario of the unbroken run of completed ones from the first; -1
    // when the first is not completed.
    int getLastCompletedIndex() const { return lastCompletedIndex_; }
    // Completed scenarios anywhere in the campaign.
    int getCompletedCount() const { return completedCount_; }
    // The scores of the completed scenarios added up.
    float getTotalScore() const { return totalScore_; }

private:
    int lastCompletedIndex_ = -1;
    int completedCount_ = 0;
    float totalScore_ = 0.0f;
};

} // namespace scores
