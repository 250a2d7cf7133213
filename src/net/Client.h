// The system's one client of the game server: it holds the session (session id and user name),
// builds every server call on a pooled net::Request, and keeps the challenge lists of the last
// log-in, the challenge of the open network game and the version checksums. The state readers
// ask it, through state::ChallengeStatus, whether that challenge ended or lost a side to
// resignation while its saved state was away. Built once by the composition root; main thread.
//
// Each call's request carries its own caller's callback, so two calls of one kind in flight
// each answer their own caller. The client keeps a ticket per call in flight; log-out and
// cancelPendingCallbacks cancel the tickets of their kinds, and a cancelled call's late reply
// changes and calls nothing. The session id and passwords never reach a log line.
#pragma once

#include "components/ChallengeStatus.h"
#include "net/OutgoingStep.h"
#include "net/OutgoingStepBatch.h"
#include "net/Request.h"
#include "net/ServerChallengeStage.h"
#include "net/StepMessage.h"
#include "net/SyncedFileInfo.h"
#include "scripting/Timer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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
namespace orders
{
class OrderMessage;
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
class OutboundFile;
class PlayerList;

class Client : public state::ChallengeStatus
{
public:
    using ChallengeList = std::vector<std::shared_ptr<Challenge>>;
    // ok: the server registered the user; message: the server's reason when it refused.
    using RegisterCallback = std::function<void(bool ok, const std::string& message)>;
    // versionMissing: logged in, but the server does not know the version yet.
    using LogInCallback
        = std::function<void(bool success, bool versionMissing, const std::string& message, int32_t result)>;

    // baseUrl: the server's address every call path is appended to, ending with "/"
    // (core::getServerBaseUrl). multiplayerProduct and contentVersion: the mod's multiplayer
    // product key and content version. http carries the server calls; it outlives the client.
    Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
        components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
        std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion,
        scripting::Timer& timer, PlayerList& players, wrappers::WHttpClient& http, std::string baseUrl);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Registers a user; it does not log in. The callback gets the server's "message" on a refusal.
    void registerUser(std::string_view userName, std::string_view password, std::string_view email,
        RegisterCallback callback);
    // Logs in. altAuth "1" (a launcher supplied the user) sends a placeholder, not the password;
    // altAuth and singleChallenge are sent only when not empty. A successful reply replaces the
    // session and, when it lists challenges, the seven challenge lists.
    void logIn(std::string_view userName, std::string_view password, std::string_view altAuth,
        const t2d::utils::VersionNumber& version, std::string_view singleChallenge, LogInCallback callback);
    // Ends the session on the server (when there is one), cancels the calls of the session,
    // empties the lists, forgets every cached challenge and the current one, sets isLoggedOut.
    void logOut();

    // Challenge calls, content versions and content information. Each call's callback travels
    // with its request; a listing's callback waits in the slot of its stage and is called only
    // when that stage is still the latest listed. The challenge argument's id is copied when
    // the call is made.
    using ChallengeCallback = std::function<void()>;
    using ChallengeResultCallback = std::function<void(int32_t result)>;
    using ForceBuilderCallback = std::function<void(int32_t result, const std::string& message)>;
    // message: empty when the update succeeded.
    using VersionUpdateCallback
        = std::function<void(const std::string& message, const std::shared_ptr<Challenge>& challenge)>;
    using AddVersionCallback = std::function<void(bool ok, const std::string& message)>;
    using DownloadVersionCallback = std::function<void(bool ok)>;
    using InfoCallback = std::function<void(const std::string& report)>;

    // Issues a two-sided challenge on the scenario, the caller in the challenger slot.
    void issueChallenge(uint32_t challengerSlot, uint32_t phasingSlot, const std::string& scenarioPath,
        ChallengeCallback callback);
    // Fetches the force-builder settings of the challenge into the cached record.
    void getForceBuilder(const Challenge& challenge, ForceBuilderCallback callback);
    // Uploads the army saved at armyFilePath as the caller's force (its text, or empty when
    // there is no such file).
    void uploadForceBuilder(
        const std::string& challengeId, const std::string& armyFilePath, ChallengeResultCallback callback);
    // Refreshes the lists of the stage (Pregame, Playing or Complete); a failed reply keeps them.
    void listChallenges(ChallengeCallback callback, ServerChallengeStage stage);
    void joinChallenge(const Challenge& challenge, ChallengeCallback callback);
    void initialiseChallenge(const Challenge& challenge, ChallengeResultCallback callback);
    void cancelChallenge(const Challenge& challenge, ChallengeCallback callback);
    // Moves the challenge to the running content version; the record gets the version when the
    // server agrees. The callback gets the challenge back.
    void updateChallengeVersion(std::shared_ptr<Challenge> challenge, VersionUpdateCallback callback);
    ServerChallengeStage getLastListedStage() const { return lastListedStage_; }

