#include "net/Client.h"

#include "net/Challenge.h"
#include "platform/WHttpClient.h"

namespace net
{

Client::Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
    std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion, scripting::Timer& timer,
    PlayerList& players, wrappers::WHttpClient& http)
    : commands_(commands)
    , settings_(settings)
    , challenges_(challenges)
    , blueprints_(blueprints)
    , campaigns_(campaigns)
    , multiplayerProduct_(std::move(multiplayerProduct))
    , contentVersion_(contentVersion)
    , timer_(timer)
    , players_(players)
    , http_(http)
{
}

Request& Client::getRequest()
{
    if (!sharedTransfer_) {
        sharedTransfer_ = http_.createSharedTransfer();
        jsonHeaderList_ = static_cast<int32_t>(
            http_.addHeaderList(sharedTransfer_, { "Content-Type: application/json" }));
        multipartHeaderList_ = static_cast<int32_t>(
            http_.addHeaderList(sharedTransfer_, { "Content-Type: multipart/form-data" }));
    }
    for (const std::shared_ptr<Request>& request : requests_)
        if (request->isFinished()) {
            request->reset();
            return *request;
        }
    requests_.push_back(
        std::make_shared<Request>(http_, sharedTransfer_, jsonHeaderList_, multipartHeaderList_));
    return *requests_.back();
}

void Client::sendTurn(const std::string& fileName, const std::string& challengeId, int phasingIndex, int turn,
    int winnerIndex, bool draw, int stepIndex, const std::vector<float>& scores,
    const std::vector<bool>& resigned, TurnAccepted onAccepted)
{
    turnUploads_.push_back({ fileName, challengeId, phasingIndex, turn, winnerIndex, draw, stepIndex, scores,
        resigned, std::move(onAccepted) });
}

bool Client::isChallengeComplete() const
{
    return currentChallenge_ && currentChallenge_->stage() == ServerChallengeStage::Complete;
}

bool Client::hasSideResigned(uint32_t side) const
{
    return currentChallenge_ && currentChallenge_->hasResigned(side);
}

std::string Client::getOpenChallengeId() const
{
    return currentChallenge_ ? currentChallenge_->id() : std::string();
}

std::map<uint32_t, std::string> Client::getChallengeSides() const
{
    std::map<uint32_t, std::string> sides;
    if (currentChallenge_)
        for (const Challenge::Participant& participant : currentChallenge_->participants())
            sides[participant.side] = participant.userName;
    return sides;
}

} // namespace net
