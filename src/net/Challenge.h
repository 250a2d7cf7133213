// One multiplayer game as the game server knows it: who plays which slot of which scenario,
// its stage, whose turn it is, and which saved states the server holds. Read from one
// challenge object of a server reply; the challenge cache keeps one record per id, refreshed
// in place, and the client, the session and the windows share it. The state readers ask it
// whether a game ended or a side resigned while the state was away.
//
// Two kinds of index: a slot is a position 0 .. sideCount-1 of the challenge (the server's
// side indexes are slots); a side is the scenario's own side number. Slot k plays the k-th
// smallest side of the scenario that has a side code.
#pragma once

#include "net/ServerChallengeStage.h"
#include "t2d/utils/VersionNumber.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ForceBuilderChallenge;
namespace armies
{
class ArmySpecList;
}

namespace net
{

class ChallengeScenarios;

class Challenge
{
public:
    struct Participant {
        // Empty while the slot is open.
        std::string userName;
        // The scenario side of this slot, from the scenario (not from the server).
        uint32_t side = 0;
        bool resigned = false;
    };

    // More slots than any scenario has sides; a larger count is refused before anything is sized.
    static constexpr int32_t kMaxSideCount = 16;
    // Ids name files and addresses: 1 to this many letters, digits, "-" and "_".
    static constexpr size_t kMaxIdLength = 64;

    Challenge();
    ~Challenge();
    Challenge(const Challenge&) = delete;
    // Copies every field but the force-builder settings, which stay the target's: a refresh
    // from a list keeps the settings fetched separately.
    Challenge& operator=(const Challenge& other);

    // Fills the record from one challenge object of the server; false (logged) when the
    // object is unusable. Fields are filled one by one even when the read then fails, so
    // callers read into a scratch record.
    bool read(const rapidjson::Value& value, const ChallengeScenarios& scenarios);

    // The user name of the participant in the challenger, phasing or winner slot; empty when
    // the slot is out of range.
    std::string getChallengerUserName() const;
    std::string getPhasingUserName() const;
    std::string getWinnerUserName() const;
    // The side of the participant in the challenger or phasing slot; -1 when out of range.
    int32_t getChallengerSide() const;
    int32_t getPhasingSide() const;
    // The user name of the first participant playing the side; empty when none does.
    std::string getUserNameForSide(uint32_t side) const;
    // The last non-empty user name, in slot order, that differs from the given one.
    std::string getOpponentUserName(const std::string& userName) const;
    // The side of the first participant whose user name differs; -1 when none.
    int32_t getOpponentSideIndex(const std::string& userName) const;
    // Appends every participant's side in slot order.
    void getSideIndices(std::vector<uint32_t>& out) const;
    // The first slot of the user; -1 when none.
    int32_t getParticipantIndex(const std::string& userName) const;
    // The first slot playing the side; -1 when none.
    int32_t getParticipantIndexForSide(uint32_t side) const;
    // The resigned flag of the first participant playing the side; false when none does.
    bool hasResigned(uint32_t side) const;

    // A different version replaces the held one and forgets the old game state, which
    // belongs to the old version; the same version changes nothing.
    void setVersion(const t2d::utils::VersionNumber& version);
    // Reads the server's force-builder settings of this challenge. Settings held already are
    // read in place (a failed read leaves them partly read); new ones are kept only when read.
    bool readForceBuilderChallenge(const rapidjson::Value& value, armies::ArmySpecList& specs);

    const std::string& id() const { return id_; }
    const std::string& scenarioPath() const { return scenarioPath_; }
    ServerChallengeStage stage() const { return stage_; }
    int32_t getChallengerSideIndex() const { return challengerSideIndex_; }
    int32_t getPhasingSideIndex() const { return phasingSideIndex_; }
    int32_t getSideCount() const { return sideCount_; }
    int32_t turnNumber() const { return turnNumber_; }
    int32_t getWinnerSideIndex() const { return winnerSideIndex_; }
    bool isDraw() const { return draw_; }
    // Seconds since 1970-01-01 UTC.
    int64_t getLastUpdate() const { return lastUpdate_; }
    bool hasOldGameState() const { return hasOldGameState_; }
    int32_t getOldGameStateStepIndex() const { return oldGameStateStepIndex_; }
    bool hasGameState() const { return hasGameState_; }
    int32_t getGameStateStepIndex() const { return gameStateStepIndex_; }
    // Null until read.
    const t2d::utils::VersionNumber* version() const { return version_ ? &*version_ : nullptr; }
    bool isForceBuilderChallenge() const { return isForceBuilderChallenge_; }
    // Null until read by readForceBuilderChallenge.
    const ForceBuilderChallenge* forceBuilderChallenge() const { return forceBuilderChallenge_.get(); }
    // One per slot, in slot order.
    const std::vector<Participant>& participants() const { return participants_; }

    // For a record made by hand (tests, offline tools); a server record comes through read.
    void setId(std::string id) { id_ = std::move(id); }
    void setStage(ServerChallengeStage stage) { stage_ = stage; }
    void setParticipants(std::vector<Participant> participants) { participants_ = std::move(participants); }

private:
    const Participant* participantInSlot(int32_t slot) const;

    std::string id_;
    std::string scenarioPath_;
    int32_t challengerSideIndex_ = 0;
    int32_t phasingSideIndex_ = 0;
    int32_t sideCount_ = 0;
    ServerChallengeStage stage_ = ServerChallengeStage::Pregame;
    int32_t turnNumber_ = 0;
    int32_t winnerSideIndex_ = -1;
    bool draw_ = false;
    int64_t lastUpdate_ = 0;
    bool hasOldGameState_ = false;
    int32_t oldGameStateStepIndex_ = -1;
    bool hasGameState_ = false;
    int32_t gameStateStepIndex_ = -1;
    std::vector<Participant> participants_;
    std::optional<t2d::utils::VersionNumber> version_;
    bool isForceBuilderChallenge_ = false;
    std::unique_ptr<ForceBuilderChallenge> forceBuilderChallenge_;
};

} // namespace net