    // Uploads the version blob of the running content. The blob is the caller's and must live
    // until the callback has run. A success refreshes the version checksums.
    void addVersion(const t2d::utils::VersionNumber& version, const char* blob, uint64_t length,
        uint64_t checksum, AddVersionCallback callback);
    // Downloads the version's blob into the Library's "versions/v<x.y.z>.bin" (written whole or
    // not at all); false, leaving any old file, when nothing usable came or writing failed.
    void downloadVersion(const t2d::utils::VersionNumber& version, DownloadVersionCallback callback);
    // Hands the server the content or force-builder description (a JSON text); the callback
    // gets the report text.
    void sendContentInfo(const std::string& json, InfoCallback callback);
    void sendForceBuilderInfo(const std::string& json, InfoCallback callback);
    // The report text of an information call's reply.
    static std::string describeInfoReply(int64_t code, int32_t result, const std::string& errorText);

    // The logged-in user name; empty while logged out.
    const std::string& getUserName() const { return userName_; }
    // For a user known without a log-in (offline tests and tools).
    void setUserName(std::string userName) { userName_ = std::move(userName); }
    bool isLoggedIn() const { return !sessionId_.empty(); }

    // Null when the index is negative or not below the count.
    int32_t getOpenChallengeCount() const;
    std::shared_ptr<Challenge> getOpenChallenge(int32_t index) const;
    int32_t getSentChallengeCount() const;
    std::shared_ptr<Challenge> getSentChallenge(int32_t index) const;
    int32_t getPlayingChallengeCount(bool myTurn) const;
    std::shared_ptr<Challenge> getPlayingChallenge(bool myTurn, int32_t index) const;
    int32_t getCompletedChallengeCount() const;
    std::shared_ptr<Challenge> getCompletedChallenge(int32_t index) const;
    const ChallengeList& getPregameChallenges() const { return pregameChallenges_; }
    const ChallengeList& getPlayingChallenges() const { return playingChallenges_; }
    // The first challenge of that id among the pre-game, playing and complete ones; null when none.
    std::shared_ptr<Challenge> findChallenge(const std::string& id) const;

    // The challenge of the open network game, or null outside network games. Setting it
    // forgets that a turn upload started.
    void setCurrentChallenge(std::shared_ptr<Challenge> challenge);
    const std::shared_ptr<Challenge>& getCurrentChallenge() const { return currentChallenge_; }
    // The open challenge has a game state on the server, or a turn upload started since it was opened.
    bool currentChallengeHasState() const;
    void setTurnUploadStarted(bool started) { turnUploadStarted_ = started; }

    // A call that a window waits for is in flight (the log-in, a listing, issue, join, cancel).
    bool isBusy() const;
    // Cancels those calls: their replies then arrive to no one.
    void cancelPendingCallbacks();
    // The checksum the server listed for the version; 0 when none.
    uint64_t getVersionChecksum(const t2d::utils::VersionNumber& version) const;
    bool isLoggedOut() const { return loggedOut_; }
    void clearLoggedOut() { loggedOut_ = false; }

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

