// The after-action game log as the event manager sees it: built before the event manager, which hands
// it the event-type table once it is built. Until the game log file exists it keeps that table and
// records what the session tells it: the scenario loaded, the turns sent and the end of the run.
#pragma once

#include "replay/RandomValuesRecord.h"
#include "scripting/EventManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace staticmodel
{
class World;
}

namespace replay
{

class GameLog
{
public:
    GameLog() = default;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Called once, as the last step of the event manager's construction.
    void setup(scripting::EventManager& events, const scripting::EventTypeTable& eventTypes);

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
    void logRandomValues(const RandomValuesRecord& record) { randomValues_.push_back(record); }
    // The next ranged attack the log records is an overwatch attack; the mark
    // holds until the next order is written.
    void markOverwatchAttack() { overwatchMarked_ = true; }
    bool isOverwatchAttackMarked() const { return overwatchMarked_; }

    // One entry of the log's event list: its "eventType", its "dateTime" and the members
    // that type carries (the others stay empty).
    struct Entry {
        std::string eventType;
        std::string dateTime;
        std::string triggerName;
        uint32_t objectiveId = 0;
        std::optional<uint32_t> objectiveSide;
        std::string objectiveText;
        std::string newState;
    };
    // A trigger's command ended the game.
    void logTriggerEndedGame(const std::string& triggerName);
    // A script changed an objective's state; side is the objective's Allegiance when it has one,
    // newState the state's name.
    void logObjectiveStateChange(uint32_t objective, std::optional<uint32_t> side, const std::string& text,
        const std::string& newState);

    const std::string& getScenarioName() const { return scenarioName_; }
    const std::vector<TurnSent>& getTurnsSent() const { return turnsSent_; }
    bool isFinished() const { return finished_; }
    const std::vector<Entry>& getEntries() const { return entries_; }
    const std::vector<RandomValuesRecord>& getRandomValues() const { return randomValues_; }

private:
    const scripting::EventTypeTable* eventTypes_ = nullptr;
    std::string scenarioName_;
    std::vector<TurnSent> turnsSent_;
    std::vector<Entry> entries_;
    bool finished_ = false;
    std::vector<RandomValuesRecord> randomValues_;
    bool overwatchMarked_ = false;
};

} // namespace replay
