// net::Client, part: challenge calls, content versions, content information and the challenge lists.
#include "net/Client.h"

#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/ClientHelpers.h"
#include "net/ContentHash.h"
#include "net/PlayerList.h"
#include "net/ResultCode.h"
#include "platform/WHttpClient.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace net
{

using namespace clientparts;

namespace
{

// The index getters below go through this check, so a bad index yields null instead of a read past
// the end of the list.
std::shared_ptr<Challenge> clientListAt(const Client::ChallengeList& list, int32_t index)
{
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned
    // number. With three entries, index 2 gives the last one, while 3 and -1 give null.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)];
}

} // namespace

// Challenge calls, content versions and content information.

void Client::issueChallenge(uint32_t challengerSlot, uint32_t phasingSlot, const std::string& scenarioPath,
    ChallengeCallback callback)
{
    // The challenge is issued at our own content version and always for two sides; the caller
    // picks which side index challenges and which one is phasing.
    const std::string body = ClientJsonBody()
                                 .add("SessionID", sessionId_)
                                 .addNumber("ChallengerSideIndex", challengerSlot)
                                 .addNumber("PhasingSideIndex", phasingSlot)
                                 .addNumber("SideCount", 2)
                                 .add("ScenarioPath", scenarioPath)
                                 .add("MultiplayerProduct", multiplayerProduct_)
                                 .add("Version", contentVersion_.toString())
                                 .text();
    // The call is registered before the request goes out, and the reply handler holds the same
    // object, so finishCall can decide whether this reply may still reach the callback.
    std::shared_ptr<PendingCall> call = startCall(CallKind::IssueChallenge);
    postJson("GameChallenge/issue", body, "issue-challenge",
        [this, call, callback = std::move(callback)](
            int64_t, const rapidjson::Value*, int32_t, const std::string&) {
            // The callback takes no arguments and runs whatever the result was, so a caller cannot
            // tell from it whether the server accepted the challenge.
            if (finishCall(call) && callback)
                callback();
        });
}

// No PendingCall is started here, so the reply does not pass through finishCall and
// cancelPendingCallbacks has no kind to name for it. The callback receives the server's result
// unchanged plus a message, which stays empty only when a force builder challenge was found and
// read.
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
            // The object test is repeated on purpose. When value is null or not an object, fb is a
            // default iterator, which must not be compared or dereferenced, and the short circuit
            // keeps it from being touched.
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

// The army file is read in full before the request is built, so later changes to the file do not
// affect what is sent.
void Client::uploadForceBuilder(
    const std::string& challengeId, const std::string& armyFilePath, ChallengeResultCallback callback)
{
    std::string army;
    // On any outcome other than a complete read the text is cleared, so no partial army can go
    // out. The upload is still sent, with an empty ForceJSON, and the server's result is what the
    // caller gets to see.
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

// Each stage has one callback slot, and the reply finds it through the stage number sent along as
// the tag. Listing the same stage twice before a reply replaces the first callback; the first
// reply to be handled then uses up the second one, and the later reply finds the slot empty.
void Client::listChallenges(ChallengeCallback callback, ServerChallengeStage stage)
{
    const int32_t number = static_cast<int32_t>(stage);
    // The number indexes listCallbacks_ below, so anything outside 0 to 2 must stop here. The
    // callback is not called in that case.
    if (number < 0 || number > 2) {
        logger_log(3, "Cannot list challenges of stage %d", number);
        return;
    }
    listCallbacks_[number] = std::move(callback);
    // The tag comes back with the reply and tells onListReply which stage's lists to replace, as
    // replies for different stages may arrive in any order.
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
    reportFailures(request, "list-challenges");
    // Set before sending, so that the reply handler already sees this stage as the latest one when
    // it decides whether to run the callback.
    lastListedStage_ = stage;
    request.send();
}

// Handles the reply for one stage: it replaces that stage's lists, leaves the other stages alone,
// then uses up the stage's callback. The callback also runs after a failed listing, when the lists
// are unchanged.
void Client::onListReply(const std::string& tag, const rapidjson::Value* value)
{
    // Any tag other than "1" or "2" counts as stage 0; listChallenges sends only "0", "1" and "2".
    const int stage = tag == "1" ? 1 : tag == "2" ? 2 : 0;
    // A failed listing keeps what the player sees: a moment's trouble must not show no games.
    const auto challenges = value && value->IsObject() ? value->FindMember("challenges")
                                                       : rapidjson::Value::ConstMemberIterator();
    if (value && value->IsObject() && challenges != value->MemberEnd()) {
        switch (stage) {
        case 0:
            // The two split lists are filled with push_back, so without clearing them each refresh
            // would add the same games again.
            pregameChallenges_.clear();
            issuedChallenges_.clear();
            openChallenges_.clear();
            challenges_.readChallengeList(
                challenges->value, ServerChallengeStage::Pregame, pregameChallenges_);
            // Every pregame challenge lands in exactly one of the two lists: those with our user
            // name as challenger count as sent, all others as open. The split lists share their
            // Challenge objects with pregameChallenges_.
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
            // The same split by whose turn it is: if our user name is the phasing one the game
            // goes to myTurnChallenges_, otherwise to theirTurnChallenges_.
            for (const std::shared_ptr<Challenge>& challenge : playingChallenges_)
                (challenge->getPhasingUserName() == userName_ ? myTurnChallenges_ : theirTurnChallenges_)
                    .push_back(challenge);
            break;
        // Only stage 2 gets here. Completed games need no split, so a single list is enough.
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
    // A moved-from std::function has no guaranteed state, so the slot is emptied explicitly. This
    // happens before the call below, so a callback that starts a new listing of the same stage
    // keeps the slot it has just filled.
    listCallbacks_[stage] = nullptr;
    // For example, stage 0 is listed and then stage 1 before the first reply. The stage 0 reply
    // updates its lists, but its callback is dropped, since lastListedStage_ is already 1.
    if (callback && stage == static_cast<int>(lastListedStage_))
        callback();
}

// The version sent is the higher of the two. With our content at 1.2, a challenge at 1.3 is joined
// as 1.3, while one at 1.1, or one without a version, is joined as 1.2.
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

// Unlike joinChallenge, this sends our own content version even if the challenge carries a newer
// one. The server's result goes straight to the callback.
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

// The handler leaves the challenge lists alone, so a caller that wants them refreshed after a
// cancel has to list the stage again.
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

// A null challenge ends the call silently, without running the callback. Otherwise the reply
// handler shares ownership of the challenge, so it stays alive until the reply even if a new
// listing drops it from the lists.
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
            // The local version changes only once the server has accepted the update, so a refused
            // update leaves our record as it was.
            if (result == 0)
                challenges_.updateVersion(challenge->id(), contentVersion_);
            if (!callback)
                return;
            // An empty message tells the callback that the update worked. On failure the server's
            // own text is preferred, and the name of the result code fills in when that text is
            // empty.
            std::string message;
            if (result != 0)
                message = "Could not update challenge version: "
                    + (errorText.empty() ? resultCodeToString(result) : errorText);
            callback(message, challenge);
        });
}

// Sends the version blob as a multipart upload, with the checksum written as decimal text among
// the form fields.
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
            // A successful reply is read for users and versions in the same way as a challenge
            // listing, and before the callback runs, so the callback sees the updated data.
            if (result == 0 && value && value->IsObject())
                readUsersAndVersions(*value);
            if (callback)
                callback(result == 0, errorText);
        });
    reportFailures(request, "add-version");
    request.send();
}

