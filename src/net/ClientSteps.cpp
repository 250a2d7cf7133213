// net::Client, part: outgoing steps and their batches, turns, states and resynchronisation.
#include "net/Client.h"

#include "core/SavedGamePaths.h"
#include "net/Challenge.h"
#include "net/ChallengeCache.h"
#include "net/ClientHelpers.h"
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
#include "t2d/utils/logger.h"

#include <fmt/format.h>

#include <charconv>

namespace net
{

using namespace clientparts;

namespace
{

// Decimal digits with an optional minus sign and nothing else, within 32 bits.
bool clientParseStep(const std::string& text, int32_t& out)
{
    // from_chars takes no plus sign and no leading spaces, and reports an error for values beyond
    // 32 bits. "12x" stops at the x, before end, and is refused. On refusal out keeps its old
    // value, so callers preset it to -1.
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
    // Four length bytes and at least one byte of content after them are needed; the null test
    // comes first because the loop below reads data.
    if (!data || size < 5)
        return false;
    uint32_t length = 0;
    // Little-endian: the bytes 00 10 00 00 give 4096. Without the cast to uint8_t a byte of 0x80
    // or more could be sign-extended where char is signed and would set all the higher bits of
    // length.
    for (int i = 0; i < 4; ++i)
        length |= static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    return length >= 1 && length <= state::kMaxSavedGameTextSize;
}

// The value must be a JSON object, since FindMember may not be called on anything else; callers
// test IsObject first. A missing member, a text, a fraction or a number beyond 32 bits gives the
// fallback.
int32_t clientInt(const rapidjson::Value& value, const char* key, int32_t fallback)
{
    const auto member = value.FindMember(key);
    return member != value.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : fallback;
}

// A result worth sending again: the transfer failed, the server failed, or the reply was garbled.
bool clientTransientFailure(int64_t code, const rapidjson::Value* value, int32_t result)
{
    // The tests for null and IsObject also cover a 200 reply whose body is no JSON object. What
    // remains, a 200 reply with an object and another result of 0 or more, is the server's final
    // word, and callers do not repeat it.
    return code != 200 || !value || !value->IsObject() || result < 0
        || result == static_cast<int32_t>(ResultCode::UnknownException);
}

} // namespace

// ---------------------------------------------------------------- steps, turns and resynchronisation

void Client::retriedCallFailed(RetriedCall call, int64_t code, int32_t result, const std::string& errorText)
{
    // Each kind of call has its own count. The comparison is for equality, so a run of failures is
    // reported once, at the kFailuresInARow-th; later failures of the same run stay quiet until
    // the count starts over.
    int& failures = failuresInARow_[static_cast<size_t>(call)];
    if (++failures != kFailuresInARow || !callFailure_)
        return;
    // Indexed by the numeric value of RetriedCall, so the order must match the enumerators, and a
    // new kind of call needs its name at the same place.
    static constexpr const char* kNames[]
        = { "step send", "poll", "turn upload", "resynchronisation upload", "resynchronisation download" };
    // The first cause that fits wins, from the transport up to the reply: status 503 with the text
    // "busy" gives "HTTP status 503: busy", while status 200 with a result of 0 or less gives the
    // error text or "a malformed reply".
    std::string why;
    if (code == 0)
        why = errorText.empty() ? std::string("no connection") : errorText;
    else if (code != 200)
        why = fmt::format("HTTP status {}{}{}", code, errorText.empty() ? "" : ": ", errorText);
    else if (result > 0)
        why = "server result " + resultCodeToString(result);
    else
        why = errorText.empty() ? std::string("a malformed reply") : errorText;
    callFailure_(
        fmt::format("{} failed {} times in a row: {}", kNames[static_cast<size_t>(call)], failures, why));
}

// The work handed in here usually captures this. The weak pointer to lifetime_ is tested when the
// timer fires, so work whose lifetime_ is gone is skipped instead of touching a destroyed client.
// The returned id can be passed to cancelTimer.
uint32_t Client::afterFrames(int frames, std::function<void()> work)
{
    std::weak_ptr<int> alive = lifetime_;
    return timer_.addFrameCallback(frames, [alive, work = std::move(work)] {
        if (!alive.expired())
            work();
    });
}

// Takes the id by reference and resets it, so cancelling twice is harmless and a stored id other
// than kNoTimer means a timer is waiting. Timer callbacks that own such an id reset it themselves
// as their first act.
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

// Encodes the message and leaves all checks and the queueing to the overload below.
bool Client::addOutgoingStep(const orders::OrderMessage& message, int32_t stepIndex)
{
    return addOutgoingStep(message.encode(), stepIndex);
}

// True means the step was queued, not that it reached the server; delivery is settled later in
// sendStepBatchResponse.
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
    // The step keeps the challenge that was loaded when it was made, so loading another one before
    // the batch leaves does not send it under the wrong id.
    outgoingSteps_.push_back({ currentChallenge_, std::move(message), stepIndex });
    // With no batch under way the step leaves at once. Otherwise steps gather until a batch is
    // full or nextBatch picks them up, which keeps quick moves from costing one request each.
    if (!batchInFlight_ || outgoingSteps_.size() >= kMaxStepsPerBatch)
        flushOutgoingSteps();
    return true;
}

