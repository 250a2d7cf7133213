/*
 * Keeps one shared record per challenge id and feeds it from server replies. Each challenge is
 * first read into a scratch record and reaches the map only once it proves usable, so a bad
 * element is skipped without touching what is held. Version changes and force-builder settings
 * look up a record by id and change it in place, so the challenge itself must have been read
 * before them.
 */
#include "net/ChallengeCache.h"

#include "net/Challenge.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

ChallengeCache::ChallengeCache(const engine::FileUtils& files, const staticmodel::CampaignList& campaigns,
    const staticmodel::ScenarioPackList& scenarioPacks)
    : scenarios_(files, campaigns, scenarioPacks)
{
}

ChallengeCache::~ChallengeCache() = default;

std::shared_ptr<net::Challenge> ChallengeCache::store(const net::Challenge& read)
{
    // The reference is to the map's own entry, null for a new id, so the record made below lands
    // in the map. Assigning into a held record, and not swapping the pointer, is what lets every
    // holder see the refresh.
    std::shared_ptr<net::Challenge>& held = challenges_[read.id()];
    if (!held)
        held = std::make_shared<net::Challenge>();
    *held = read;
    return held;
}

// An id that comes twice is listed twice, both entries sharing one record with the later content.
void ChallengeCache::readChallenges(
    const rapidjson::Value& array, ChallengeList& pregame, ChallengeList& playing, ChallengeList& complete)
{
    if (!array.IsArray())
        return;
    for (const rapidjson::Value& element : array.GetArray()) {
        net::Challenge read;
        if (!element.IsObject() || !read.read(element, scenarios_))
            continue;
        std::shared_ptr<net::Challenge> stored = store(read);
        switch (read.stage()) {
        case net::ServerChallengeStage::Pregame:
            pregame.push_back(std::move(stored));
            break;
        case net::ServerChallengeStage::Complete:
            complete.push_back(std::move(stored));
            break;
        // Also takes stage numbers the enumeration doesn't name, since the read casts them
        // unchecked.
        default:
            playing.push_back(std::move(stored));
            break;
        }
    }
}

void ChallengeCache::readChallengeList(
    const rapidjson::Value& array, net::ServerChallengeStage stage, ChallengeList& list)
{
    if (!array.IsArray())
        return;
    for (const rapidjson::Value& element : array.GetArray()) {
        net::Challenge read;
        if (!element.IsObject() || !read.read(element, scenarios_))
            continue;
        // Tested before storing, so that a challenge at another stage can't overwrite its cached
        // record.
        if (read.stage() != stage) {
            logger_log(3, "Received a challenge at stage '%s' after requesting stage '%s'",
                net::serverChallengeStageToString(read.stage()), net::serverChallengeStageToString(stage));
            continue;
        }
        list.push_back(store(read));
    }
}

bool ChallengeCache::updateVersion(const std::string& id, const t2d::utils::VersionNumber& version)
{
    const std::shared_ptr<net::Challenge> challenge = find(id);
    if (!challenge)
        return false;
    challenge->setVersion(version);
    return true;
}

bool ChallengeCache::readForceBuilderChallenge(const rapidjson::Value& value)
{
    if (!armySpecs_)
        return false;
    std::string id;
    // A non-object, a missing id and an id that isn't a string all leave the id empty and are
    // refused together below.
    if (value.IsObject()) {
        const auto member = value.FindMember("challengeId");
        if (member != value.MemberEnd() && member->value.IsString())
            id.assign(member->value.GetString(), member->value.GetStringLength());
    }
    if (id.empty()) {
        logger_log(3, "ChallengeCache: Have Force Builder challenge with no challengeId");
        return false;
    }
    const std::shared_ptr<net::Challenge> challenge = find(id);
    if (!challenge) {
        logger_log(3,
            "ChallengeCache: Have Force Builder challenge with challengeId that does not match a known "
            "Challenge");
        return false;
    }
    return challenge->readForceBuilderChallenge(value, *armySpecs_);
}

std::shared_ptr<net::Challenge> ChallengeCache::find(const std::string& id) const
{
    // Looks up without the index operator, which would add a null entry for an unknown id.
    const auto found = challenges_.find(id);
    return found != challenges_.end() ? found->second : nullptr;
}

// An id read again later gets a new record; pointers kept from before no longer follow the
// server's replies.
void ChallengeCache::clear()
{
    challenges_.clear();
}
