// net::Client, main part: construction, the pooled request, synced files, the calls in flight
// and the account calls; challenges are in ClientChallenges.cpp, steps and turns in ClientSteps.cpp.
#include "net/Client.h"

#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/ClientHelpers.h"
#include "net/ContentHash.h"
#include "net/InboundFile.h"
#include "net/OutboundFile.h"
#include "net/PlayerList.h"
#include "net/ResultCode.h"
#include "platform/WHttpClient.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace net
{

using namespace clientparts;

namespace
{

// Sent as "Password" when a launcher vouches for the user ("AltAuth" "1"): the real password
// is never sent with it.
constexpr const char* kClientAltAuthPlaceholder = "*";

} // namespace

// Sends nothing: the transfer handle is made by the first getRequest. The services are held by
// reference and must outlive the client; contentVersion is too, so registerUser sends the value it
// has at the time of that call.
Client::Client(scripting::CommandManager& commands, core::Config& settings, ChallengeCache& challenges,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
    std::string multiplayerProduct, const t2d::utils::VersionNumber& contentVersion, scripting::Timer& timer,
    PlayerList& players, wrappers::WHttpClient& http, std::string baseUrl)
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
    , baseUrl_(std::move(baseUrl))
{
}

Client::~Client() = default;

// Finished requests are reused before the pool grows, so its size follows the largest number of
// calls that were in flight together. The caller must set up and send the request before asking
// for another.
Request& Client::getRequest()
{
    // Runs once. The header list ids are handed to each Request's constructor, so they have to
    // exist before the first one is made.
    if (!sharedTransfer_) {
        sharedTransfer_ = http_.createSharedTransfer();
        jsonHeaderList_ = static_cast<int32_t>(
            http_.addHeaderList(sharedTransfer_, { "Content-Type: application/json" }));
        multipartHeaderList_ = static_cast<int32_t>(
            http_.addHeaderList(sharedTransfer_, { "Content-Type: multipart/form-data" }));
    }
    for (const std::shared_ptr<Request>& request : requests_)
        if (request->isFinished()) {
            // Clears what the previous call left, such as its callbacks, before the next caller
            // builds on it.
            request->reset();
            return *request;
        }
    requests_.push_back(
        std::make_shared<Request>(http_, sharedTransfer_, jsonHeaderList_, multipartHeaderList_));
    // The reference is to the heap object, not to the vector's slot, so it stays valid when a
    // later push_back moves the slots.
    return *requests_.back();
}

// The session id becomes part of the URL when the call is made, so a log-in or log-out that
// follows does not alter a listing already sent.
void Client::listSyncedFiles(SyncedFilesCallback callback)
{
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "SyncedFiles/list/" + sessionId_ + "/" + multiplayerProduct_);
    request.setGet();
    request.setJsonCallback("list-synced-files",
        [this, callback = std::move(callback)](
            int64_t, const rapidjson::Value* value, int32_t, const std::string&) {
            // Cleared before the reply is looked at, so that a failed listing leaves no old
            // entries for downloadFile to accept.
            syncedFiles_.clear();
            bool ok = false;
            if (value && value->IsObject()) {
                const auto files = value->FindMember("files");
                if (files != value->MemberEnd() && files->value.IsArray()) {
                    for (const rapidjson::Value& file : files->value.GetArray()) {
                        const std::string path = clientString(file, "relativePath");
                        if (path.empty())
                            continue;
                        // A path listed twice keeps one entry, with the time and checksum of the
                        // later one.
                        SyncedFileInfo& info = syncedFiles_[path];
                        info.lastChangedTime = clientString(file, "lastChangedTime");
                        const auto checksum = file.FindMember("checksum");
                        // A checksum that is absent, negative or sent as text is stored as 0; the
                        // entry itself stays in the list.
                        info.checksum = checksum != file.MemberEnd() && checksum->value.IsUint64()
                            ? checksum->value.GetUint64()
                            : 0;
                    }
                    ok = true;
                }
            }
            if (callback)
                callback(ok, syncedFiles_);
        });
    request.send();
}