// Moves the leading steps from outgoingSteps_ into one numbered entry of pendingBatches_ and sends
// it. The entry stays there until the server acknowledges or refuses it, so a resend needs nothing
// from the queue.
void Client::flushOutgoingSteps()
{
    if (outgoingSteps_.empty())
        return;
    // The leading steps of one challenge: steps of another wait for the next batch instead of
    // blocking the queue.
    const std::shared_ptr<Challenge> challenge = outgoingSteps_.front().challenge;
    // For queued challenges A, A, B, A the count stops at 2: the batch takes both leading steps of
    // A, and B is then at the front. The order of the queue is kept.
    size_t count = 0;
    size_t bytes = 0;
    while (count < outgoingSteps_.size() && count < kMaxStepsPerBatch
        && outgoingSteps_[count].challenge == challenge) {
        // The 6 is the header of a record: four bytes of step index and two of message length.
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
        // The cast cannot cut the length as long as kMaxStepBytes, checked in addOutgoingStep,
        // fits into 16 bits; raising it beyond 65535 would break the record format.
        const auto length = static_cast<uint16_t>(step.message.size());
        // Index and length go out low byte first, whatever the machine's own order. Step 258 with
        // a 3-byte message becomes 02 01 00 00, then 03 00, then the message: 9 bytes.
        for (int b = 0; b < 4; ++b)
            batch.content.push_back(static_cast<char>((index >> (8 * b)) & 0xFFu));
        batch.content.push_back(static_cast<char>(length & 0xFFu));
        batch.content.push_back(static_cast<char>(length >> 8));
        batch.content.insert(batch.content.end(), step.message.begin(), step.message.end());
    }
    // Erased after the copying, because the loop above reads the steps by reference.
    outgoingSteps_.erase(outgoingSteps_.begin(), outgoingSteps_.begin() + static_cast<std::ptrdiff_t>(count));
    // Numbers start over at 0 after INT32_MAX, so they do not turn negative through overflow and
    // -1 can stand for "no batch" in sendStepBatchResponse.
    const int32_t number = nextBatchNumber_;
    nextBatchNumber_ = number == INT32_MAX ? 0 : number + 1;
    // The batch must be stored before the call below, which looks it up by its number.
    pendingBatches_[number] = std::move(batch);
    sendStepBatch(number);
}

// Marks a batch as under way and makes sure one pacing timer is running. A call while the timer
// waits keeps its old due time, so a resend does not push the next batch further back.
void Client::schedulePacing()
{
    batchInFlight_ = true;
    if (pacingTimer_ != scripting::Timer::kNoTimer)
        return;
    pacingTimer_ = afterFrames(kBatchPacingFrames, [this] {
        // Reset before nextBatch, which may call schedulePacing again: with the old id still set,
        // that call would return early and the pacing would stop.
        pacingTimer_ = scripting::Timer::kNoTimer;
        nextBatch();
    });
}

// Used for the first sending and for each retry. The content was built once in flushOutgoingSteps,
// so a retry carries the same steps under the same number. A number no longer pending is ignored.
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
    // The reply brings this tag back, and the batch is looked up again by it. A reference to the
    // batch would not do, since the entry may be erased before the reply arrives.
    const std::string tag = std::to_string(batchNumber);
    request.setTaggedJsonCallback(tag, "send-batch " + tag,
        [this](int64_t code, const std::string& replyTag, const rapidjson::Value* value, int32_t result,
            const std::string& errorText) {
            sendStepBatchResponse(code, replyTag, value, result, errorText);
        });
    request.send();
    schedulePacing();
}

