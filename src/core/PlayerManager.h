// The players of the running game: which sides the computer plays, which are
// played over the network and under which user name, and the network game's
// identity. Until the game loop is built it keeps only what a loaded state
// hands it and what the state writer asks back.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace core
{

class PlayerManager
{
public:
    static constexpr uint32_t kNoLocalPlayer = 0xFFFFFFFFu;

    PlayerManager() = default;
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    // The side lists of a loaded state: side -> AI difficulty, side -> user name.
    void setPlayers(std::map<uint32_t, uint32_t> aiSides, std::map<uint32_t, std::string> netSides,
        std::string netInstanceID);
    // Forgets every player when a game is closed.
    void clear();

    bool isAIPlayer(uint32_t side) const { return aiSides_.count(side) != 0; }
    // Empty when the side is not played over the network.
    std::string getPlayerUserName(uint32_t side) const;
    const std::string& getNetInstanceID() const { return netInstanceID_; }

    // The side of the local human player; all ones when there is none (a game
    // watched, or computer against computer). The game loop sets it when it
    // hands a side to the local player; clear forgets it.
    uint32_t getLocalPlayerId() const { return localPlayerId_; }
    void setLocalPlayerId(uint32_t side) { localPlayerId_ = side; }

private:
    std::map<uint32_t, uint32_t> aiSides_;
    std::map<uint32_t, std::string> netSides_;
    std::string netInstanceID_;
    uint32_t localPlayerId_ = kNoLocalPlayer;
};

} // namespace core
