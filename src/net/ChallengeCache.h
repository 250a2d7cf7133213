// The one record per challenge id that the multiplayer client, session and
// windows all point at, so that a later server reply refreshes every view of a
// challenge at once. Built by the composition root for the whole run.
#pragma once

namespace armies
{
class ArmySpecList;
}
namespace staticmodel
{
class CampaignList;
}

class ChallengeCache
{
public:
    // The campaigns are needed to read a challenge's scenario details.
    explicit ChallengeCache(const staticmodel::CampaignList& campaigns);
    ChallengeCache(const ChallengeCache&) = delete;
    ChallengeCache& operator=(const ChallengeCache&) = delete;

    // Set once after construction: a challenge's force-builder settings name specifications.
    void setArmySpecList(armies::ArmySpecList& armySpecs) { armySpecs_ = &armySpecs; }
    armies::ArmySpecList* getArmySpecList() const { return armySpecs_; }

private:
    [[maybe_unused]] const staticmodel::CampaignList& campaigns_;
    armies::ArmySpecList* armySpecs_ = nullptr;
};