// Runs when the pacing timer fires and decides whether queued steps leave now or wait another
// interval.
void Client::nextBatch()
{
    // Only with nothing queued and nothing pending does the client count as idle, so that the next
    // step is sent at once. While a batch is unanswered the timer goes on and new steps keep
    // gathering.
    if (outgoingSteps_.empty()) {
        if (pendingBatches_.empty())
            batchInFlight_ = false;
        else
            schedulePacing();
        return;
    }
    // A full batch leaves even if earlier ones are unanswered, so several can be pending together.
    // A partial one waits until all pending batches are settled.
    if (outgoingSteps_.size() >= kMaxStepsPerBatch || pendingBatches_.empty())
        flushOutgoingSteps();
    else
        schedulePacing();
}

// Gives the number and step count of each batch sent but not yet settled; steps still waiting in
// outgoingSteps_ are not among them.
std::vector<std::pair<int32_t, int32_t>> Client::getPendingBatches() const
{
    std::vector<std::pair<int32_t, int32_t>> batches;
    for (const auto& [number, batch] : pendingBatches_)
        batches.emplace_back(number, batch.stepCount);
    return batches;
}

// Settles one batch in one of three ways: acknowledged and erased, kept and sent again later, or
// refused and erased with a message to the player. Afterwards it releases a turn that was waiting
// for the steps.
void Client::sendStepBatchResponse(int64_t code, const std::string& tag, const rapidjson::Value* value,
    int32_t result, const std::string& errorText)
{
    int32_t number = -1;
    // An unreadable tag, or a batch already settled or dropped by a log-out, ends up at end(), and
    // the reply then changes no batch.
    const auto found = clientParseStep(tag, number) ? pendingBatches_.find(number) : pendingBatches_.end();
    if (found != pendingBatches_.end()) {
        // DuplicateStep counts as delivered: when the reply to a first sending was lost, the
        // resend can meet steps the server already holds.
        const bool acknowledged = code == 200 && value && value->IsObject()
            && (result == static_cast<int32_t>(ResultCode::OK)
                || result == static_cast<int32_t>(ResultCode::DuplicateStep));
        if (acknowledged) {
            retriedCallAnswered(RetriedCall::StepSend);
            pendingBatches_.erase(found);
            // An acknowledgement can also ask for the state of a step. A missing member reads as
            // 0, and values below 1 ask for nothing.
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
            retriedCallFailed(RetriedCall::StepSend, code, result, errorText);
            // The batch stays in pendingBatches_ while the retry waits, which also holds a
            // deferred turn back. The retry carries just the number and the session generation, so
            // it does nothing if a log-out or another reply has settled the batch meanwhile.
            const uint64_t generation = sessionGeneration_;
            afterFrames(kBatchRetryFrames, [this, number, generation] {
                if (generation != sessionGeneration_ || !pendingBatches_.count(number))
                    return;
                logger_log(2, "Retrying sending batch %d", number);
                sendStepBatch(number);
            });
        } else {
            // A refusal stays a refusal: resending it for ever would hold the turn back unseen.
            retriedCallAnswered(RetriedCall::StepSend);
            // Erasing the refused batch also lets a waiting turn go, through the check at the end
            // of this method.
            pendingBatches_.erase(found);
            const std::string reason = resultCodeToString(result);
            logger_log(3, "Step batch %d refused: %s", number, reason.c_str());
            tellPlayer(fmt::format("Your moves could not be sent to the server ({}).", reason));
        }
    }
    // Both containers must be empty: steps may still be queued after the last pending batch is
    // answered, and the turn must not overtake them.
    if (outgoingSteps_.empty() && pendingBatches_.empty() && deferredTurn_) {
        // Taken out of the member before sending, because sendTurnNow can call onSent at once, and
        // a turn that callback defers must not be wiped by the reset.
        std::shared_ptr<TurnUpload> upload = std::move(deferredTurn_);
        deferredTurn_.reset();
        sendTurnNow(std::move(upload));
    }
}