// The reply is matched to its file by the tag, which carries the relative path, so several uploads
// can be in flight at once.
void Client::uploadFile(OutboundFile& file, SyncedFileCallback callback)
{
    const int64_t size = file.getContentSize();
    // Nothing is sent in this case, and the callback runs before uploadFile returns; callers must
    // be ready for that.
    if (size <= 0 || !file.getContent()) {
        logger_log(3, "Client: nothing to upload for %s", file.getRelativePath().c_str());
        if (callback)
            callback(false, file.getRelativePath());
        return;
    }
    const std::map<std::string, std::string> fields = {
        { "SessionID", sessionId_ },
        { "RelativePath", file.getRelativePath() },
        { "MultiplayerProduct", multiplayerProduct_ },
        { "LastChangedTime", file.getLastChangedTime() },
        { "Checksum", std::to_string(file.getChecksum()) },
    };
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "SyncedFiles/upload");
    request.setMultipartBufferCopy("File", file.getContent(), static_cast<uint64_t>(size), fields);
    request.setTaggedJsonCallback(file.getRelativePath(), "upload-file",
        [callback = std::move(callback)](
            int64_t, const std::string& tag, const rapidjson::Value*, int32_t result, const std::string&) {
            if (callback)
                callback(result == 0, tag);
        });
    request.send();
}

// Shared by download and delete so that both address a stored file the same way. The result
// contains the session id and must not be logged.
std::string Client::syncedFileUrl(const std::string& serverRelativePath) const
{
    return baseUrl_ + "SyncedFiles/" + sessionId_ + "/" + multiplayerProduct_ + "/"
        + t2d::utils::urlEncode(serverRelativePath);
}

// The local path travels as the request's tag and the server path in the callback's capture. A
// listSyncedFiles reply must have come first, since a file without a list entry is not accepted.
void Client::downloadFile(
    const std::string& serverRelativePath, const std::string& localRelativePath, SyncedFileCallback callback)
{
    Request& request = getRequest();
    request.setUrl(syncedFileUrl(serverRelativePath));
    request.setGet();
    // The server path travels with the call: taken back from the local path, it would lose its
    // first folder when there is no player folder in front of it.
    request.setRawCallback(localRelativePath,
        [this, path = serverRelativePath, callback = std::move(callback)](
            int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string&) {
            bool ok = false;
            // An empty body counts as a failure even with status 200. The log line names the path
            // rather than the URL, which holds the session id.
            if (code != 200 || !data || size == 0) {
                logger_log(
                    2, "Failed on download-file for %s (code=%ld)", path.c_str(), static_cast<long>(code));
            } else {
                // Looked up when the reply arrives, not when the call was made: a listing that
                // came in between decides which time and checksum the data is held against.
                const auto listed = syncedFiles_.find(path);
                if (listed == syncedFiles_.end())
                    logger_log(
                        3, "Got download-file response for unexpected serverRelativePath %s", path.c_str());
                else
                    ok = InboundFile(tag, data, static_cast<size_t>(size), listed->second).isValid();
            }
            if (callback)
                callback(ok, path);
        });
    request.send();
}

// The list in syncedFiles_ is left as it is, so a deleted file stays in getSyncedFiles until the
// next listing.
void Client::deleteFile(const std::string& serverRelativePath, SyncedFileCallback callback)
{
    Request& request = getRequest();
    request.setUrl(syncedFileUrl(serverRelativePath));
    request.setDelete();
    request.setTaggedJsonCallback(serverRelativePath, "delete-file",
        [callback = std::move(callback)](
            int64_t, const std::string& tag, const rapidjson::Value*, int32_t result, const std::string&) {
            if (callback)
                callback(result == 0, tag);
        });
    request.send();
}

// The ticket is shared between the pending list and the reply's callback, so its cancelled flag
// can still be read after the list has dropped it.
std::shared_ptr<Client::PendingCall> Client::startCall(CallKind kind)
{
    // The inner braces are needed: PendingCall is an aggregate, and make_shared initialises with
    // parentheses, which aggregates do not accept before C++20.
    auto call = std::make_shared<PendingCall>(PendingCall { kind });
    pendingCalls_.push_back(call);
    return call;
}

// Must be called first in a reply, before any state is touched. For a cancelled call the erase
// finds nothing, as cancelCalls already removed the ticket, and the flag gives the answer.
bool Client::finishCall(const std::shared_ptr<PendingCall>& call)
{
    pendingCalls_.erase(std::remove(pendingCalls_.begin(), pendingCalls_.end(), call), pendingCalls_.end());
    return !call->cancelled;
}

// Marks tickets only: the requests go on travelling and no callback is run here. With LogIn given
// and a log-in and a version download pending, the log-in's ticket is flagged and dropped and the
// download's is kept.
void Client::cancelCalls(std::initializer_list<CallKind> kinds)
{
    std::vector<std::shared_ptr<PendingCall>> kept;
    for (const std::shared_ptr<PendingCall>& call : pendingCalls_) {
        if (std::find(kinds.begin(), kinds.end(), call->kind) != kinds.end())
            call->cancelled = true;
        else
            kept.push_back(call);
    }
    pendingCalls_ = std::move(kept);
}

