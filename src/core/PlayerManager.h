// Who plays each side of the loaded game, as the rules, the state writer, the
// drawing and the interface ask it: the local player, the computer and network
// sides, each side's possible orders. core::SidePlayers (net/) implements it and
// the composition root, which fills it on every load, holds it; what a computer
// player must offer it is declared here, so the computer opponent builds on it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace orders
{
class PossibleOrders;
}
namespace staticmodel
{
class World;
}

namespace core
{

class PlayerManager
{
public:
    static constexpr uint32_t kNoLocalPlayer = 0xFFFFFFFFu;

    // What the player manager asks of a computer player; the computer opponent
    // supplies them through its factory.
    class AIPlayer
    {
    public:
        virtual ~AIPlayer() = default;
        // Everything of the new game is in place: subscribe and start playing.
        virtual void scenarioLoaded() = 0;
        // What the player carries between its decisions, as one line a saved game
        // keeps; empty when it carries nothing.
        virtual std::string writeState() const { return {}; }
        // Takes up that line before scenarioLoaded, so the player goes on where the
        // saved game stood; a line it cannot read is passed over.
        virtual void readState(const std::string& text) { (void)text; }
    };
    // Makes the computer player of a side; null is allowed (nothing plays it).
    using AIPlayerFactory = std::function<std::unique_ptr<AIPlayer>(uint32_t side)>;

    virtual ~PlayerManager() = default;

    // The side of the local human player; all ones when there is none (every
    // side a computer's, or no side logged in). Among several candidates the
    // last one met in ascending side order, the highest side id.
    virtual uint32_t getLocalPlayerId() const = 0;
    virtual bool hasPlayer(uint32_t side) const = 0;
    // The side's possible orders; null when the side has no player.
    virtual orders::PossibleOrders* getPlayer(uint32_t side) const = 0;
    // The local player's possible orders; null when there is none.
    orders::PossibleOrders* getLocalPlayer() const { return getPlayer(getLocalPlayerId()); }
    // Computer sides named by the loaded game; the AI-test players do not count.
    virtual bool isAIPlayer(uint32_t side) const = 0;
    virtual bool isTestAIPlayer(uint32_t side) const = 0;
    // Empty when the side is not played over the network.
    virtual std::string getPlayerUserName(uint32_t side) const = 0;
    // Played over the network by someone other than the logged-in user.
    virtual bool isRemotePlayer(uint32_t side) const = 0;
    virtual bool isNetworkGame() const = 0;
    virtual const std::string& getNetInstanceID() const = 0;
    virtual const staticmodel::World* getWorld() const = 0;
    // Every computer player's line by side, for a saved game; sides with none are left out.
    virtual std::map<uint32_t, std::string> getAIStates() const = 0;
    // The developer mode in which the computer plays the local sides too.
    virtual bool isAITestMode() const = 0;
};

} // namespace core