// Asks once for the steps from firstStepIndex on and hands over those that are usable. The
// callback also runs after a failed poll, then with an empty list; with no challenge loaded no
// request is made and it is not called.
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
        [this, firstStepIndex, callback = std::move(callback)](int64_t code, const std::string&,
            const rapidjson::Value* value, int32_t result, const std::string& errorText) {
            // The next poll is the retry: only polls that fail in a row end a run.
            if (code != 200 || !value)
                retriedCallFailed(RetriedCall::Poll, code, result, errorText);
            else
                retriedCallAnswered(RetriedCall::Poll);
            std::vector<StepMessage> steps;
            bool newer = false;
            // An array holds steps. Anything else, a null value included, holds none, and its
            // result code tells whether the challenge needs a newer version.
            if (value && value->IsArray()) {
                // Far-future steps are dropped: a server could otherwise fill the queue without end.
                const int64_t last = static_cast<int64_t>(firstStepIndex) + kMaxStepsAhead;
                for (const rapidjson::Value& element : value->GetArray()) {
                    if (!element.IsObject())
                        continue;
                    // A missing or unusable index reads as -1, which the next test drops when
                    // polling from step 0 or later.
                    const int32_t stepIndex = clientInt(element, "stepIndex", -1);
                    if (stepIndex < firstStepIndex)
                        continue;
                    if (stepIndex > last) {
                        logger_log(3, "Message response: step %i is too far ahead; dropped", stepIndex);
                        continue;
                    }
                    // Empty covers a missing member and one that is no text.
                    const std::string content = clientString(element, "content");
                    if (content.empty())
                        continue;
                    StepMessage step;
                    step.stepIndex = stepIndex;
                    // One bad element is skipped and the rest still go to the callback. The list
                    // keeps the order of the reply and is neither sorted nor checked for gaps or
                    // repeats, so the receiver must go by stepIndex.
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

// Packs the turn's data into a TurnUpload and sends it now, or holds it back while steps are
// unsent. A mismatch with the loaded challenge is only logged, as the upload names its own
// challengeId.
void Client::sendTurn(const std::string& fileName, const std::string& challengeId, int phasingIndex, int turn,
    int winnerIndex, bool draw, int stepIndex, const std::vector<float>& scores,
    const std::vector<bool>& resigned, TurnSent onSent)
{
    if (!currentChallenge_)
        logger_log(3, "Sending turn without loaded challenge");
    else if (currentChallenge_->id() != challengeId)
        logger_log(3, "Sending turn for a challenge other than the loaded one");
    // Cleared again in downloadState once a downloaded state has been taken over.
    turnUploadStarted_ = true;
    auto upload = std::make_shared<TurnUpload>();
    upload->fileName = fileName;
    upload->challengeId = challengeId;
    upload->onSent = std::move(onSent);
    auto& fields = upload->fields;
    // SessionID must stay the first pair: sendTurnNow overwrites fields[0] with the current id.
    fields = { { "SessionID", sessionId_ }, { "ChallengeID", challengeId },
        { "PhasingSideIndex", std::to_string(phasingIndex) }, { "TurnNumber", std::to_string(turn) },
        { "StepIndex", std::to_string(stepIndex) }, { "WinnerSideIndex", std::to_string(winnerIndex) },
        { "Draw", draw ? "1" : "0" } };
    // Six decimals as C's "%f", without the locale.
    for (size_t i = 0; i < scores.size(); ++i)
        fields.emplace_back("Scores[" + std::to_string(i) + "]", fmt::format("{:.6f}", double(scores[i])));
    // One numbered field per entry: scores 1.5 and 0 with resigned false and true give
    // Scores[0]=1.500000, Scores[1]=0.000000, Resigned[0]=false and Resigned[1]=true.
    for (size_t i = 0; i < resigned.size(); ++i)
        fields.emplace_back("Resigned[" + std::to_string(i) + "]", resigned[i] ? "true" : "false");
    // A new turn replaces one held back or waiting for a retry.
    cancelTimer(turnRetryTimer_);
    // The turn waits so that the server has the steps before the turn made of them;
    // sendStepBatchResponse sends it when the last one is settled.
    if (hasUnsentSteps()) {
        deferredTurn_ = std::move(upload);
        return;
    }
    deferredTurn_.reset();
    sendTurnNow(std::move(upload));
}

// Shared by new turns, deferred turns and retries, so the file is looked up afresh each time and
// may have vanished since the turn was made.
void Client::sendTurnNow(std::shared_ptr<TurnUpload> upload)
{
    // A name that is not a plain file name yields an empty path and is handled below like a
    // missing file.
    const std::string path = t2d::utils::isPlainFileName(upload->fileName)
        ? core::getSavedGamePath(upload->fileName)
        : std::string();
    if (path.empty() || t2d::utils::getFileSize(path) <= 0) {
        logger_log(3, "Turn file '%s' is missing or empty; the turn is not sent", upload->fileName.c_str());
        tellPlayer("Your turn could not be sent to the server (the turn file is missing).");
        // No request goes out and no retry is set, so the caller must hear the outcome here.
        if (upload->onSent)
            upload->onSent(static_cast<int32_t>(ResultCode::FileNotFound), upload->challengeId);
        return;
    }
    // The session id may have changed since the turn was held back.
    upload->fields[0].second = sessionId_;
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/upload");
    request.setMultipartFile("File", path, upload->fields);
    // Lets onTurnReply tell a reply that belongs to a session ended by dropGameTraffic.
    const uint64_t generation = sessionGeneration_;
    request.setTaggedJsonCallback(upload->challengeId, "send-turn",
        [this, upload, generation](int64_t code, const std::string&, const rapidjson::Value* value,
            int32_t result, const std::string& errorText) {
            onTurnReply(upload, generation, code, value, result, errorText);
        });
    request.send();
}

// Either plans a retry, in which case onSent has to wait, or reports the final result through
// onSent. The shared upload stays alive through the callbacks that hold it.
void Client::onTurnReply(const std::shared_ptr<TurnUpload>& upload, uint64_t generation, int64_t code,
    const rapidjson::Value* value, int32_t result, const std::string& errorText)
{
    // After a log-out the caller still hears the outcome, but nothing is resent or shown.
    const bool sameSession = generation == sessionGeneration_;
    if (clientTransientFailure(code, value, result) && sameSession) {
        logger_log(2, "Turn upload for '%s' failed (status %ld, result %d%s%s); retrying",
            upload->challengeId.c_str(), static_cast<long>(code), result, errorText.empty() ? "" : ": ",
            errorText.c_str());
        retriedCallFailed(RetriedCall::TurnUpload, code, result, errorText);
        // One timer serves all turn retries, so a retry still waiting is replaced rather than left
        // running beside the new one.
        cancelTimer(turnRetryTimer_);
        turnRetryTimer_ = afterFrames(kTransferRetryFrames, [this, upload, generation] {
            turnRetryTimer_ = scripting::Timer::kNoTimer;
            if (generation == sessionGeneration_)
                sendTurnNow(upload);
        });
        return;
    }
    // A refusal ends the run of failures too: the server did answer.
    if (sameSession)
        retriedCallAnswered(RetriedCall::TurnUpload);
    if (result != static_cast<int32_t>(ResultCode::OK) && sameSession) {
        const std::string reason = resultCodeToString(result);
        logger_log(3, "Turn upload for '%s' refused: %s", upload->challengeId.c_str(), reason.c_str());
        tellPlayer(fmt::format("Your turn could not be sent to the server ({}).", reason));
    }
    if (upload->onSent)
        upload->onSent(result, upload->challengeId);
}

// Fetches a state, saves it and passes the file name to the callback; an empty name means failure.
// The challenge becomes the current one only after its state is on disk.
void Client::downloadState(
    const std::shared_ptr<Challenge>& challenge, StateDownloaded callback, int32_t stepIndex)
{
    if (!challenge) {
        logger_log(3, "Can't download a state without a challenge");
        if (callback)
            callback(std::string());
        return;
    }
    // With stepIndex -1 the request also carries the challenge's own old state step; an explicit
    // step is sent with -1 there, so a request for step 12 ends in "/12/-1".
    const int32_t oldStep = stepIndex == -1 ? challenge->getOldGameStateStepIndex() : -1;
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/download/" + sessionId_ + "/" + challenge->id() + "/"
        + std::to_string(stepIndex) + "/" + std::to_string(oldStep));
    request.setGet();
    const uint64_t generation = sessionGeneration_;
    // The tag carries id and step to the reply, which builds the file name from them: "abc,12"
    // becomes instance_abc_12_download.bin.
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
                // The name may be set already, for example when the write failed; cleared, it
                // tells the callback of the failure.
                fileName.clear();
            } else if (generation == sessionGeneration_) {
                // Skipped after a log-out, so a late download cannot load a challenge into the
                // next session. The file is kept and the callback still gets its name.
                currentChallenge_ = challenge;
                turnUploadStarted_ = false;
            }
            if (callback)
                callback(fileName);
        });
    reportFailures(request, "download-state");
    request.send();
}