void Client::reportFailures(Request& request, const std::string& call)
{
    // Decided when the call is built: a listener set after that hears nothing of this call.
    if (!callFailure_)
        return;
    // The listener may go before a late reply arrives: the report looks at the client's own.
    request.setFailureReport([this, call](const std::string& why) {
        if (callFailure_)
            callFailure_(call + " failed: " + why);
    });
}

// The common route of the JSON calls. The name labels both the request and a reported failure, as
// in "login failed: ...". The report has to be attached before send.
void Client::postJson(const std::string& path, const std::string& body, const std::string& name,
    Request::JsonCallback callback, bool reported)
{
    Request& request = getRequest();
    request.setUrl(baseUrl_ + path);
    request.setJsonPost(body);
    request.setJsonCallback(name, std::move(callback));
    if (reported)
        reportFailures(request, name);
    request.send();
}

// The ticket is taken before the request is sent, so a log-out at any later moment finds it and
// silences the reply.
void Client::registerUser(
    std::string_view userName, std::string_view password, std::string_view email, RegisterCallback callback)
{
    const std::string body = ClientJsonBody()
                                 .add("UserName", userName)
                                 .add("Password", password)
                                 .add("Email", email)
                                 .add("MultiplayerProduct", multiplayerProduct_)
                                 .add("Version", contentVersion_.toString())
                                 .text();
    std::shared_ptr<PendingCall> call = startCall(CallKind::Register);
    postJson("GameSession/register", body, "register",
        [this, call, callback = std::move(callback)](
            int64_t, const rapidjson::Value* value, int32_t result, const std::string&) {
            if (!finishCall(call) || !callback)
                return;
            const bool object = value && value->IsObject();
            const bool ok = object && result == 0;
            // The text is passed on only when a JSON object came with a non-zero result. Without a
            // usable reply the callback gets false and an empty message.
            callback(ok, object && !ok ? clientString(*value, "message") : std::string());
        });
}

// The user name is copied into the callback because a string_view may point at text that is gone
// when the reply arrives.
void Client::logIn(std::string_view userName, std::string_view password, std::string_view altAuth,
    const t2d::utils::VersionNumber& version, std::string_view singleChallenge, LogInCallback callback)
{
    ClientJsonBody body;
    body.add("UserName", userName);
    body.add("Password", altAuth == "1" ? std::string_view(kClientAltAuthPlaceholder) : password);
    if (!altAuth.empty())
        body.add("AltAuth", altAuth);
    body.add("MultiplayerProduct", multiplayerProduct_);
    body.add("Version", version.toString());
    if (!singleChallenge.empty())
        body.add("SingleChallenge", singleChallenge);
    std::shared_ptr<PendingCall> call = startCall(CallKind::LogIn);
    postJson("GameSession/login", body.text(), "login",
        [this, call, user = std::string(userName), callback = std::move(callback)](
            int64_t code, const rapidjson::Value* value, int32_t result, const std::string& errorText) {
            // A log-in cancelled by a log-out must not log the user back in.
            if (finishCall(call))
                onLogInReply(value, result, code, errorText, user, callback);
        });
}

