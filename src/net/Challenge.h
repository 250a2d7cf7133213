// One multiplayer game as the game server knows it: its id, stage and the
// player of each slot with the scenario side they play and whether they
// resigned. The state readers ask it whether a game ended or a side resigned
// while the state was away. Until the server client reads challenges from the
// server, records are filled through the setters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net
{

enum class ServerChallengeStage : int32_t { Pregame, Playing, Complete, COUNT };

class Challenge
{
public:
    struct Participant {
        std::string userName;
        // The scenario side of this slot.
        uint32_t side = 0;
        bool resigned = false;
    };

    const std::string& id() const { return id_; }
    ServerChallengeStage stage() const { return stage_; }
    // One per slot, in slot order.
    const std::vector<Participant>& participants() const { return participants_; }

    void setId(std::string id) { id_ = std::move(id); }
    void setStage(ServerChallengeStage stage) { stage_ = stage; }
    void setParticipants(std::vector<Participant> participants) { participants_ = std::move(participants); }

    // The resigned flag of the first participant playing the side; false when none does.
    bool hasResigned(uint32_t side) const;
    // The user name of the first participant playing the side; empty when none does.
    std::string getUserNameForSide(uint32_t side) const;
    // The slot of the first participant playing the side; -1 when none does.
    int getSideIndex(uint32_t side) const;

private:
    std::string id_;
    ServerChallengeStage stage_ = ServerChallengeStage::Pregame;
    std::vector<Participant> participants_;
};

} // namespace net
