#include "net/Client.h"

#include "net/Challenge.h"

namespace net
{

Client::Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
    std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion, scripting::Timer& timer,
    PlayerList& players)
    : commands_(commands)
    , settings_(settings)
    , challenges_(challenges)
    , blueprints_(blueprints)
    , campaigns_(campaigns)
    , multiplayerProduct_(std::move(multiplayerProduct))
    , contentVersion_(contentVersion)
    , timer_(timer)
    , players_(players)
{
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