    // Synced files: the player's store on the server ("SyncedFiles/"), in the transfer form of
    // net::OutboundFile and net::InboundFile. Each call's reply answers its own callback.
    using SyncedFilesCallback = std::function<void(bool ok, const SyncedFileMap& files)>;
    // serverRelativePath: the file's path in the store ("armies/x.json").
    using SyncedFileCallback = std::function<void(bool ok, const std::string& serverRelativePath)>;
    // Lists the store; a reply with a "files" array replaces getSyncedFiles (ok, also when
    // empty), any other empties it (not ok).
    void listSyncedFiles(SyncedFilesCallback callback);
    // Uploads the file with its path, time and checksum; ok when the server answers result 0.
    // A file with nothing prepared is not sent (not ok).
    void uploadFile(OutboundFile& file, SyncedFileCallback callback);
    // Downloads the file at serverRelativePath (percent-encoded in the URL) and, when it is in
    // the last list and passes the checks of net::InboundFile, writes it at localRelativePath
    // under the Library directory; ok when written.
    void downloadFile(const std::string& serverRelativePath, const std::string& localRelativePath,
        SyncedFileCallback callback);
    // Deletes the file from the store; ok when the server answers result 0.
    void deleteFile(const std::string& serverRelativePath, SyncedFileCallback callback);
    // The last list reply's files; downloads are checked against it.
    const SyncedFileMap& getSyncedFiles() const { return syncedFiles_; }
    // ---------------------------------------------------------------- steps, turns and resynchronisation
    // Local orders leave as numbered steps in batches of one challenge, paced while earlier
    // batches are unacknowledged; the opponent's steps are polled; the turn state goes up when
    // every step has been acknowledged; states come down into "savedgames/". Every call with a
    // callback calls it exactly once with the outcome, failures included.

    // The longest encoded step a batch record can carry, and the most steps a batch holds.
    static constexpr size_t kMaxStepBytes = 32767;
    static constexpr size_t kMaxStepsPerBatch = 16;
    // Frames (60 a second) between pacing steps, between resends of a batch, and between
    // attempts of a turn upload or a resynchronisation transfer.
    static constexpr int kBatchPacingFrames = 30;
    static constexpr int kBatchRetryFrames = 120;
    static constexpr int kTransferRetryFrames = 240;
    // A call retried by the client that has failed this many times in a row (a step send, a poll,
    // a turn upload, a resynchronisation's upload or download) is told to the call failure
    // listener, which ends a run without a window; a window's player goes on waiting.
    static constexpr int kFailuresInARow = 6;
    // A polled step further than this above the first index asked for is dropped.
    static constexpr int32_t kMaxStepsAhead = 4096;

    // A text for the player (the message window); the composition root fills it, since the
    // client knows no window.
    using ShowMessage = std::function<void(const std::string& text)>;
    void setShowMessage(ShowMessage show) { showMessage_ = std::move(show); }
    // Told "<call> failed: <why>" when a call that the client does not retry by itself fails
    // (log-in and the other JSON calls, listings, version and state downloads), and "<call>
    // failed N times in a row: <why>" when a retried one (step batches, polls, turn uploads,
    // resynchronisations) has failed kFailuresInARow times; synced files fail quietly. A run
    // without a window ends there instead of waiting for a reply that will not come.
    void setCallFailureListener(ShowMessage listener) { callFailure_ = std::move(listener); }

    // Queues one local step of the current challenge and sends it at once when no batch is
    // travelling or 16 steps wait. False (logged) without a current challenge and for a
    // message that is empty or longer than kMaxStepBytes.
    bool addOutgoingStep(const orders::OrderMessage& message, int32_t stepIndex);
    bool addOutgoingStep(std::vector<uint8_t> message, int32_t stepIndex);
    // Sends the leading queued steps of one challenge, at most kMaxStepsPerBatch, as one batch.
    void flushOutgoingSteps();
    // Sends (or resends) the pending batch of that number.
    void sendStepBatch(int32_t batchNumber);
    // The pacing step, every kBatchPacingFrames while batches are travelling.
    void nextBatch();
    void sendStepBatchResponse(int64_t code, const std::string& tag, const rapidjson::Value* value,
        int32_t result, const std::string& errorText);
    // Steps queued or batches unacknowledged: the replay waits before it polls.
    bool hasUnsentSteps() const { return !outgoingSteps_.empty() || !pendingBatches_.empty(); }
    size_t getOutgoingStepCount() const { return outgoingSteps_.size(); }
    // The numbers of the unacknowledged batches, ascending, and the steps each carries.
    std::vector<std::pair<int32_t, int32_t>> getPendingBatches() const;
    bool isBatchInFlight() const { return batchInFlight_; }

    // The opponent's steps from firstStepIndex on, in the server's order; opponentOnNewerVersion
    // when the server says the challenge moved to a newer version. Without a current challenge
    // a warning and no call.
    using StepsCallback
        = std::function<void(const std::vector<StepMessage>& steps, bool opponentOnNewerVersion)>;
    void checkMessages(int32_t firstStepIndex, StepsCallback callback);

