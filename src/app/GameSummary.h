// What one game came to, in a line a person can read: the orders each side gave by
// kind, in how many of its turns it gave some unit an order while it could, its
// losses, who holds each control point and how often one changed hands, and the
// result. The headless run prints it after the result line; the sample games' test
// reads its counts. The counts are this run's own, from the game's start (or from
// this object's making), unless keepInSavedGames() puts them into every state written
// ("summary"): a network game's devices then count alike, whatever state one of them
// loads from the other.
#pragma once

#include "simtypes/OrderType.h"

#include <cstdint>
#include <map>
#include <string>

namespace components
{
class TurnCounterComponent;
}

namespace orders
{
class Order;
}

namespace state
{
class EntityManager;
}

namespace app
{

class SimulationObjects;

class GameSummary
{
public:
    struct SideCounts {
        // Every order the side gave, by kind.
        std::map<orders::OrderType, int> orders;
        // Turns in which the side gave a unit an order, and turns in which it
        // could: it gave one, or it ended the turn while a unit with action
        // points could still move or fire.
        int turnsActed = 0;
        int turnsAble = 0;
    };

    // Listens to the order dispatcher and the game's events until destroyed.
    explicit GameSummary(SimulationObjects& sim);
    ~GameSummary();
    GameSummary(const GameSummary&) = delete;
    GameSummary& operator=(const GameSummary&) = delete;

    // By side number, ascending; a side that gave no order has no entry.
    const std::map<uint32_t, SideCounts>& getSides() const { return sides_; }
    int getCaptureCount() const { return captures_; }

    // Writes the counts into every state the game writes and takes them from every state
    // loaded that has them; a state without them leaves the counts as they are.
    void keepInSavedGames();
    // The counts as a state keeps them: "1 <last counted step> <captures> <turn open 0/1>
    // <turn side> <turn's unit orders> <sides>" and for each side "<side> <acted> <able>
    // <kinds>" and "<order type number> <count>" per kind.
    std::string writeState() const;
    // False, the counts untouched, for a text that writeState did not write.
    bool readState(const std::string& text);

    // "summary: side <n> <code> orders <kind> <count>... acted <a>/<b> losses <l>; ...;
    // points <id> <holder>...; captures <c>; <result>", sides, kinds and points in
    // ascending order, the result as the result line words it ("unfinished turns <gt>"
    // while the game is not over). Empty without a loaded game.
    std::string line() const;
    // "winner <side> <code> turns <gt>" or "draw turns <gt>"; empty without a turn counter.
    static std::string resultText(const SimulationObjects& sim);
    // The game's turn counter (the first, in id order), or null.
    static const components::TurnCounterComponent* turnCounter(const state::EntityManager& entities);

private:
    // Orders that end or give up a turn or phase rather than move or fight.
    static bool isUnitOrder(orders::OrderType type);
    // Whether the order being dispatched is counted: each step once.
    bool firstCount(bool replayed);
    // Takes the counts from a state loaded since the last look, when it has them.
    void followLoads();
    void onStartGame();
    void onStartTurn();
    // The phasing side's turn, while the game is being played.
    void openTurn();
    void onOrder(const orders::Order& order, uint32_t side);
    void closeTurn(bool couldStillAct);

    SimulationObjects& sim_;
    std::map<uint32_t, SideCounts> sides_;
    int captures_ = 0;
    // The turn being played: whose it is and how many unit orders it has had.
    bool turnOpen_ = false;
    uint32_t turnSide_ = 0;
    int turnUnitOrders_ = 0;
    // The turn counter's step index at the last order counted; -1 before the first.
    int64_t lastCountedStep_ = -1;
    bool kept_ = false;
    uint64_t loadsSeen_ = 0;
};

} // namespace app
