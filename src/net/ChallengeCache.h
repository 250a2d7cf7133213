// The one record per challenge id that the multiplayer client, session and
// windows all point at, so that a later server reply refreshes every view of a
// challenge at once. Built by the composition root for the whole run.
#pragma once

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

private:
    [[maybe_unused]] const staticmodel::CampaignList& campaigns_;
};
