/*
 * Turns one JSON object of a server reply into a checked multiplayer game record and answers
 * questions about its players, sides and state. The read goes in stages: identity first, then the
 * plain fields, then the participant list sized by the side count, and last the scenario's own
 * sides laid over the slots. Later queries go from a slot to its participant, or search the
 * participants for a name or side, and rely on the order that read set up. Version changes and
 * force-builder settings arrive afterwards, through separate calls on a record already filled.
 */
#include "net/Challenge.h"

#include "armies/ForceBuilderChallenge.h"
#include "core/LaunchOptionsParser.h"
#include "net/ChallengeScenarios.h"
#include "t2d/utils/DateUtils.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

#include <set>

namespace net
{

namespace
{

// Needs a JSON object, since FindMember may not be called on any other kind of value. A missing
// key, a string, or a number such as 2.0 that isn't stored as a 32-bit integer gives the fallback.
int32_t challengeInt(const rapidjson::Value& value, const char* key, int32_t fallback)
{
    const auto member = value.FindMember(key);
    return member != value.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : fallback;
}

std::string challengeString(const rapidjson::Value& value, const char* key)
{
    const auto member = value.FindMember(key);
    // The length is passed along so that a string with a zero character inside is kept whole.
    return member != value.MemberEnd() && member->value.IsString()
        ? std::string(member->value.GetString(), member->value.GetStringLength())
        : std::string();
}

} // namespace

Challenge::Challenge() = default;
// Defaulted here and not in the header, because destroying the held force-builder settings needs
// their full type, which the header only declares.
Challenge::~Challenge() = default;

// The fields are listed by hand because the uniquely owned force-builder settings rule out a
// default copy. A new field must be added here too, or a refreshed cache record keeps its old
// value.
Challenge& Challenge::operator=(const Challenge& other)
{
    if (this == &other)
        return *this;
    id_ = other.id_;
    scenarioPath_ = other.scenarioPath_;
    challengerSideIndex_ = other.challengerSideIndex_;
    phasingSideIndex_ = other.phasingSideIndex_;
    sideCount_ = other.sideCount_;
    stage_ = other.stage_;
    turnNumber_ = other.turnNumber_;
    winnerSideIndex_ = other.winnerSideIndex_;
    draw_ = other.draw_;
    lastUpdate_ = other.lastUpdate_;
    hasOldGameState_ = other.hasOldGameState_;
    oldGameStateStepIndex_ = other.oldGameStateStepIndex_;
    hasGameState_ = other.hasGameState_;
    gameStateStepIndex_ = other.gameStateStepIndex_;
    participants_ = other.participants_;
    version_ = other.version_;
    isForceBuilderChallenge_ = other.isForceBuilderChallenge_;
    return *this;
}

bool Challenge::read(const rapidjson::Value& value, const ChallengeScenarios& scenarios)
{
    if (!value.IsObject())
        return false;
    id_ = challengeString(value, "id");
    scenarioPath_ = challengeString(value, "scenarioPath");
    // The id becomes part of file names and addresses, and the scenario path is opened below
    // "data/": both must be harmless before anything else is looked at.
    if (id_.size() > kMaxIdLength || !core::LaunchOptionsParser::isValidChallengeId(id_)
        || !scenarios.isKnownScenario(scenarioPath_)) {
        logger_log(3, "Challenge '%s' refused: unsafe id or unknown scenario", id_.c_str());
        return false;
    }
    challengerSideIndex_ = challengeInt(value, "challengerSideIndex", 0);
    phasingSideIndex_ = challengeInt(value, "phasingSideIndex", 0);
    sideCount_ = challengeInt(value, "sideCount", 0);
    stage_ = static_cast<ServerChallengeStage>(challengeInt(value, "stage", 0));
    const std::string lastUpdate = challengeString(value, "lastUpdate");
    turnNumber_ = challengeInt(value, "turnNumber", 0);
    // -1 stands for no winner. Unlike the challenger and phasing slots, this one isn't
    // range-checked below; getWinnerUserName returns an empty name for a slot that doesn't exist.
    winnerSideIndex_ = challengeInt(value, "winnerSideIndex", -1);
    const auto draw = value.FindMember("draw");
    draw_ = draw != value.MemberEnd() && draw->value.IsBool() && draw->value.GetBool();
    lastUpdate_ = t2d::utils::parseIsoDateTime(lastUpdate);
    // Only the presence of a state is kept, not its id: an absent id reads as -1 and counts as no
    // state.
    hasOldGameState_ = challengeInt(value, "oldGameStateId", -1) != -1;
    oldGameStateStepIndex_ = challengeInt(value, "oldGameStateStepIndex", -1);
    hasGameState_ = challengeInt(value, "gameStateId", -1) != -1;
    gameStateStepIndex_ = challengeInt(value, "gameStateStepIndex", -1);
    version_.emplace(challengeString(value, "version"));
    const auto forceBuilder = value.FindMember("forceBuilderChallenge");
    // This is only a flag that the game uses the force builder. The settings themselves come
    // through readForceBuilderChallenge.
    isForceBuilderChallenge_ = forceBuilder != value.MemberEnd() && !forceBuilder->value.IsNull();

    // The count sizes the participant list: a huge one is refused before anything is allocated.
    if (sideCount_ < 0 || sideCount_ > kMaxSideCount) {
        logger_log(3, "Participant count/side count mismatch");
        return false;
    }
    // Starts from blank participants, so nothing of an earlier read survives in a slot.
    participants_.assign(static_cast<size_t>(sideCount_), Participant());

    // Collects the distinct slots the server named, to prove below that none was left out.
    std::set<int32_t> named;
    const auto list = value.FindMember("participants");
    if (list != value.MemberEnd() && list->value.IsArray()) {
        for (const rapidjson::Value& element : list->value.GetArray()) {
            if (!element.IsObject())
                continue;
            // An element without a side index counts as slot 0.
            const int32_t slot = challengeInt(element, "sideIndex", 0);
            if (slot < 0 || slot >= sideCount_) {
                logger_log(3, "Participant with invalid side index");
                return false;
            }
            named.insert(slot);
            Participant& participant = participants_[static_cast<size_t>(slot)];
            participant.userName = challengeString(element, "userName");
            const auto resigned = element.FindMember("resigned");
            participant.resigned = resigned != element.MemberEnd() && resigned->value.IsTrue();
        }
    }
    // Every slot must be named at least once, open ones included. With a side count of 2, elements
    // for slots 0 and 0 leave one distinct slot, and 1 < 2 refuses the challenge; a list naming
    // slot 0 alone fails the same way.
    if (named.size() < static_cast<size_t>(sideCount_)) {
        logger_log(3, "Participants had duplicate side indexes");
        return false;
    }

    const std::vector<uint32_t>& sides = scenarios.getSides(scenarioPath_);
    // Equal sizes keep the loop below inside the participant list. Scenario sides 1 and 3, for
    // example, give slot 0 side 1 and slot 1 side 3.
    if (sides.size() != static_cast<size_t>(sideCount_)) {
        logger_log(3, "Side entity count/side count mismatch");
        return false;
    }
    for (size_t slot = 0; slot < sides.size(); ++slot)
        participants_[slot].side = sides[slot];

    // A side count of 0 can't get past this check, as no index is below it, so a record that was
    // read successfully has at least one participant.
    if (challengerSideIndex_ < 0 || challengerSideIndex_ >= sideCount_) {
        logger_log(3, "Challenger side index out of range");
        return false;
    }
    if (phasingSideIndex_ < 0 || phasingSideIndex_ >= sideCount_) {
        logger_log(3, "Phasing side index out of range");
        return false;
    }
    return true;
}

// The negative test comes before the cast, which would turn -1 into a huge index. The pointer
// leads into the participant list and is good only until that list is next replaced.
const Challenge::Participant* Challenge::participantInSlot(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= participants_.size())
        return nullptr;
    return &participants_[static_cast<size_t>(slot)];
}

