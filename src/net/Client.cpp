#include "net/Client.h"

#include "core/SavedGamePaths.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/ContentHash.h"
#include "net/InboundFile.h"
#include "net/OutboundFile.h"
#include "net/PlayerList.h"
#include "net/ResultCode.h"
#include "orders/OrderMessage.h"
#include "platform/WHttpClient.h"
#include "state/SavedGameContainer.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>

namespace net
{

namespace
{

// Sent as "Password" when a launcher vouches for the user ("AltAuth" "1"): the real password
// is never sent with it.
constexpr const char* kClientAltAuthPlaceholder = "*";

// One compact JSON object whose members go out in the order they are added, texts escaped.
class ClientJsonBody
{
public:
    ClientJsonBody() { writer_.StartObject(); }
    ClientJsonBody& add(const char* key, std::string_view text)
    {
        writer_.Key(key);
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return *this;
    }
    ClientJsonBody& addNumber(const char* key, int64_t number)
    {
        writer_.Key(key);
        writer_.Int64(number);
        return *this;
    }
    std::string text()
    {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_ { buffer_ };
};

std::string clientString(const rapidjson::Value& value, const char* key)
{
    if (!value.IsObject())
        return {};
    const auto member = value.FindMember(key);
    return member != value.MemberEnd() && member->value.IsString()
        ? std::string(member->value.GetString(), member->value.GetStringLength())
        : std::string();
}

std::shared_ptr<Challenge> clientListAt(const Client::ChallengeList& list, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

} // namespace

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

void Client::listSyncedFiles(SyncedFilesCallback callback)
{
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "SyncedFiles/list/" + sessionId_ + "/" + multiplayerProduct_);
    request.setGet();
    request.setJsonCallback("list-synced-files",
        [this, callback = std::move(callback)](
            int64_t, const rapidjson::Value* value, int32_t, const std::string&) {
            syncedFiles_.clear();
            bool ok = false;
            if (value && value->IsObject()) {
                const auto files = value->FindMember("files");
                if (files != value->MemberEnd() && files->value.IsArray()) {
                    for (const rapidjson::Value& file : files->value.GetArray()) {
                        const std::string path = clientString(file, "relativePath");
                        if (path.empty())
                            continue;
                        SyncedFileInfo& info = syncedFiles_[path];
                        info.lastChangedTime = clientString(file, "lastChangedTime");
                        const auto checksum = file.FindMember("checksum");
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

void Client::uploadFile(OutboundFile& file, SyncedFileCallback callback)
{
    const int64_t size = file.getContentSize();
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

std::string Client::syncedFileUrl(const std::string& serverRelativePath) const
{
    return baseUrl_ + "SyncedFiles/" + sessionId_ + "/" + multiplayerProduct_ + "/"
        + t2d::utils::urlEncode(serverRelativePath);
}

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
            if (code != 200 || !data || size == 0) {
                logger_log(
                    2, "Failed on download-file for %s (code=%ld)", path.c_str(), static_cast<long>(code));
            } else {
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

std::shared_ptr<Client::PendingCall> Client::startCall(CallKind kind)
{
    auto call = std::make_shared<PendingCall>(PendingCall { kind });
    pendingCalls_.push_back(call);
    return call;
}

bool Client::finishCall(const std::shared_ptr<PendingCall>& call)
{
    pendingCalls_.erase(std::remove(pendingCalls_.begin(), pendingCalls_.end(), call), pendingCalls_.end());
    return !call->cancelled;
}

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

void Client::postJson(
    const std::string& path, const std::string& body, const std::string& name, Request::JsonCallback callback)
{
    Request& request = getRequest();
    request.setUrl(baseUrl_ + path);
    request.setJsonPost(body);
    request.setJsonCallback(name, std::move(callback));
    request.send();
}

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
            callback(ok, object && !ok ? clientString(*value, "message") : std::string());
        });
}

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

void Client::onLogInReply(const rapidjson::Value* value, int32_t result, int64_t code,
    const std::string& errorText, const std::string& userName, const LogInCallback& callback)
{
    const bool object = value && value->IsObject();
    const std::string sessionId = object ? clientString(*value, "sessionID") : std::string();
    bool success = false;
    bool versionMissing = false;
    std::string resultText;
    if (!sessionId.empty() && (result == 0 || result == static_cast<int32_t>(ResultCode::VersionNotFound))) {
        success = true;
        sessionId_ = sessionId;
        versionMissing = result == static_cast<int32_t>(ResultCode::VersionNotFound);
        userName_ = userName;
        readUsersAndVersions(*value);
        const auto challenges = value->FindMember("challenges");
        if (challenges != value->MemberEnd()) {
            clearChallengeLists();
            challenges_.readChallenges(
                challenges->value, pregameChallenges_, playingChallenges_, completeChallenges_);
            for (const std::shared_ptr<Challenge>& challenge : pregameChallenges_)
                (challenge->getChallengerUserName() == userName_ ? issuedChallenges_ : openChallenges_)
                    .push_back(challenge);
            for (const std::shared_ptr<Challenge>& challenge : playingChallenges_)
                (challenge->getPhasingUserName() == userName_ ? myTurnChallenges_ : theirTurnChallenges_)
                    .push_back(challenge);
        }
    } else if (!sessionId.empty()) {
        resultText = resultCodeToString(result);
    }
    if (!callback)
        return;
    std::string message = errorText;
    if (!success) {
        if (result == static_cast<int32_t>(ResultCode::UnknownUsernameOrPassword) && message.empty())
            message = "Unknown username or password";
        if (message.empty())
            message = resultText;
        if (message.empty())
            message = "HTTP " + std::to_string(code);
        message = "Sorry, can't log in. " + message;
    }
    callback(success, versionMissing, message, result);
}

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
            if (checksum == check.MemberEnd() || !checksum->value.IsUint64())
                continue;
            versionChecksums_[clientString(check, "version")] = checksum->value.GetUint64();
        }
}

void Client::clearChallengeLists()
{
    for (ChallengeList* list : { &pregameChallenges_, &issuedChallenges_, &openChallenges_,
             &playingChallenges_, &myTurnChallenges_, &theirTurnChallenges_, &completeChallenges_ })
        list->clear();
}

void Client::logOut()
{
    userName_.clear();
    if (!sessionId_.empty()) {
        postJson("GameSession/logout", ClientJsonBody().add("SessionID", sessionId_).text(), "logout",
            [](int64_t, const rapidjson::Value*, int32_t, const std::string&) {});
        sessionId_.clear();
    }
    loggedOut_ = true;
    cancelCalls({ CallKind::Register, CallKind::LogIn, CallKind::ListChallenges, CallKind::IssueChallenge,
        CallKind::JoinChallenge, CallKind::CancelChallenge, CallKind::DownloadVersion });
    dropGameTraffic();
    for (ChallengeCallback& callback : listCallbacks_)
        callback = nullptr;
    clearChallengeLists();
    // Holders of a record keep a valid one; the open game has none from now on.
    challenges_.clear();
    setCurrentChallenge(nullptr);
}

// Challenge calls, content versions and content information.

void Client::issueChallenge(uint32_t challengerSlot, uint32_t phasingSlot, const std::string& scenarioPath,
    ChallengeCallback callback)
{
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .addNumber("ChallengerSideIndex", challengerSlot)
                                 .addNumber("PhasingSideIndex", phasingSlot)
                                 .addNumber("SideCount", 2)
                                 .add("ScenarioPath", scenarioPath)
                                 .add("MultiplayerProduct", multiplayerProduct_)
                                 .add("Version", contentVersion_.toString())
                                 .text();
    std::shared_ptr<PendingCall> call = startCall(CallKind::IssueChallenge);
    postJson("GameChallenge/issue", body, "issue-challenge",
        [this, call, callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t, const std::string&) {
            if (finishCall(call) && callback)
                callback();
        });
}

void Client::getForceBuilder(const Challenge& challenge, ForceBuilderCallback callback)
{
    const std::string body
        = ClientJsonBody().add("SessionID", sessionId_).add("ChallengeID", challenge.id()).text();
    postJson("GameChallenge/getforce", body, "getforce",
        [this, callback = std::move(callback)](
            int64_t, const rapidjson::Value* value, int32_t result, const std::string& errorText) {
            std::string message;
            const auto fb = value && value->IsObject() ? value->FindMember("fbChallenge")
                                                       : rapidjson::Value::ConstMemberIterator();
            if (value && value->IsObject() && fb != value->MemberEnd()) {
                if (challenges_.readForceBuilderChallenge(fb->value))
                    logger_log(2, "Got a valid ForceBuilderChallenge response");
                else
                    message = "Got an invalid ForceBuilderChallenge reponse. " + errorText;
            } else {
                message = "Got a getForce response with no ForceBuilderChallenge. " + errorText;
            }
            if (callback)
                callback(result, message);
        });
}

void Client::uploadForceBuilder(
    const std::string& challengeId, const std::string& armyFilePath, ChallengeResultCallback callback)
{
    std::string army;
    if (t2d::utils::readWholeFile(armyFilePath, t2d::utils::kMaxDataFileSize, army)
        != t2d::utils::FileRead::Read)
        army.clear();
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .add("ChallengeID", challengeId)
                                 .add("ForceJSON", army)
                                 .text();
    postJson("GameChallenge/uploadforce", body, "uploadforce",
        [callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t result, const std::string&) {
            if (callback)
                callback(result);
        });
}

void Client::listChallenges(ChallengeCallback callback, ServerChallengeStage stage)
{
    const int32_t number = static_cast<int32_t>(stage);
    if (number < 0 || number > 2) {
        logger_log(3, "Cannot list challenges of stage %d", number);
        return;
    }
    listCallbacks_[number] = std::move(callback);
    const std::string tag = std::to_string(number);
    std::shared_ptr<PendingCall> call = startCall(CallKind::ListChallenges);
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/list/" + sessionId_ + "/" + multiplayerProduct_ + "/" + tag);
    request.setGet();
    request.setTaggedJsonCallback(tag, std::string("list-challenges ") + serverChallengeStageToString(stage),
        [this, call](int64_t, const std::string& replyTag, const rapidjson::Value* value, int32_t,
            const std::string&) {
            if (finishCall(call))
                onListReply(replyTag, value);
        });
    lastListedStage_ = stage;
    request.send();
}

void Client::onListReply(const std::string& tag, const rapidjson::Value* value)
{
    const int stage = tag == "1" ? 1 : tag == "2" ? 2 : 0;
    // A failed listing keeps what the player sees: a moment's trouble must not show no games.
    const auto challenges = value && value->IsObject() ? value->FindMember("challenges")
                                                       : rapidjson::Value::ConstMemberIterator();
    if (value && value->IsObject() && challenges != value->MemberEnd()) {
        switch (stage) {
        case 0:
            pregameChallenges_.clear();
            issuedChallenges_.clear();
            openChallenges_.clear();
            challenges_.readChallengeList(
                challenges->value, ServerChallengeStage::Pregame, pregameChallenges_);
            for (const std::shared_ptr<Challenge>& challenge : pregameChallenges_)
                (challenge->getChallengerUserName() == userName_ ? issuedChallenges_ : openChallenges_)
                    .push_back(challenge);
            break;
        case 1:
            playingChallenges_.clear();
            myTurnChallenges_.clear();
            theirTurnChallenges_.clear();
            challenges_.readChallengeList(
                challenges->value, ServerChallengeStage::Playing, playingChallenges_);
            for (const std::shared_ptr<Challenge>& challenge : playingChallenges_)
                (challenge->getPhasingUserName() == userName_ ? myTurnChallenges_ : theirTurnChallenges_)
                    .push_back(challenge);
            break;
        default:
            completeChallenges_.clear();
            challenges_.readChallengeList(
                challenges->value, ServerChallengeStage::Complete, completeChallenges_);
            break;
        }
        readUsersAndVersions(*value);
    }
    // A listing of a stage the player has since left refreshes its lists but calls no one.
    ChallengeCallback callback = std::move(listCallbacks_[stage]);
    listCallbacks_[stage] = nullptr;
    if (callback && stage == static_cast<int>(lastListedStage_))
        callback();
}

void Client::joinChallenge(const Challenge& challenge, ChallengeCallback callback)
{
    logger_log(2, "About to join challenge '%s'", challenge.id().c_str());
    // A challenge made on newer content is joined at its version, an older one at ours.
    const t2d::utils::VersionNumber version = challenge.version() && contentVersion_ < *challenge.version()
        ? *challenge.version()
        : contentVersion_;
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .add("ChallengeID", challenge.id())
                                 .add("Version", version.toString())
                                 .text();
    std::shared_ptr<PendingCall> call = startCall(CallKind::JoinChallenge);
    postJson("GameChallenge/join", body, "join-challenge",
        [this, call, callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t, const std::string&) {
            if (finishCall(call) && callback)
                callback();
        });
}

void Client::initialiseChallenge(const Challenge& challenge, ChallengeResultCallback callback)
{
    logger_log(2, "About to initialise challenge '%s'", challenge.id().c_str());
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .add("ChallengeID", challenge.id())
                                 .add("Version", contentVersion_.toString())
                                 .text();
    postJson("GameChallenge/initialise", body, "initialise-challenge",
        [callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t result, const std::string&) {
            if (callback)
                callback(result);
        });
}

void Client::cancelChallenge(const Challenge& challenge, ChallengeCallback callback)
{
    const std::string body
        = ClientJsonBody().add("SessionID", sessionId_).add("ChallengeID", challenge.id()).text();
    std::shared_ptr<PendingCall> call = startCall(CallKind::CancelChallenge);
    postJson("GameChallenge/cancel", body, "cancel-challenge",
        [this, call, callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t, const std::string&) {
            if (finishCall(call) && callback)
                callback();
        });
}

void Client::updateChallengeVersion(std::shared_ptr<Challenge> challenge, VersionUpdateCallback callback)
{
    if (!challenge)
        return;
    logger_log(2, "About to update version for challenge '%s'", challenge->id().c_str());
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .add("ChallengeID", challenge->id())
                                 .add("Version", contentVersion_.toString())
                                 .text();
    postJson("GameChallenge/updateversion", body, "update-challenge-version",
        [this, challenge, callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t result, const std::string& errorText) {
            if (result == 0)
                challenges_.updateVersion(challenge->id(), contentVersion_);
            if (!callback)
                return;
            std::string message;
            if (result != 0)
                message = "Could not update challenge version: "
                    + (errorText.empty() ? resultCodeToString(result) : errorText);
            callback(message, challenge);
        });
}

void Client::addVersion(const t2d::utils::VersionNumber& version, const char* blob, uint64_t length,
    uint64_t checksum, AddVersionCallback callback)
{
    const std::map<std::string, std::string> fields
        = { { "SessionID", sessionId_ }, { "MultiplayerProduct", multiplayerProduct_ },
              { "Version", version.toString() }, { "Checksum", std::to_string(checksum) } };
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameVersion/add");
    request.setMultipartBuffer("Content", blob, length, fields);
    request.setJsonCallback("add-version",
        [this, callback = std::move(callback)](
            int64_t, const rapidjson::Value* value, int32_t result, const std::string& errorText) {
            if (result == 0 && value && value->IsObject())
                readUsersAndVersions(*value);
            if (callback)
                callback(result == 0, errorText);
        });
    request.send();
}

void Client::downloadVersion(const t2d::utils::VersionNumber& version, DownloadVersionCallback callback)
{
    const std::string text = version.toString();
    std::shared_ptr<PendingCall> call = startCall(CallKind::DownloadVersion);
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameVersion/download/" + sessionId_ + "/" + multiplayerProduct_ + "/" + text);
    request.setGet();
    request.setRawCallback(text,
        [this, call, callback = std::move(callback)](
            int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string&) {
            if (finishCall(call))
                onDownloadReply(code, tag, data, size, callback);
        });
    request.send();
}

void Client::onDownloadReply(int64_t code, const std::string& tag, const char* data, uint64_t size,
    const DownloadVersionCallback& callback)
{
    if (!callback)
        return;
    bool ok = code == 200 && data && size > 0;
    if (ok) {
        // A blob that reads as no list would only fail every later check: the old file stays.
        const ContentHash read(data, static_cast<size_t>(size), nullptr);
        if (read.entries().empty()) {
            logger_log(3, "The server's content version %s is no readable version file", tag.c_str());
            ok = false;
        }
    }
    if (ok) {
        const std::string library = t2d::utils::getLibraryDirectory();
        const std::string folder = library + "versions/";
        if (!t2d::utils::isDirectory(library))
            t2d::utils::makeDirectory(library);
        if (!t2d::utils::isDirectory(folder) && t2d::utils::makeDirectory(folder) != 0) {
            logger_log(
                3, "Could not make the folder '%s'", t2d::utils::stripLibraryDirectory(folder).c_str());
            ok = false;
        }
        ok = ok
            && t2d::utils::writeFileAtomically(folder + "v" + tag + ".bin", data, static_cast<size_t>(size));
    }
    callback(ok);
}

void Client::sendContentInfo(const std::string& json, InfoCallback callback)
{
    sendInfo("GameVersion/content-info", "ContentInfoJson", json, "content-info", std::move(callback));
}

void Client::sendForceBuilderInfo(const std::string& json, InfoCallback callback)
{
    sendInfo("GameVersion/forcebuilder-info", "ForceBuilderInfoJson", json, "forcebuilder-info",
        std::move(callback));
}

void Client::sendInfo(const std::string& path, const char* member, const std::string& json,
    const std::string& name, InfoCallback callback)
{
    postJson(path, ClientJsonBody().add(member, json).text(), name,
        [callback = std::move(callback)](
            int64_t code, const rapidjson::Value*, int32_t result, const std::string& errorText) {
            const std::string report = describeInfoReply(code, result, errorText);
            if (callback)
                callback(report);
            else
                logger_log(3, "Null callback, message: [%s]", report.c_str());
        });
}

std::string Client::describeInfoReply(int64_t code, int32_t result, const std::string& errorText)
{
    std::string report = "Status Code: [" + std::to_string(code) + "], Result: [" + std::to_string(result)
        + "], Error Message: [" + errorText + "]";
    if (result == 0)
        report += ", sent content info update successfully.";
    else if (result == static_cast<int32_t>(ResultCode::NoContent) && code == 200)
        report
            += ", sent content info and received response, External Launcher was configured on, but received "
               "erroneous response.";
    else if (result == static_cast<int32_t>(ResultCode::NoContent))
        report += ", sent content info and received response, but External Launcher was not configured ON.";
    else if (code == 500)
        report += ", possible timeout on server call to external launcher.";
    else if (code == -1)
        report += ", possibly no response from server.";
    else
        report += ", " + resultCodeToString(result);
    return report;
}

int32_t Client::getOpenChallengeCount() const
{
    return static_cast<int32_t>(openChallenges_.size());
}

std::shared_ptr<Challenge> Client::getOpenChallenge(int32_t index) const
{
    return clientListAt(openChallenges_, index);
}

int32_t Client::getSentChallengeCount() const
{
    return static_cast<int32_t>(issuedChallenges_.size());
}

std::shared_ptr<Challenge> Client::getSentChallenge(int32_t index) const
{
    return clientListAt(issuedChallenges_, index);
}

int32_t Client::getPlayingChallengeCount(bool myTurn) const
{
    return static_cast<int32_t>((myTurn ? myTurnChallenges_ : theirTurnChallenges_).size());
}

std::shared_ptr<Challenge> Client::getPlayingChallenge(bool myTurn, int32_t index) const
{
    return clientListAt(myTurn ? myTurnChallenges_ : theirTurnChallenges_, index);
}

int32_t Client::getCompletedChallengeCount() const
{
    return static_cast<int32_t>(completeChallenges_.size());
}

std::shared_ptr<Challenge> Client::getCompletedChallenge(int32_t index) const
{
    return clientListAt(completeChallenges_, index);
}

std::shared_ptr<Challenge> Client::findChallenge(const std::string& id) const
{
    for (const ChallengeList* list : { &pregameChallenges_, &playingChallenges_, &completeChallenges_ })
        for (const std::shared_ptr<Challenge>& challenge : *list)
            if (challenge->id() == id)
                return challenge;
    return nullptr;
}

void Client::setCurrentChallenge(std::shared_ptr<Challenge> challenge)
{
    currentChallenge_ = std::move(challenge);
    turnUploadStarted_ = false;
}

bool Client::currentChallengeHasState() const
{
    return currentChallenge_ && (currentChallenge_->hasGameState() || turnUploadStarted_);
}

bool Client::isBusy() const
{
    return std::any_of(pendingCalls_.begin(), pendingCalls_.end(),
        [](const std::shared_ptr<PendingCall>& call) { return isWindowCall(call->kind); });
}

void Client::cancelPendingCallbacks()
{
    cancelCalls({ CallKind::LogIn, CallKind::ListChallenges, CallKind::IssueChallenge,
        CallKind::JoinChallenge, CallKind::CancelChallenge });
    for (ChallengeCallback& callback : listCallbacks_)
        callback = nullptr;
}

uint64_t Client::getVersionChecksum(const t2d::utils::VersionNumber& version) const
{
    const auto found = versionChecksums_.find(version.toString());
    return found != versionChecksums_.end() ? found->second : 0;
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

// ---------------------------------------------------------------- steps, turns and resynchronisation

namespace
{

// Decimal digits with an optional minus sign and nothing else, within 32 bits.
bool clientParseStep(const std::string& text, int32_t& out)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return false;
    out = value;
    return true;
}

// What a saved-game container starts with: 5 bytes or more, the first four a length of 1 to 4 MiB.
bool clientLooksLikeState(const char* data, uint64_t size)
{
    if (!data || size < 5)
        return false;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    return length >= 1 && length <= state::kMaxSavedGameTextSize;
}

int32_t clientInt(const rapidjson::Value& value, const char* key, int32_t fallback)
{
    const auto member = value.FindMember(key);
    return member != value.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : fallback;
}

// A result worth sending again: the transfer failed, the server failed, or the reply was garbled.
bool clientTransientFailure(int64_t code, const rapidjson::Value* value, int32_t result)
{
    return code != 200 || !value || !value->IsObject() || result < 0
        || result == static_cast<int32_t>(ResultCode::UnknownException);
}

} // namespace

uint32_t Client::afterFrames(int frames, std::function<void()> work)
{
    std::weak_ptr<int> alive = lifetime_;
    return timer_.addFrameCallback(frames, [alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

void Client::cancelTimer(uint32_t& id)
{
    if (id != scripting::Timer::kNoTimer)
        timer_.remove(id);
    id = scripting::Timer::kNoTimer;
}

void Client::tellPlayer(const std::string& text)
{
    if (showMessage_)
        showMessage_(text);
}

bool Client::addOutgoingStep(const orders::OrderMessage& message, int32_t stepIndex)
{
    return addOutgoingStep(message.encode(), stepIndex);
}

bool Client::addOutgoingStep(std::vector<uint8_t> message, int32_t stepIndex)
{
    if (!currentChallenge_) {
        logger_log(3, "Step %d not sent: no challenge is loaded", stepIndex);
        return false;
    }
    // A record carries at most kMaxStepBytes; a longer step queued would block every later one.
    if (message.empty() || message.size() > kMaxStepBytes) {
        logger_log(3, "Step length too long! Step %d of %zu bytes is not sent", stepIndex, message.size());
        return false;
    }
    outgoingSteps_.push_back({ currentChallenge_, std::move(message), stepIndex });
    if (!batchInFlight_ || outgoingSteps_.size() >= kMaxStepsPerBatch)
        flushOutgoingSteps();
    return true;
}

void Client::flushOutgoingSteps()
{
    if (outgoingSteps_.empty())
        return;
    // The leading steps of one challenge: steps of another wait for the next batch instead of
    // blocking the queue.
    const std::shared_ptr<Challenge> challenge = outgoingSteps_.front().challenge;
    size_t count = 0;
    size_t bytes = 0;
    while (count < outgoingSteps_.size() && count < kMaxStepsPerBatch
        && outgoingSteps_[count].challenge == challenge) {
        bytes += outgoingSteps_[count].message.size() + 6;
        ++count;
    }
    OutgoingStepBatch batch;
    batch.challenge = challenge;
    batch.stepCount = static_cast<int32_t>(count);
    batch.content.reserve(bytes);
    for (size_t i = 0; i < count; ++i) {
        const OutgoingStep& step = outgoingSteps_[i];
        const auto index = static_cast<uint32_t>(step.stepIndex);
        const auto length = static_cast<uint16_t>(step.message.size());
        for (int b = 0; b < 4; ++b)
            batch.content.push_back(static_cast<char>((index >> (8 * b)) & 0xFFu));
        batch.content.push_back(static_cast<char>(length & 0xFFu));
        batch.content.push_back(static_cast<char>(length >> 8));
        batch.content.insert(batch.content.end(), step.message.begin(), step.message.end());
    }
    outgoingSteps_.erase(outgoingSteps_.begin(), outgoingSteps_.begin() + static_cast<std::ptrdiff_t>(count));
    const int32_t number = nextBatchNumber_;
    nextBatchNumber_ = number == INT32_MAX ? 0 : number + 1;
    pendingBatches_[number] = std::move(batch);
    sendStepBatch(number);
}

void Client::schedulePacing()
{
    batchInFlight_ = true;
    if (pacingTimer_ != scripting::Timer::kNoTimer)
        return;
    pacingTimer_ = afterFrames(kBatchPacingFrames, [this] {
        pacingTimer_ = scripting::Timer::kNoTimer;
        nextBatch();
    });
}

void Client::sendStepBatch(int32_t batchNumber)
{
    const auto found = pendingBatches_.find(batchNumber);
    if (found == pendingBatches_.end() || !found->second.challenge)
        return;
    const OutgoingStepBatch& batch = found->second;
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameMessage/send");
    request.setMultipartBufferCopy("Content", batch.content.data(), batch.content.size(),
        { { "SessionID", sessionId_ }, { "ChallengeID", batch.challenge->id() } });
    const std::string tag = std::to_string(batchNumber);
    request.setTaggedJsonCallback(tag, "send-batch " + tag,
        [this](int64_t code, const std::string& replyTag, const rapidjson::Value* value, int32_t result,
            const std::string& errorText) {
            sendStepBatchResponse(code, replyTag, value, result, errorText);
        });
    request.send();
    schedulePacing();
}

void Client::nextBatch()
{
    if (outgoingSteps_.empty()) {
        if (pendingBatches_.empty())
            batchInFlight_ = false;
        else
            schedulePacing();
        return;
    }
    if (outgoingSteps_.size() >= kMaxStepsPerBatch || pendingBatches_.empty())
        flushOutgoingSteps();
    else
        schedulePacing();
}

std::vector<std::pair<int32_t, int32_t>> Client::getPendingBatches() const
{
    std::vector<std::pair<int32_t, int32_t>> batches;
    for (const auto& [number, batch] : pendingBatches_)
        batches.emplace_back(number, batch.stepCount);
    return batches;
}

void Client::sendStepBatchResponse(int64_t code, const std::string& tag, const rapidjson::Value* value,
    int32_t result, const std::string& errorText)
{
    int32_t number = -1;
    const auto found = clientParseStep(tag, number) ? pendingBatches_.find(number) : pendingBatches_.end();
    if (found != pendingBatches_.end()) {
        const bool acknowledged = code == 200 && value && value->IsObject()
            && (result == static_cast<int32_t>(ResultCode::OK)
                || result == static_cast<int32_t>(ResultCode::DuplicateStep));
        if (acknowledged) {
            pendingBatches_.erase(found);
            const int32_t resyncStep = clientInt(*value, "resyncStep", 0);
            if (resyncStep >= 1) {
                logger_log(2, "Received resync request for step %i", resyncStep);
                sendResyncData(resyncStep);
            }
        } else if (clientTransientFailure(code, value, result)) {
            logger_log(2,
                "Step batch %d not acknowledged (status %ld, result %d%s%s); sent again in %d frames", number,
                static_cast<long>(code), result, errorText.empty() ? "" : ": ", errorText.c_str(),
                kBatchRetryFrames);
            const uint64_t generation = sessionGeneration_;
            afterFrames(kBatchRetryFrames, [this, number, generation] {
                if (generation != sessionGeneration_ || !pendingBatches_.count(number))
                    return;
                logger_log(2, "Retrying sending batch %d", number);
                sendStepBatch(number);
            });
        } else {
            // A refusal stays a refusal: resending it for ever would hold the turn back unseen.
            pendingBatches_.erase(found);
            const std::string reason = resultCodeToString(result);
            logger_log(3, "Step batch %d refused: %s", number, reason.c_str());
            tellPlayer(fmt::format("Your moves could not be sent to the server ({}).", reason));
        }
    }
    if (outgoingSteps_.empty() && pendingBatches_.empty() && deferredTurn_) {
        std::shared_ptr<TurnUpload> upload = std::move(deferredTurn_);
        deferredTurn_.reset();
        sendTurnNow(std::move(upload));
    }
}

void Client::checkMessages(int32_t firstStepIndex, StepsCallback callback)
{
    if (!currentChallenge_) {
        logger_log(3, "Can't check messages as no challenge is loaded.");
        return;
    }
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameMessage/check/" + sessionId_ + "/" + currentChallenge_->id() + "/"
        + std::to_string(firstStepIndex) + "/" + contentVersion_.toString());
    request.setGet();
    const std::string tag = std::to_string(firstStepIndex);
    request.setTaggedJsonCallback(tag, "check-messages " + tag,
        [firstStepIndex, callback = std::move(callback)](
            int64_t, const std::string&, const rapidjson::Value* value, int32_t result, const std::string&) {
            std::vector<StepMessage> steps;
            bool newer = false;
            if (value && value->IsArray()) {
                // Far-future steps are dropped: a server could otherwise fill the queue without end.
                const int64_t last = static_cast<int64_t>(firstStepIndex) + kMaxStepsAhead;
                for (const rapidjson::Value& element : value->GetArray()) {
                    if (!element.IsObject())
                        continue;
                    const int32_t stepIndex = clientInt(element, "stepIndex", -1);
                    if (stepIndex < firstStepIndex)
                        continue;
                    if (stepIndex > last) {
                        logger_log(3, "Message response: step %i is too far ahead; dropped", stepIndex);
                        continue;
                    }
                    const std::string content = clientString(element, "content");
                    if (content.empty())
                        continue;
                    StepMessage step;
                    step.stepIndex = stepIndex;
                    if (!t2d::utils::decodeBase64(content, step.content) || step.content.empty()) {
                        logger_log(3, "Message response: invalid content at index %i", stepIndex);
                        continue;
                    }
                    steps.push_back(std::move(step));
                }
            } else {
                newer = result == static_cast<int32_t>(ResultCode::ChallengeOnNewerVersion);
            }
            if (callback)
                callback(steps, newer);
        });
    request.send();
}

void Client::sendTurn(const std::string& fileName, const std::string& challengeId, int phasingIndex, int turn,
    int winnerIndex, bool draw, int stepIndex, const std::vector<float>& scores,
    const std::vector<bool>& resigned, TurnSent onSent)
{
    if (!currentChallenge_)
        logger_log(3, "Sending turn without loaded challenge");
    else if (currentChallenge_->id() != challengeId)
        logger_log(3, "Sending turn for a challenge other than the loaded one");
    turnUploadStarted_ = true;
    auto upload = std::make_shared<TurnUpload>();
    upload->fileName = fileName;
    upload->challengeId = challengeId;
    upload->onSent = std::move(onSent);
    auto& fields = upload->fields;
    fields = { { "SessionID", sessionId_ }, { "ChallengeID", challengeId },
        { "PhasingSideIndex", std::to_string(phasingIndex) }, { "TurnNumber", std::to_string(turn) },
        { "StepIndex", std::to_string(stepIndex) }, { "WinnerSideIndex", std::to_string(winnerIndex) },
        { "Draw", draw ? "1" : "0" } };
    // Six decimals as C's "%f", without the locale.
    for (size_t i = 0; i < scores.size(); ++i)
        fields.emplace_back("Scores[" + std::to_string(i) + "]", fmt::format("{:.6f}", double(scores[i])));
    for (size_t i = 0; i < resigned.size(); ++i)
        fields.emplace_back("Resigned[" + std::to_string(i) + "]", resigned[i] ? "true" : "false");
    // A new turn replaces one held back or waiting for a retry.
    cancelTimer(turnRetryTimer_);
    if (hasUnsentSteps()) {
        deferredTurn_ = std::move(upload);
        return;
    }
    deferredTurn_.reset();
    sendTurnNow(std::move(upload));
}

void Client::sendTurnNow(std::shared_ptr<TurnUpload> upload)
{
    const std::string path = t2d::utils::isPlainFileName(upload->fileName)
        ? core::getSavedGamePath(upload->fileName)
        : std::string();
    if (path.empty() || t2d::utils::getFileSize(path) <= 0) {
        logger_log(3, "Turn file '%s' is missing or empty; the turn is not sent", upload->fileName.c_str());
        tellPlayer("Your turn could not be sent to the server (the turn file is missing).");
        if (upload->onSent)
            upload->onSent(static_cast<int32_t>(ResultCode::FileNotFound), upload->challengeId);
        return;
    }
    // The session id may have changed since the turn was held back.
    upload->fields[0].second = sessionId_;
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/upload");
    request.setMultipartFile("File", path, upload->fields);
    const uint64_t generation = sessionGeneration_;
    request.setTaggedJsonCallback(upload->challengeId, "send-turn",
        [this, upload, generation](int64_t code, const std::string&, const rapidjson::Value* value,
            int32_t result, const std::string& errorText) {
            onTurnReply(upload, generation, code, value, result, errorText);
        });
    request.send();
}

void Client::onTurnReply(const std::shared_ptr<TurnUpload>& upload, uint64_t generation, int64_t code,
    const rapidjson::Value* value, int32_t result, const std::string& errorText)
{
    // After a log-out the caller still hears the outcome, but nothing is resent or shown.
    const bool sameSession = generation == sessionGeneration_;
    if (clientTransientFailure(code, value, result) && sameSession) {
        logger_log(2, "Turn upload for '%s' failed (status %ld, result %d%s%s); retrying",
            upload->challengeId.c_str(), static_cast<long>(code), result, errorText.empty() ? "" : ": ",
            errorText.c_str());
        cancelTimer(turnRetryTimer_);
        turnRetryTimer_ = afterFrames(kTransferRetryFrames, [this, upload, generation] {
            turnRetryTimer_ = scripting::Timer::kNoTimer;
            if (generation == sessionGeneration_)
                sendTurnNow(upload);
        });
        return;
    }
    if (result != static_cast<int32_t>(ResultCode::OK) && sameSession) {
        const std::string reason = resultCodeToString(result);
        logger_log(3, "Turn upload for '%s' refused: %s", upload->challengeId.c_str(), reason.c_str());
        tellPlayer(fmt::format("Your turn could not be sent to the server ({}).", reason));
    }
    if (upload->onSent)
        upload->onSent(result, upload->challengeId);
}

void Client::downloadState(
    const std::shared_ptr<Challenge>& challenge, StateDownloaded callback, int32_t stepIndex)
{
    if (!challenge) {
        logger_log(3, "Can't download a state without a challenge");
        if (callback)
            callback(std::string());
        return;
    }
    const int32_t oldStep = stepIndex == -1 ? challenge->getOldGameStateStepIndex() : -1;
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/download/" + sessionId_ + "/" + challenge->id() + "/"
        + std::to_string(stepIndex) + "/" + std::to_string(oldStep));
    request.setGet();
    const uint64_t generation = sessionGeneration_;
    request.setRawCallback(challenge->id() + "," + std::to_string(stepIndex),
        [this, challenge, generation, callback = std::move(callback)](
            int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string&) {
            const std::vector<std::string> parts = t2d::utils::split(tag, ',');
            std::string fileName;
            if (code == 200 && size > 0 && parts.size() >= 2)
                fileName = "instance_" + parts[0] + "_" + parts[1] + "_download.bin";
            // Only what can be a saved game reaches the folder, under a name of its own.
            bool written = !fileName.empty() && clientLooksLikeState(data, size)
                && t2d::utils::checkPlainFileName("Download-state", fileName)
                && t2d::utils::writeFileAtomically(core::getSavedGamePath(fileName), data, size);
            if (!written) {
                logger_log(
                    2, "Failed on download-state for %s (code=%ld)", tag.c_str(), static_cast<long>(code));
                fileName.clear();
            } else if (generation == sessionGeneration_) {
                currentChallenge_ = challenge;
                turnUploadStarted_ = false;
            }
            if (callback)
                callback(fileName);
        });
    request.send();
}

void Client::sendResyncData(int32_t stepIndex)
{
    if (!currentChallenge_) {
        logger_log(3, "Tried to send resync data, but no loaded challenge.");
        return;
    }
    const std::string fileName = "out-" + currentChallenge_->id() + "-" + std::to_string(stepIndex) + ".bin";
    if (!t2d::utils::checkPlainFileName("Send-resync-data", fileName))
        return;
    const std::string path = core::getSavedGamePath(fileName);
    const std::vector<std::pair<std::string, std::string>> fields = { { "SessionID", sessionId_ },
        { "ChallengeID", currentChallenge_->id() }, { "StepIndex", std::to_string(stepIndex) } };
    if (t2d::utils::getFileSize(path) <= 0) {
        // The session id is a secret of the session: it never reaches the log.
        std::vector<std::pair<std::string, std::string>> shown = fields;
        shown[0].second = "(hidden)";
        logger_log(3, "sendResyncData: About to upload zero byte file '%s'\n%s", path.c_str(),
            t2d::utils::formatAlignedPairs(shown).c_str());
        return;
    }
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/uploadresync");
    request.setMultipartFile("File", path, fields);
    request.setTaggedJsonCallback(std::to_string(stepIndex), "send-resync-data",
        [this](int64_t code, const std::string& tag, const rapidjson::Value* value, int32_t result,
            const std::string& errorText) { sendResyncDataResponse(code, tag, value, result, errorText); });
    request.send();
}

void Client::sendResyncDataResponse(int64_t code, const std::string& tag, const rapidjson::Value*,
    int32_t result, const std::string& errorText)
{
    if (result == static_cast<int32_t>(ResultCode::OK)) {
        logger_log(2, "Sent resync data OK");
        return;
    }
    int32_t stepIndex = -1;
    if (!clientParseStep(tag, stepIndex)) {
        logger_log(3, "Can't parse step index: %s", tag.c_str());
        stepIndex = -1;
    }
    logger_log(3, "Failed to send resync data. StepIndex=%i, result=%i, status=%ld, error=%s", stepIndex,
        result, static_cast<long>(code), errorText.c_str());
    if (stepIndex >= 1 && currentChallenge_) {
        cancelTimer(resyncUploadTimer_);
        resyncUploadTimer_ = afterFrames(kTransferRetryFrames, [this, stepIndex] {
            resyncUploadTimer_ = scripting::Timer::kNoTimer;
            if (currentChallenge_)
                sendResyncData(stepIndex);
        });
    }
}

void Client::finishResync(int32_t result, const std::string& text)
{
    resyncStepIndex_ = -1;
    cancelTimer(resyncDownloadTimer_);
    ResyncCallback callback = std::move(resyncCallback_);
    resyncCallback_ = nullptr;
    if (callback)
        callback(result, text);
}

void Client::requestResync(int32_t stepIndex, ResyncCallback callback)
{
    if (!currentChallenge_) {
        logger_log(3, "Tried to request resync, but no challenge loaded.");
        return;
    }
    // The request before this one ends here, so that its caller still hears of it once.
    if (resyncCallback_)
        finishResync(kResyncFailed, "replaced by a newer resync request");
    ++resyncGeneration_;
    resyncStepIndex_ = stepIndex;
    resyncCallback_ = std::move(callback);
    cancelTimer(resyncDownloadTimer_);
    downloadResync();
}

void Client::downloadResync()
{
    if (!currentChallenge_) {
        logger_log(3, "Tried to download resync, but no loaded challenge.");
        finishResync(kResyncFailed, "no challenge is loaded");
        return;
    }
    const std::string tag = currentChallenge_->id() + "," + std::to_string(resyncStepIndex_);
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/downloadresync/" + sessionId_ + "/" + currentChallenge_->id()
        + "/" + std::to_string(resyncStepIndex_));
    request.setGet();
    const uint64_t generation = resyncGeneration_;
    request.setRawCallback(tag,
        [this, generation](int64_t code, const std::string& replyTag, const char* data, uint64_t size,
            const std::string& errorText) {
            // The answer to a request that a newer one replaced (or a log-out ended).
            if (generation == resyncGeneration_)
                downloadResyncResponse(code, replyTag, data, size, errorText);
        });
    logger_log(2, "Sending a download-resync request, challenge=%s, stepIndex=%i",
        currentChallenge_->id().c_str(), resyncStepIndex_);
    request.send();
}

void Client::downloadResyncResponse(
    int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string& errorText)
{
    if (!resyncCallback_ && resyncStepIndex_ == -1)
        return;
    if (!currentChallenge_) {
        logger_log(3, "Downloaded a resync but there was no loaded challenge");
        finishResync(kResyncFailed, "no challenge is loaded");
        return;
    }
    const auto scheduleRetry = [this] {
        cancelTimer(resyncDownloadTimer_);
        const uint64_t generation = resyncGeneration_;
        resyncDownloadTimer_ = afterFrames(kTransferRetryFrames, [this, generation] {
            resyncDownloadTimer_ = scripting::Timer::kNoTimer;
            if (generation == resyncGeneration_)
                downloadResync();
        });
    };
    if (code != 200 || !data || size == 0) {
        logger_log(2, "Failed on download-resync for %s (http status %ld, error \"%s\")", tag.c_str(),
            static_cast<long>(code), errorText.c_str());
        scheduleRetry();
        return;
    }
    const std::vector<std::string> parts = t2d::utils::split(tag, ',');
    if (parts.size() < 2) {
        finishResync(kResyncFailed, "the reply does not name its step");
        return;
    }
    int32_t received = -1;
    if (!clientParseStep(parts[1], received)) {
        logger_log(3, "Can't parse step index: %s", parts[1].c_str());
        received = -1;
    }
    if (received != resyncStepIndex_) {
        logger_log(3, "Requested step index %i but got %i", resyncStepIndex_, received);
        finishResync(kResyncFailed, "the reply is for another step");
        return;
    }
    if (size < 4096) {
        rapidjson::Document reply;
        reply.Parse(data, static_cast<size_t>(size));
        const int32_t result
            = !reply.HasParseError() && reply.IsObject() ? clientInt(reply, "result", -1) : -1;
        if (result >= 0 && result <= static_cast<int32_t>(ResultCode::SuggestDifferentStepIndex)) {
            if (result == static_cast<int32_t>(ResultCode::SuggestDifferentStepIndex)) {
                const int32_t suggested = clientInt(reply, "suggestedStepIndex", -1);
                if (suggested == resyncStepIndex_) {
                    logger_log(3,
                        "Suggested different step index is not different to requested one (both %i)",
                        suggested);
                    finishResync(kResyncFailed, "the server suggested the step asked for");
                    return;
                }
                logger_log(2,
                    "Will not be able to get requested resync state, but a different one has been suggested");
                finishResync(result, std::to_string(suggested));
            } else if (result == static_cast<int32_t>(ResultCode::AwaitingResyncState)) {
                logger_log(2, "Do not yet have resync state");
                scheduleRetry();
            } else {
                const std::string name = resultCodeToString(result);
                logger_log(3, "Got unexpected resync request response, %i=%s", result, name.c_str());
                finishResync(kResyncFailed, name);
            }
            return;
        }
    }
    if (!clientLooksLikeState(data, size)) {
        logger_log(3, "Got resync request response but it appears to be invalid");
        finishResync(kResyncFailed, "the reply is no state");
        return;
    }
    const std::string fileName = "resync-" + parts[0] + "-" + std::to_string(resyncStepIndex_) + ".bin";
    if (!t2d::utils::checkPlainFileName("Download-resync", fileName)
        || !t2d::utils::writeFileAtomically(
            core::getSavedGamePath(fileName), data, static_cast<size_t>(size))) {
        finishResync(kResyncFailed, "the state could not be saved");
        return;
    }
    logger_log(2, "Saved the downloaded resync, step index %i", resyncStepIndex_);
    finishResync(static_cast<int32_t>(ResultCode::OK), fileName);
}

void Client::dropGameTraffic()
{
    ++sessionGeneration_;
    outgoingSteps_.clear();
    pendingBatches_.clear();
    batchInFlight_ = false;
    cancelTimer(pacingTimer_);
    deferredTurn_.reset();
    cancelTimer(turnRetryTimer_);
    cancelTimer(resyncUploadTimer_);
    ++resyncGeneration_;
    if (resyncCallback_)
        finishResync(kResyncFailed, "logged out");
    resyncStepIndex_ = -1;
    cancelTimer(resyncDownloadTimer_);
}

} // namespace net