// Runs only for a log-in that was not cancelled. It takes over the session first, then the users
// and checksums, then the challenges, and calls the callback last so that it sees the finished
// state.
void Client::onLogInReply(const rapidjson::Value* value, int32_t result, int64_t code,
    const std::string& errorText, const std::string& userName, const LogInCallback& callback)
{
    const bool object = value && value->IsObject();
    const std::string sessionId = object ? clientString(*value, "sessionID") : std::string();
    bool success = false;
    bool versionMissing = false;
    std::string resultText;
    // A session id alone is not enough: the result must be 0 or VersionNotFound. With
    // VersionNotFound the user is logged in all the same and versionMissing tells the caller about
    // the version.
    if (!sessionId.empty() && (result == 0 || result == static_cast<int32_t>(ResultCode::VersionNotFound))) {
        success = true;
        sessionId_ = sessionId;
        versionMissing = result == static_cast<int32_t>(ResultCode::VersionNotFound);
        // Has to be set before the lists are split below, which compare each challenge's user
        // names with it.
        userName_ = userName;
        readUsersAndVersions(*value);
        const auto challenges = value->FindMember("challenges");
        if (challenges != value->MemberEnd()) {
            // The split lists are filled by push_back, so entries of an earlier log-in would stay
            // beside the new ones without this. A reply without "challenges" leaves the old lists
            // alone.
            clearChallengeLists();
            challenges_.readChallenges(
                challenges->value, pregameChallenges_, playingChallenges_, completeChallenges_);
            // Each pre-game challenge is held by two lists sharing one record. If the user is
            // "ann", a challenge issued by "ann" goes to the issued list and one by "bob" to the
            // open list.
            for (const std::shared_ptr<Challenge>& challenge : pregameChallenges_)
                (challenge->getChallengerUserName() == userName_ ? issuedChallenges_ : openChallenges_)
                    .push_back(challenge);
            // The phasing user is the one whose turn it is, so a match puts the challenge under
            // the user's own turn.
            for (const std::shared_ptr<Challenge>& challenge : playingChallenges_)
                (challenge->getPhasingUserName() == userName_ ? myTurnChallenges_ : theirTurnChallenges_)
                    .push_back(challenge);
        }
    } else if (!sessionId.empty()) {
        resultText = resultCodeToString(result);
    }
    if (!callback)
        return;
    std::string message;
    if (!success) {
        // The request's own error text comes before anything drawn from the result code, since a
        // result says little when the exchange itself failed.
        if (!errorText.empty())
            message = Request::describeFailure(code, errorText);
        else if (result == static_cast<int32_t>(ResultCode::UnknownUsernameOrPassword))
            message = "Unknown username or password";
        else if (!resultText.empty())
            message = resultText;
        else
            // Also a reply of status 200 without a session: not what a log-in answers.
            message = Request::describeFailure(code, errorText);
        message = "Sorry, can't log in. " + message;
    }
    callback(success, versionMissing, message, result);
}

// Adds to what is already known and clears nothing. A version listed again takes the new checksum,
// and malformed entries are skipped without stopping the rest.
void Client::readUsersAndVersions(const rapidjson::Value& reply)
{
    const auto users = reply.FindMember("users");
    if (users != reply.MemberEnd() && users->value.IsArray())
        for (const rapidjson::Value& user : users->value.GetArray()) {
            const std::string name = clientString(user, "userName");
            const std::string displayName = clientString(user, "displayName");
            if (!name.empty() && !displayName.empty())
                players_.addPlayer(name, displayName);
        }
    const auto checks = reply.FindMember("versionChecks");
    if (checks != reply.MemberEnd() && checks->value.IsArray())
        for (const rapidjson::Value& check : checks->value.GetArray()) {
            if (!check.IsObject())
                continue;
            const auto checksum = check.FindMember("checksum");
            // Skipped rather than stored as 0, because 0 is what getVersionChecksum gives for a
            // version without a checksum.
            if (checksum == check.MemberEnd() || !checksum->value.IsUint64())
                continue;
            versionChecksums_[clientString(check, "version")] = checksum->value.GetUint64();
        }
}

// Drops only the lists' shares of the records. A challenge list added to the class must be added
// here too, or it would keep its entries through a log-out.
void Client::clearChallengeLists()
{
    for (ChallengeList* list : { &pregameChallenges_, &issuedChallenges_, &openChallenges_,
             &playingChallenges_, &myTurnChallenges_, &theirTurnChallenges_, &completeChallenges_ })
        list->clear();
}

// The local session ends at once, without waiting for the server's answer. The steps below also
// run when no session is open, so calling it twice does no harm to the state.
void Client::logOut()
{
    userName_.clear();
    if (!sessionId_.empty()) {
        // The body is built from the session id, so this has to come before the id is cleared. The
        // call has no ticket and is therefore not caught by the cancelling below.
        postJson("GameSession/logout", ClientJsonBody().add("SessionID", sessionId_).text(), "logout",
            [](int64_t, const rapidjson::Value*, int32_t, const std::string&) {}, false);
        sessionId_.clear();
    }
    loggedOut_ = true;
    // Wider than the calls a window waits for: registering and version downloads are cancelled as
    // well.
    cancelCalls({ CallKind::Register, CallKind::LogIn, CallKind::ListChallenges, CallKind::IssueChallenge,
        CallKind::JoinChallenge, CallKind::CancelChallenge, CallKind::DownloadVersion });
    dropGameTraffic();
    // Listing callbacks wait in these slots and not in their requests, so cancelling the tickets
    // alone would leave them set.
    for (ChallengeCallback& callback : listCallbacks_)
        callback = nullptr;
    clearChallengeLists();
    // Holders of a record keep a valid one; the open game has none from now on.
    challenges_.clear();
    setCurrentChallenge(nullptr);
}

} // namespace net