std::string Challenge::getChallengerUserName() const
{
    const Participant* participant = participantInSlot(challengerSideIndex_);
    return participant ? participant->userName : std::string();
}

std::string Challenge::getPhasingUserName() const
{
    const Participant* participant = participantInSlot(phasingSideIndex_);
    return participant ? participant->userName : std::string();
}

std::string Challenge::getWinnerUserName() const
{
    const Participant* participant = participantInSlot(winnerSideIndex_);
    return participant ? participant->userName : std::string();
}

int32_t Challenge::getChallengerSide() const
{
    const Participant* participant = participantInSlot(challengerSideIndex_);
    return participant ? static_cast<int32_t>(participant->side) : -1;
}

int32_t Challenge::getPhasingSide() const
{
    const Participant* participant = participantInSlot(phasingSideIndex_);
    return participant ? static_cast<int32_t>(participant->side) : -1;
}

// An empty result has two meanings: the side's slot is open, or no slot plays the side.
std::string Challenge::getUserNameForSide(uint32_t side) const
{
    for (const Participant& participant : participants_)
        if (participant.side == side)
            return participant.userName;
    return {};
}

std::string Challenge::getOpponentUserName(const std::string& userName) const
{
    std::string opponent;
    for (const Participant& participant : participants_)
        if (!participant.userName.empty() && participant.userName != userName)
            opponent = participant.userName;
    return opponent;
}

// Open slots count here, as their empty name differs from the user's, while getOpponentUserName
// passes over them. While the other slot of a two-player game is open, this gives its side and
// that one gives an empty name.
int32_t Challenge::getOpponentSideIndex(const std::string& userName) const
{
    for (const Participant& participant : participants_)
        if (participant.userName != userName)
            return static_cast<int32_t>(participant.side);
    return -1;
}

void Challenge::getSideIndices(std::vector<uint32_t>& out) const
{
    for (const Participant& participant : participants_)
        out.push_back(participant.side);
}

// An empty user name finds the first open slot.
int32_t Challenge::getParticipantIndex(const std::string& userName) const
{
    for (size_t i = 0; i < participants_.size(); ++i)
        if (participants_[i].userName == userName)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t Challenge::getParticipantIndexForSide(uint32_t side) const
{
    for (size_t i = 0; i < participants_.size(); ++i)
        if (participants_[i].side == side)
            return static_cast<int32_t>(i);
    return -1;
}

bool Challenge::hasResigned(uint32_t side) const
{
    for (const Participant& participant : participants_)
        if (participant.side == side)
            return participant.resigned;
    return false;
}

// A record without a version counts as different from any given one. Only the old state's flag is
// cleared and its step index keeps its number, so ask hasOldGameState before using the index.
void Challenge::setVersion(const t2d::utils::VersionNumber& version)
{
    if (version_ && *version_ == version)
        return;
    version_ = version;
    hasOldGameState_ = false;
}

bool Challenge::readForceBuilderChallenge(const rapidjson::Value& value, armies::ArmySpecList& specs)
{
    // Reading into the existing object keeps pointers handed out by forceBuilderChallenge() valid
    // across a refresh.
    if (forceBuilderChallenge_)
        return forceBuilderChallenge_->read(value, specs);
    return ForceBuilderChallenge::refresh(forceBuilderChallenge_, value, specs);
}

} // namespace net