    // Uploads the turn file (in "savedgames/") with its fields, held back while steps are
    // unacknowledged (a later upload replaces a held one, whose callback is not called).
    // Transfer failures are retried every kTransferRetryFrames; the callback gets 0 when the
    // server took the turn, else the server's result (and the player is told).
    using TurnSent = std::function<void(int32_t result, const std::string& challengeId)>;
    void sendTurn(const std::string& fileName, const std::string& challengeId, int phasingIndex, int turn,
        int winnerIndex, bool draw, int stepIndex, const std::vector<float>& scores,
        const std::vector<bool>& resigned, TurnSent onSent);
    bool hasDeferredTurn() const { return deferredTurn_ != nullptr; }

    // Downloads the challenge's state at stepIndex (-1: its old state) into
    // "instance_<id>_<step>_download.bin"; the challenge then becomes the current one. The
    // callback gets the file name, or "" when nothing usable arrived.
    using StateDownloaded = std::function<void(const std::string& fileName)>;
    void downloadState(
        const std::shared_ptr<Challenge>& challenge, StateDownloaded callback, int32_t stepIndex);

    // Uploads "out-<id>-<step>.bin" of the current challenge, which the other device asked for.
    void sendResyncData(int32_t stepIndex);
    void sendResyncDataResponse(int64_t code, const std::string& tag, const rapidjson::Value* value,
        int32_t result, const std::string& errorText);
    // Asks for the state the other device saved at stepIndex, retrying while the server waits
    // for it. The callback gets (0, file name of "resync-<id>-<step>.bin"), (25, a step index
    // the server suggests instead, as text) or (a negative value, why it failed); a new
    // request ends the one before with a failure.
    using ResyncCallback = std::function<void(int32_t result, const std::string& text)>;
    static constexpr int32_t kResyncFailed = -1;
    void requestResync(int32_t stepIndex, ResyncCallback callback);
    void downloadResync();
    void downloadResyncResponse(
        int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string& errorText);
    int32_t getResyncStepIndex() const { return resyncStepIndex_; }

private:
    // The kinds of call that log-out or a closing window cancel.
    enum class CallKind {
        Register,
        LogIn,
        ListChallenges,
        IssueChallenge,
        JoinChallenge,
        CancelChallenge,
        DownloadVersion
    };
    struct PendingCall {
        CallKind kind;
        bool cancelled = false;
    };
    // Records a call in flight; its reply hands the ticket to finishCall.
    std::shared_ptr<PendingCall> startCall(CallKind kind);
    // Forgets the ticket; false when the call was cancelled (its reply is then ignored).
    bool finishCall(const std::shared_ptr<PendingCall>& call);
    void cancelCalls(std::initializer_list<CallKind> kinds);
    // The calls a window waits for: isBusy and cancelPendingCallbacks.
    static bool isWindowCall(CallKind kind)
    {
        return kind == CallKind::LogIn || kind == CallKind::ListChallenges || kind == CallKind::IssueChallenge
            || kind == CallKind::JoinChallenge || kind == CallKind::CancelChallenge;
    }

    void onLogInReply(const rapidjson::Value* value, int32_t result, int64_t code,
        const std::string& errorText, const std::string& userName, const LogInCallback& callback);
    // "users" into the player list, "versionChecks" into the checksums.
    void readUsersAndVersions(const rapidjson::Value& reply);
    void clearChallengeLists();
    // A failure of the request reaches the call-failure listener under the call's name.
    void reportFailures(Request& request, const std::string& call);
    // POSTs the JSON body to baseUrl + path with the reply going to the callback.
    // reported: a failure reaches the call-failure listener (not so for the log-out, which
    // ends a session whatever the reply).
    void postJson(const std::string& path, const std::string& body, const std::string& name,
        Request::JsonCallback callback, bool reported = true);
    // baseUrl + "SyncedFiles/<session>/<product>/" + the path percent-encoded.
    std::string syncedFileUrl(const std::string& serverRelativePath) const;
    void onListReply(const std::string& tag, const rapidjson::Value* value);
    void onDownloadReply(int64_t code, const std::string& tag, const char* data, uint64_t size,
        const DownloadVersionCallback& callback);
    void sendInfo(const std::string& path, const char* member, const std::string& json,
        const std::string& name, InfoCallback callback);

