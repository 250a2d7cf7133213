// The one record per challenge id that the multiplayer client, session and windows share, so
// that a later server reply refreshes every view of a challenge at once. Records are handed out
// as shared pointers: log-out forgets them all, and a holder that still has one (an open game,
// a window, a reply in flight) keeps a valid record instead of a dangling one. Built by the
// composition root for the whole run; main thread only.
#pragma once

#include "net/ChallengeScenarios.h"
#include "net/ServerChallengeStage.h"

#include <rapidjson/fwd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace armies
{
class ArmySpecList;
}
namespace t2d::utils
{
class VersionNumber;
}

namespace net
{
class Challenge;
}

class ChallengeCache
{
public:
    using ChallengeList = std::vector<std::shared_ptr<net::Challenge>>;

    // The campaigns and scenario packs name the scenarios a challenge may be played on.
    ChallengeCache(const engine::FileUtils& files, const staticmodel::CampaignList& campaigns,
        const staticmodel::ScenarioPackList& scenarioPacks);
    ~ChallengeCache();
    ChallengeCache(const ChallengeCache&) = delete;
    ChallengeCache& operator=(const ChallengeCache&) = delete;

    // Set once after construction: a challenge's force-builder settings name specifications.
    void setArmySpecList(armies::ArmySpecList& armySpecs) { armySpecs_ = &armySpecs; }
    armies::ArmySpecList* getArmySpecList() const { return armySpecs_; }
    // Set once after construction: the force builder's scenarios lie in the data packs.
    void setDataPackList(const core::DataPackList& dataPacks) { scenarios_.setDataPackList(dataPacks); }
    const net::ChallengeScenarios& getScenarios() const { return scenarios_; }

    // The log-in form: every readable challenge of the array is stored and appended to the
    // list of its stage (Pregame, Complete, any other to playing). The lists are appended to.
    void readChallenges(const rapidjson::Value& array, ChallengeList& pregame, ChallengeList& playing,
        ChallengeList& complete);
    // The list form: only challenges at the requested stage are stored and appended; others
    // are reported and leave their record as it was.
    void readChallengeList(
        const rapidjson::Value& array, net::ServerChallengeStage stage, ChallengeList& list);
    // Gives the cached record the version (and forgets its old game state when it changes);
    // false when the id is not cached.
    bool updateVersion(const std::string& id, const t2d::utils::VersionNumber& version);
    // Attaches the server's force-builder settings (with their "challengeId") to a cached record.
    bool readForceBuilderChallenge(const rapidjson::Value& value);
    // The cached record, or null.
    std::shared_ptr<net::Challenge> find(const std::string& id) const;
    // Forgets every record (log-out); holders of a pointer keep theirs.
    void clear();
    size_t size() const { return challenges_.size(); }

private:
    // Refreshes or creates the record of the id and returns it.
    std::shared_ptr<net::Challenge> store(const net::Challenge& read);

    net::ChallengeScenarios scenarios_;
    armies::ArmySpecList* armySpecs_ = nullptr;
    // Looked up by id only.
    std::map<std::string, std::shared_ptr<net::Challenge>, std::less<>> challenges_;
};