void Client::downloadVersion(const t2d::utils::VersionNumber& version, DownloadVersionCallback callback)
{
    // This one text serves as the last part of the URL, as the tag of the reply and, in
    // onDownloadReply, as part of the file name.
    const std::string text = version.toString();
    std::shared_ptr<PendingCall> call = startCall(CallKind::DownloadVersion);
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameVersion/download/" + sessionId_ + "/" + multiplayerProduct_ + "/" + text);
    request.setGet();
    // The reply is taken as raw bytes instead of JSON, so onDownloadReply has to judge success
    // from the status code and the data itself.
    request.setRawCallback(text,
        [this, call, callback = std::move(callback)](
            int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string&) {
            if (finishCall(call))
                onDownloadReply(code, tag, data, size, callback);
        });
    request.send();
}

// Checks the blob, prepares the folder and writes the file, in that order. The first failing step
// clears ok, which skips the rest, and the callback is told false.
void Client::onDownloadReply(int64_t code, const std::string& tag, const char* data, uint64_t size,
    const DownloadVersionCallback& callback)
{
    // Without a callback the reply is dropped before anything is written, so a caller that wants
    // the file on disk must pass one.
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
        // The result of making the library folder is not looked at here; if it is still missing,
        // making the versions folder inside it fails and is caught below.
        if (!t2d::utils::isDirectory(library))
            t2d::utils::makeDirectory(library);
        if (!t2d::utils::isDirectory(folder) && t2d::utils::makeDirectory(folder) != 0) {
            logger_log(
                3, "Could not make the folder '%s'", t2d::utils::stripLibraryDirectory(folder).c_str());
            ok = false;
        }
        // The short circuit prevents a write when the folder could not be made. A tag of 1.2 gives
        // the file v1.2.bin in the versions folder.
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

// Shared sender for both kinds of information; they differ only in the path, the member that
// carries the JSON text and the request name. The body holds that one member and no session ID.
void Client::sendInfo(const std::string& path, const char* member, const std::string& json,
    const std::string& name, InfoCallback callback)
{
    postJson(path, ClientJsonBody().add(member, json).text(), name,
        [callback = std::move(callback)](
            int64_t code, const rapidjson::Value*, int32_t result, const std::string& errorText) {
            // The report is built for successes as well as failures, and it goes to the log when
            // there is no callback to take it.
            const std::string report = describeInfoReply(code, result, errorText);
            if (callback)
                callback(report);
            else
                logger_log(3, "Null callback, message: [%s]", report.c_str());
        });
}

// Turns the status code, result and error text into one line for people to read, with an
// explanation at the end.
std::string Client::describeInfoReply(int64_t code, int32_t result, const std::string& errorText)
{
    std::string report = "Status Code: [" + std::to_string(code) + "], Result: [" + std::to_string(result)
        + "], Error Message: [" + errorText + "]";
    // The order of the tests matters: the result is looked at before the status code. Result 0
    // reads as success even with code 500, and NoContent with code 200 must be tested before
    // NoContent alone, or its own message would never be chosen.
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

// An index is valid only until the next pregame listing rebuilds the list. The returned pointer
// shares ownership, so the challenge itself outlives such a refresh.
std::shared_ptr<Challenge> Client::getOpenChallenge(int32_t index) const
{
    return clientListAt(openChallenges_, index);
}

int32_t Client::getSentChallengeCount() const
{
    return static_cast<int32_t>(issuedChallenges_.size());
}

// Counterpart of getOpenChallenge for the challenges issued under our own user name.
std::shared_ptr<Challenge> Client::getSentChallenge(int32_t index) const
{
    return clientListAt(issuedChallenges_, index);
}

int32_t Client::getPlayingChallengeCount(bool myTurn) const
{
    return static_cast<int32_t>((myTurn ? myTurnChallenges_ : theirTurnChallenges_).size());
}

// The index counts within the list chosen by myTurn, so it must be used with the count fetched for
// the same flag. Index 0 names a different game for true than for false.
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

// Searching the three full lists is enough, because the split lists hold the same objects. The
// stages are refreshed separately, so a game that has moved on may still be in an older list; the
// first match wins, in the order pregame, playing, complete.
std::shared_ptr<Challenge> Client::findChallenge(const std::string& id) const
{
    for (const ChallengeList* list : { &pregameChallenges_, &playingChallenges_, &completeChallenges_ })
        for (const std::shared_ptr<Challenge>& challenge : *list)
            if (challenge->id() == id)
                return challenge;
    return nullptr;
}

// The upload flag belongs to the current challenge, so it is reset with every change; otherwise
// the new challenge would seem to have a state because of the previous one's upload. Passing null
// leaves no current challenge.
void Client::setCurrentChallenge(std::shared_ptr<Challenge> challenge)
{
    currentChallenge_ = std::move(challenge);
    turnUploadStarted_ = false;
}

// A started turn upload counts as having state even while the challenge object itself reports
// none.
bool Client::currentChallengeHasState() const
{
    return currentChallenge_ && (currentChallenge_->hasGameState() || turnUploadStarted_);
}

// Only the kinds accepted by isWindowCall count, so other pending calls do not make the client
// busy.
bool Client::isBusy() const
{
    return std::any_of(pendingCalls_.begin(), pendingCalls_.end(),
        [](const std::shared_ptr<PendingCall>& call) { return isWindowCall(call->kind); });
}

// Version downloads are not among the cancelled kinds, so their callbacks are left in place.
void Client::cancelPendingCallbacks()
{
    cancelCalls({ CallKind::LogIn, CallKind::ListChallenges, CallKind::IssueChallenge,
        CallKind::JoinChallenge, CallKind::CancelChallenge });
    // Listing callbacks are kept in these slots and not in the reply handlers, so they need
    // clearing separately from the calls.
    for (ChallengeCallback& callback : listCallbacks_)
        callback = nullptr;
}

// Returns 0 for a version with no known checksum. The lookup goes by the version's text form, so
// the keys must be written the way toString writes them.
uint64_t Client::getVersionChecksum(const t2d::utils::VersionNumber& version) const
{
    const auto found = versionChecksums_.find(version.toString());
    return found != versionChecksums_.end() ? found->second : 0;
}

bool Client::isChallengeComplete() const
{
    return currentChallenge_ && currentChallenge_->stage() == ServerChallengeStage::Complete;
}

// With no current challenge the answer is false, the same as for a side that has not resigned.
bool Client::hasSideResigned(uint32_t side) const
{
    return currentChallenge_ && currentChallenge_->hasResigned(side);
}

// The ID is that of the current challenge, not of an entry in openChallenges_, and it is empty
// when none is set.
std::string Client::getOpenChallengeId() const
{
    return currentChallenge_ ? currentChallenge_->id() : std::string();
}

// The map is ordered by side number. If two participants had the same side, the later one's name
// would replace the earlier one's; with no current challenge the map is empty.
std::map<uint32_t, std::string> Client::getChallengeSides() const
{
    std::map<uint32_t, std::string> sides;
    if (currentChallenge_)
        for (const Challenge::Participant& participant : currentChallenge_->participants())
            sides[participant.side] = participant.userName;
    return sides;
}

} // namespace net
