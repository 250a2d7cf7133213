// The after-action game log: built before the event manager, which hands it the event-type table
// once it is built. Until the game log file exists it keeps that table and records what the session
// tells it: the scenario loaded, the turns sent and the end of the run; and what the game tells it,
// through its writer and the order log: the orders dispatched and the fire-team attacks resolved.
#pragma once

#include "orders/OrderLog.h"
#include "replay/records/GameLogWriter.h"
#include "scripting/EventManager.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace armies
{
class ArmySpecChoice;
}
namespace staticmodel
{
class World;
}

namespace replay
{

class GameLog : public GameLogWriter, public orders::OrderLog
{
public:
    GameLog() = default;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Called once, as the last step of the event manager's construction.
    void setup(scripting::EventManager& events, const scripting::EventTypeTable& eventTypes) override;

    const scripting::EventTypeTable* getEventTypes() const { return eventTypes_; }

    // One turn of a network game handed to the server.
    struct TurnSent {
        int phasingIndex = 0;
        int turn = 0;
        int winnerIndex = -1;
        bool draw = false;
        int stepIndex = 0;
        std::vector<float> scores;
        std::vector<bool> resigned;
    };

    void scenarioLoaded(const staticmodel::World& world, const std::string& scenarioName);
    void logTurnSent(int phasingIndex, int turn, int winnerIndex, bool draw, int stepIndex,
        const std::vector<float>& scores, const std::vector<bool>& resigned);
    // Ends the log at exit. True when the run may end now; false while an upload of
    // the log runs, which runs "exit();" again when it ends. Without an upload
    // endpoint there is nothing to wait for.
    bool finish();
    // One series of dice rolls the rules made; kept, in order, until the log file exists.
    void logRandomValues(const RandomValuesRecord& record) override { keep(randomValues_, record); }
    // The next ranged attacks the log records are overwatch attacks; the mark
    // holds until the next order is logged.
    void setOverwatch() override { overwatch_ = true; }
    bool isOverwatch() const { return overwatch_; }
    // A dispatched order; remoteOrReplay: it came from another device or a
    // replay, whose events the log does not write again. Clears the overwatch mark.
    void logOrder(const orders::Order& order, uint32_t side, bool remoteOrReplay) override;
    // One attack the fire-team rules resolved, recorded before its dice are rolled.
    void logRangedAttack(const RangedAttackRecord& attack) override;

    // One entry of the log's event list: its "eventType" (or, for an order, its
    // "orderType"), its "dateTime" and the members that type carries (the others stay empty).
    struct Entry {
        static constexpr uint32_t kNone = 0xFFFFFFFFu;
        std::string eventType;
        std::string orderType;
        std::string dateTime;
        std::string triggerName;
        // Menus: the window that opened.
        std::string menuName;
        uint32_t objectiveId = 0;
        std::optional<uint32_t> objectiveSide;
        std::string objectiveText;
        std::string newState;
        // Orders: the side, the unit, its target or hex, the weapon, or else the order's description.
        uint32_t orderSide = kNone;
        uint32_t entityId = kNone;
        uint32_t targetEntityId = kNone;
        int32_t targetHexIndex = -1;
        std::string weapon;
        std::string orderDescription;
        // Ranged attacks: entityId attacks defenderId with weapon.
        uint32_t defenderId = kNone;
        float expectedNumberOfLosses = 0.0f;
        float probabilityAtLeastOneLoss = 0.0f;
        // Notifications: the text as the script gave it, and the side it went to.
        std::string text;
        uint32_t side = kNone;
        // Deployed forces: the force as JSON text ("spec", "maxPointsSize", "parts").
        std::string force;
    };
    // A notification every player saw; "clearLog" only clears the view and records nothing.
    void logNotificationToAllPlayers(const std::string& text);
    // A notification for one side.
    void logNotificationToPlayer(uint32_t side, const std::string& text);
    // A window opened (the player's way through the menus).
    void logOpenMenu(const std::string& windowName);
    // The army a side deployed: its specification, points limit and every group it took.
    void logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice);
    // A trigger's command ended the game.
    void logTriggerEndedGame(const std::string& triggerName) override;
    // A script changed an objective's state; side is the objective's Allegiance when it has one,
    // newState the state's name.
    void logObjectiveStateChange(uint32_t objective, std::optional<uint32_t> side, const std::string& text,
        const std::string& newState) override;

    const std::string& getScenarioName() const { return scenarioName_; }
    const std::vector<TurnSent>& getTurnsSent() const { return turnsSent_; }
    bool isFinished() const override { return finished_; }
    const std::vector<Entry>& getEntries() const { return entries_; }
    const std::vector<RandomValuesRecord>& getRandomValues() const { return randomValues_; }

    // Records kept in memory of each kind. Until the log file exists nothing takes
    // the records away, so a game that goes on for ever would grow without end: past
    // twice this many the older ones are dropped, the newest this many always stay.
    static constexpr size_t kKeptRecords = 1024;

private:
    template <typename Record> static void keep(std::vector<Record>& records, Record record)
    {
        if (records.size() >= 2 * kKeptRecords)
            records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kKeptRecords - 1));
        records.push_back(std::move(record));
    }

    const scripting::EventTypeTable* eventTypes_ = nullptr;
    std::string scenarioName_;
    std::vector<TurnSent> turnsSent_;
    std::vector<Entry> entries_;
    bool finished_ = false;
    std::vector<RandomValuesRecord> randomValues_;
    bool overwatch_ = false;
    bool remoteOrReplay_ = false;
};

} // namespace replay
