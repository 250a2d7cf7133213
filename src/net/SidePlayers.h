// Who plays each side of the loaded game: one set of possible orders per side,
// a computer player per computer side, the network user name of each side of a
// network game and the game's network instance id; and which side is the
// local player. The game session fills it on every full load and empties it on
// unload; everyone else asks it through core::PlayerManager, which it implements.
// Sides are kept by ascending id, so that every answer and the order in which
// computer players start is the same on every machine.
#pragma once

#include "core/PlayerManager.h"
#include "orders/PossibleOrders.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace net
{
class Client;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}

namespace core
{

class SidePlayers : public PlayerManager
{
public:
    // Registers "toggleAITest" and "toggleAITestCasual". Every side's possible
    // orders are made over the collaborators given.
    SidePlayers(state::EntityManager& entities, scripting::CommandManager& commands, net::Client& client,
        const orders::PossibleOrders::Collaborators& orderCollaborators);
    ~SidePlayers() override;
    SidePlayers(const SidePlayers&) = delete;
    SidePlayers& operator=(const SidePlayers&) = delete;

    // The computer opponent's factory; until it is set, computer sides are
    // still recorded, with nobody playing them. The side's possible orders
    // (getPlayer) exist when the factory is called.
    void setAIPlayerFactory(AIPlayerFactory factory) { aiPlayerFactory_ = std::move(factory); }

    // A full load completed: a player for every side entity, the computer
    // sides (side -> difficulty, which the side's component holds anyway), the
    // network sides (side -> user name) and the network instance id.
    void scenarioLoaded(const staticmodel::World* world, const std::map<uint32_t, uint32_t>& aiSides,
        const std::map<uint32_t, std::string>& netSides, std::string netInstanceID);
    // The computer players' lines (writeState) of the game to be loaded next, by
    // side; scenarioLoaded hands each to its side's new player and forgets them.
    void setSavedAIStates(std::map<uint32_t, std::string> states) { savedAIStates_ = std::move(states); }
    // Every computer player's line by side, for a saved game; sides with none are left out.
    std::map<uint32_t, std::string> getAIStates() const override;
    // The same over the world the entity store holds.
    void setPlayers(const std::map<uint32_t, uint32_t>& aiSides,
        const std::map<uint32_t, std::string>& netSides, std::string netInstanceID);
    // Forgets every player when a game is closed; the instance id stays until
    // the next load.
    void clear();

    // The side of the local human player; all ones when there is none (every
    // side a computer's, or no side logged in). Among several candidates the
    // last one met in ascending side order, the highest side id.
    uint32_t getLocalPlayerId() const override;
    // Fixes the local player, for a tool or test that views the game as one
    // side; clear forgets it.
    void setLocalPlayerId(uint32_t side) { fixedLocalPlayer_ = side; }

    bool hasPlayer(uint32_t side) const override { return players_.count(side) != 0; }
    // The side's possible orders; null when the side has no player.
    orders::PossibleOrders* getPlayer(uint32_t side) const override;
    // Computer sides named by the loaded game; the AI-test players do not count.
    bool isAIPlayer(uint32_t side) const override { return aiPlayers_.count(side) != 0; }
    bool isTestAIPlayer(uint32_t side) const override { return testAIPlayers_.count(side) != 0; }
    // Empty when the side is not played over the network.
    std::string getPlayerUserName(uint32_t side) const override;
    // Played over the network by someone other than the logged-in user.
    bool isRemotePlayer(uint32_t side) const override;
    bool isNetworkGame() const override { return !netUserNames_.empty(); }
    const std::string& getNetInstanceID() const override { return netInstanceID_; }
    const staticmodel::World* getWorld() const override { return world_; }

    // The developer mode in which the computer plays the local sides too:
    // flips it, and with a game loaded adds or removes those players.
    void toggleAITest(uint32_t difficulty);
    bool isAITestMode() const override { return aiTestMode_; }
    // A computer player for every side that is not remote and has none; the
    // local side (every side of a network game) takes the test difficulty.
    void createTestAIPlayers();

private:
    state::EntityManager& entities_;
    scripting::CommandManager& commands_;
    net::Client& client_;
    orders::PossibleOrders::Collaborators orderCollaborators_;
    AIPlayerFactory aiPlayerFactory_;

    // Owned here; the computer players bound to them go first.
    std::map<uint32_t, std::unique_ptr<orders::PossibleOrders>> players_;
    std::map<uint32_t, std::unique_ptr<AIPlayer>> aiPlayers_;
    std::map<uint32_t, std::unique_ptr<AIPlayer>> testAIPlayers_;
    std::map<uint32_t, std::string> netUserNames_;
    std::map<uint32_t, std::string> savedAIStates_;
    bool aiTestMode_ = false;
    uint32_t aiTestDifficulty_ = 2;
    const staticmodel::World* world_ = nullptr;
    std::string netInstanceID_;
    uint32_t fixedLocalPlayer_ = kNoLocalPlayer;
};

} // namespace core