    [[maybe_unused]] scripting::CommandManager& commands_;
    [[maybe_unused]] core::Config& settings_;
    ChallengeCache& challenges_;
    [[maybe_unused]] components::BlueprintManager& blueprints_;
    [[maybe_unused]] const staticmodel::CampaignList& campaigns_;
    std::string multiplayerProduct_;
    const t2d::utils::VersionNumber& contentVersion_;
    scripting::Timer& timer_;
    PlayerList& players_;
    wrappers::WHttpClient& http_;
    std::string baseUrl_;
    wrappers::SharedTransfer* sharedTransfer_ = nullptr;
    int32_t jsonHeaderList_ = -1;
    int32_t multipartHeaderList_ = -1;
    // Never shrinks; a reply delivered after the client is gone finds its request expired.
    std::vector<std::shared_ptr<Request>> requests_;
    std::vector<std::shared_ptr<PendingCall>> pendingCalls_;

    std::string sessionId_;
    std::string userName_;
    ChallengeList pregameChallenges_;
    ChallengeList issuedChallenges_;
    ChallengeList openChallenges_;
    ChallengeList playingChallenges_;
    ChallengeList myTurnChallenges_;
    ChallengeList theirTurnChallenges_;
    ChallengeList completeChallenges_;
    std::shared_ptr<Challenge> currentChallenge_;
    bool turnUploadStarted_ = false;
    // Version text -> checksum; looked up by text only.
    std::map<std::string, uint64_t, std::less<>> versionChecksums_;
    bool loggedOut_ = false;
    SyncedFileMap syncedFiles_;

    // ---------------------------------------------------------------- steps, turns and resynchronisation
    struct TurnUpload {
        std::string fileName;
        std::string challengeId;
        std::vector<std::pair<std::string, std::string>> fields;
        TurnSent onSent;
    };
    // Runs work after that many frames unless the client is gone by then; the timer's id.
    uint32_t afterFrames(int frames, std::function<void()> work);
    void cancelTimer(uint32_t& id);
    void schedulePacing();
    void sendTurnNow(std::shared_ptr<TurnUpload> upload);
    void onTurnReply(const std::shared_ptr<TurnUpload>& upload, uint64_t generation, int64_t code,
        const rapidjson::Value* value, int32_t result, const std::string& errorText);
    // Takes the stored resynchronisation callback out and calls it.
    void finishResync(int32_t result, const std::string& text);
    void tellPlayer(const std::string& text);
    // Forgets the steps, batches, held turn and resynchronisation of the session (log-out).
    void dropGameTraffic();
    // The calls the client retries by itself, each with its failures in a row.
    enum class RetriedCall : uint8_t { StepSend, Poll, TurnUpload, ResyncUpload, ResyncDownload, COUNT };
    // One more failure of the call; the kFailuresInARow-th is told to the call failure listener.
    void retriedCallFailed(RetriedCall call, int64_t code, int32_t result, const std::string& errorText);
    void retriedCallAnswered(RetriedCall call) { failuresInARow_[static_cast<size_t>(call)] = 0; }

    ShowMessage showMessage_;
    ShowMessage callFailure_;
    std::vector<OutgoingStep> outgoingSteps_;
    // Ordered by number, so that resends and logs go the same way on every run.
    std::map<int32_t, OutgoingStepBatch> pendingBatches_;
    int32_t nextBatchNumber_ = 0;
    bool batchInFlight_ = false;
    // One pacing loop at most, however many sends and resends ran.
    uint32_t pacingTimer_ = scripting::Timer::kNoTimer;
    std::shared_ptr<TurnUpload> deferredTurn_;
    uint32_t turnRetryTimer_ = scripting::Timer::kNoTimer;
    int32_t resyncStepIndex_ = -1;
    ResyncCallback resyncCallback_;
    // Replies and retries of an earlier resynchronisation request are ignored.
    uint64_t resyncGeneration_ = 0;
    uint32_t resyncDownloadTimer_ = scripting::Timer::kNoTimer;
    uint32_t resyncUploadTimer_ = scripting::Timer::kNoTimer;
    std::array<int, static_cast<size_t>(RetriedCall::COUNT)> failuresInARow_ {};
    // Counts log-outs: replies of an earlier session change nothing but still answer their caller.
    uint64_t sessionGeneration_ = 0;
    // Timer work holds a weak copy: a timer that fires after the client is gone does nothing.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // One callback slot per listed stage.
    ChallengeCallback listCallbacks_[3];
    ServerChallengeStage lastListedStage_ = ServerChallengeStage::Pregame;
};

} // namespace net