// Uploads the state file of one step, which must already lie in the saved-games folder as, say,
// out-abc-17.bin. Called when a batch reply asks for it and again by the retry timer.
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
    // Covers a missing file as well as an empty one. Nothing is uploaded then and no retry is
    // planned.
    if (t2d::utils::getFileSize(path) <= 0) {
        // The session id is a secret of the session: it never reaches the log.
        std::vector<std::pair<std::string, std::string>> shown = fields;
        // Relies on SessionID being the first pair of fields.
        shown[0].second = "(hidden)";
        logger_log(3, "sendResyncData: About to upload zero byte file '%s'\n%s", path.c_str(),
            t2d::utils::formatAlignedPairs(shown).c_str());
        return;
    }
    Request& request = getRequest();
    request.setUrl(baseUrl_ + "GameChallenge/uploadresync");
    request.setMultipartFile("File", path, fields);
    // The step travels as the tag, because the response handler needs it to repeat the upload.
    request.setTaggedJsonCallback(std::to_string(stepIndex), "send-resync-data",
        [this](int64_t code, const std::string& tag, const rapidjson::Value* value, int32_t result,
            const std::string& errorText) { sendResyncDataResponse(code, tag, value, result, errorText); });
    request.send();
}

// Anything but OK leads to another try, refusals included, unlike step batches and turns, which
// give up on a refusal.
void Client::sendResyncDataResponse(int64_t code, const std::string& tag, const rapidjson::Value*,
    int32_t result, const std::string& errorText)
{
    if (result == static_cast<int32_t>(ResultCode::OK)) {
        retriedCallAnswered(RetriedCall::ResyncUpload);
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
    // A tag that could not be read leaves -1 here, and without a step there is nothing to send
    // again.
    if (stepIndex >= 1 && currentChallenge_) {
        retriedCallFailed(RetriedCall::ResyncUpload, code, result, errorText);
        cancelTimer(resyncUploadTimer_);
        resyncUploadTimer_ = afterFrames(kTransferRetryFrames, [this, stepIndex] {
            resyncUploadTimer_ = scripting::Timer::kNoTimer;
            if (currentChallenge_)
                sendResyncData(stepIndex);
        });
    }
}

// Ends the open resync request and tells its caller. All state is cleared before the callback
// runs, so the callback may itself call requestResync without its new request being wiped
// afterwards.
void Client::finishResync(int32_t result, const std::string& text)
{
    resyncStepIndex_ = -1;
    cancelTimer(resyncDownloadTimer_);
    ResyncCallback callback = std::move(resyncCallback_);
    // A moved-from std::function has an unspecified value, and other methods test this member to
    // see whether a caller is waiting.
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
    // From here on, replies and retry timers holding an older generation are ignored, so they
    // cannot finish or repeat the new request.
    ++resyncGeneration_;
    resyncStepIndex_ = stepIndex;
    resyncCallback_ = std::move(callback);
    cancelTimer(resyncDownloadTimer_);
    downloadResync();
}

// Sends the open request, first from requestResync and later from the retry timer. Step and
// callback stay in the members, so a retry needs no arguments and keeps its generation.
void Client::downloadResync()
{
    if (!currentChallenge_) {
        logger_log(3, "Tried to download resync, but no loaded challenge.");
        finishResync(kResyncFailed, "no challenge is loaded");
        return;
    }
    // Id and step, as in "abc,17"; downloadResyncResponse splits it to check the step and to name
    // the file.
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

// Sorts the reply in stages: a failed transfer is tried again, a short JSON answer is acted on,
// and the rest must look like a state and is saved. Each way out either plans a retry or calls
// finishResync, except when no request is open.
void Client::downloadResyncResponse(
    int64_t code, const std::string& tag, const char* data, uint64_t size, const std::string& errorText)
{
    // Both must be unset, because a request may have been made without a callback and is then
    // known by its step alone.
    if (!resyncCallback_ && resyncStepIndex_ == -1)
        return;
    if (!currentChallenge_) {
        logger_log(3, "Downloaded a resync but there was no loaded challenge");
        finishResync(kResyncFailed, "no challenge is loaded");
        return;
    }
    // Leaves step and callback in place, so the caller goes on waiting. The generation is compared
    // when the timer fires, in case a newer request has taken over.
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
        // A raw reply brings no result code, so 0 is passed; an empty body with status 200 is then
        // reported by its error text or as a malformed reply.
        retriedCallFailed(RetriedCall::ResyncDownload, code, 0, errorText);
        scheduleRetry();
        return;
    }
    // Any reply with a body ends the run of failures, so a server that keeps answering "not yet"
    // is not reported as failing.
    retriedCallAnswered(RetriedCall::ResyncDownload);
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
    // Short replies may be a JSON answer instead of a state. A small state is no JSON object, so
    // result becomes -1 and the code goes on to the state check below.
    if (size < 4096) {
        rapidjson::Document reply;
        reply.Parse(data, static_cast<size_t>(size));
        const int32_t result
            = !reply.HasParseError() && reply.IsObject() ? clientInt(reply, "result", -1) : -1;
        // Results outside this range fall through too. Such JSON then fails clientLooksLikeState:
        // a text starting with {"re reads as a length of about 1.7 billion, far above the limit.
        if (result >= 0 && result <= static_cast<int32_t>(ResultCode::SuggestDifferentStepIndex)) {
            if (result == static_cast<int32_t>(ResultCode::SuggestDifferentStepIndex)) {
                const int32_t suggested = clientInt(reply, "suggestedStepIndex", -1);
                // A caller that follows the suggestion would ask for the same step again without
                // end, so this ends as a failure.
                if (suggested == resyncStepIndex_) {
                    logger_log(3,
                        "Suggested different step index is not different to requested one (both %i)",
                        suggested);
                    finishResync(kResyncFailed, "the server suggested the step asked for");
                    return;
                }
                logger_log(2,
                    "Will not be able to get requested resync state, but a different one has been suggested");
                // Here the text handed to the callback is a step number and not a file name: asked
                // for 20 and offered 18, the caller gets "18" and has to make a new request
                // itself.
                finishResync(result, std::to_string(suggested));
            } else if (result == static_cast<int32_t>(ResultCode::AwaitingResyncState)) {
                logger_log(2, "Do not yet have resync state");
                // The request stays open, and the same step is asked for again after
                // kTransferRetryFrames.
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
    // Named after the id in the tag and the step asked for, for example resync-abc-17.bin.
    const std::string fileName = "resync-" + parts[0] + "-" + std::to_string(resyncStepIndex_) + ".bin";
    if (!t2d::utils::checkPlainFileName("Download-resync", fileName)
        || !t2d::utils::writeFileAtomically(
            core::getSavedGamePath(fileName), data, static_cast<size_t>(size))) {
        finishResync(kResyncFailed, "the state could not be saved");
        return;
    }
    logger_log(2, "Saved the downloaded resync, step index %i", resyncStepIndex_);
    // On success the text is the name of the saved file. This comes last because finishResync sets
    // resyncStepIndex_ to -1, and the lines above still use it.
    finishResync(static_cast<int32_t>(ResultCode::OK), fileName);
}

// Ends all game traffic at a log-out: queues and timers are emptied, and the raised generations
// disarm callbacks of requests that are still under way.
void Client::dropGameTraffic()
{
    // Batch retries, turn replies and state downloads compare their captured value with this one
    // and then neither resend nor load anything.
    ++sessionGeneration_;
    failuresInARow_.fill(0);
    outgoingSteps_.clear();
    // A late reply to a dropped batch finds no entry here and is ignored.
    pendingBatches_.clear();
    batchInFlight_ = false;
    cancelTimer(pacingTimer_);
    deferredTurn_.reset();
    cancelTimer(turnRetryTimer_);
    cancelTimer(resyncUploadTimer_);
    // Raised before the caller is told, so a download still under way cannot answer a request that
    // has ended.
    ++resyncGeneration_;
    if (resyncCallback_)
        finishResync(kResyncFailed, "logged out");
    // Needed for a request made without a callback, for which finishResync is not called above;
    // its step and retry timer would otherwise remain.
    resyncStepIndex_ = -1;
    cancelTimer(resyncDownloadTimer_);
}

} // namespace net
