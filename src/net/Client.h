// The system's one client of the game server. The state readers ask it for the
// challenge of the open network game, which can have ended or lost a side to
// resignation while its saved state was away.
#pragma once

#include "net/Request.h"
#include "state/ChallengeStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ChallengeCache;

namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
}
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class CampaignList;
}
namespace t2d::utils
{
class VersionNumber;
}
namespace wrappers
{
class SharedTransfer;
class WHttpClient;
} // namespace wrappers

namespace net
{

class Challenge;
class PlayerList;

class Client : public state::ChallengeStatus
{
public:
    // multiplayerProduct and contentVersion: the mod's multiplayer product key and content version.
    // http carries the server calls; it outlives the client.
    Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
        components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
        std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion,
        scripting::Timer& timer, PlayerList& players, wrappers::WHttpClient& http);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The challenge of the open network game (not owned; the challenge cache
    // keeps it), or null outside network games.
    void setCurrentChallenge(const Challenge* challenge) { currentChallenge_ = challenge; }
    const Challenge* getCurrentChallenge() const { return currentChallenge_; }

    // The logged-in user name; empty while logged out. The log-in sets it.
    const std::string& getUserName() const { return userName_; }
    void setUserName(std::string userName) { userName_ = std::move(userName); }

    // The open challenge has a game state on the server or a turn sent since it
    // was opened; set by the download of its state and the upload of a turn.
    bool isChallengeStarted() const { return currentChallenge_ && challengeStarted_; }
    void setChallengeStarted(bool started) { challengeStarted_ = started; }

    // A turn handed over for upload: the file in the saved-games folder and its
    // fields. The upload itself is not made yet; onAccepted is kept with the
    // turn for the answer of the server.
    using TurnAccepted = std::function<void(const std::string& challengeId)>;
    struct TurnUpload {
        std::string fileName;
        std::string challengeId;
        int phasingIndex = 0;
        int turn = 0;
        int winnerIndex = -1;
        bool draw = false;
        int stepIndex = 0;
        std::vector<float> scores;
        std::vector<bool> resigned;
        TurnAccepted onAccepted;
    };
    void sendTurn(const std::string& fileName, const std::string& challengeId, int phasingIndex, int turn,
        int winnerIndex, bool draw, int stepIndex, const std::vector<float>& scores,
        const std::vector<bool>& resigned, TurnAccepted onAccepted);
    const std::vector<TurnUpload>& getTurnUploads() const { return turnUploads_; }

    // A request of the pool ready to be built and sent at once: the first whose reply has been
    // handled, reset, or a new one. All share one transfer handle (and its connection) with the
    // two prepared header lists, made before the first request.
    Request& getRequest();
    size_t getRequestPoolSize() const { return requests_.size(); }

    // What the state readers ask of the current challenge.
    bool isChallengeComplete() const override;
    bool hasSideResigned(uint32_t side) const override;
    std::string getOpenChallengeId() const override;
    std::map<uint32_t, std::string> getChallengeSides() const override;

private:
    // What the server calls will use.
    [[maybe_unused]] scripting::CommandManager& commands_;
    [[maybe_unused]] core::Config& settings_;
    [[maybe_unused]] ChallengeCache& challenges_;
    [[maybe_unused]] components::BlueprintManager& blueprints_;
    [[maybe_unused]] const staticmodel::CampaignList& campaigns_;
    std::string multiplayerProduct_;
    [[maybe_unused]] const t2d::utils::VersionNumber& contentVersion_;
    [[maybe_unused]] scripting::Timer& timer_;
    [[maybe_unused]] PlayerList& players_;
    wrappers::WHttpClient& http_;
    wrappers::SharedTransfer* sharedTransfer_ = nullptr;
    int32_t jsonHeaderList_ = -1;
    int32_t multipartHeaderList_ = -1;
    // Never shrinks; a reply delivered after the client is gone finds its request expired.
    std::vector<std::shared_ptr<Request>> requests_;
    const Challenge* currentChallenge_ = nullptr;
    bool challengeStarted_ = false;
    std::vector<TurnUpload> turnUploads_;
    std::string userName_;
};

} // namespace net
