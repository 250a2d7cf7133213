#include "net/ChallengeCache.h"

ChallengeCache::ChallengeCache(const staticmodel::CampaignList& campaigns)
    : campaigns_(campaigns)
{
}
