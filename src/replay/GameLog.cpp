#include "replay/GameLog.h"

#include <ctime>

namespace replay
{

void GameLog::setup(scripting::EventManager&, const scripting::EventTypeTable& eventTypes)
{
    eventTypes_ = &eventTypes;
}

void GameLog::scenarioLoaded(const staticmodel::World&, const std::string& scenarioName)
{
    scenarioName_ = scenarioName;
    finished_ = false;
    randomValues_.clear();
}

void GameLog::logTurnSent(int phasingIndex, int turn, int winnerIndex, bool draw, int stepIndex,
    const std::vector<float>& scores, const std::vector<bool>& resigned)
{
    turnsSent_.push_back({ phasingIndex, turn, winnerIndex, draw, stepIndex, scores, resigned });
}

namespace
{

// The wall-clock time of an entry, local time to the second.
std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

} // namespace

void GameLog::logTriggerEndedGame(const std::string& triggerName)
{
    Entry entry;
    entry.eventType = "TriggerEndedGame";
    entry.dateTime = now();
    entry.triggerName = triggerName;
    entries_.push_back(std::move(entry));
}

void GameLog::logObjectiveStateChange(
    uint32_t objective, std::optional<uint32_t> side, const std::string& text, const std::string& newState)
{
    Entry entry;
    entry.eventType = "ObjectiveStateChange";
    entry.dateTime = now();
    entry.objectiveId = objective;
    entry.objectiveSide = side;
    entry.objectiveText = text;
    entry.newState = newState;
    entries_.push_back(std::move(entry));
}

bool GameLog::finish()
{
    finished_ = true;
    return true;
}

} // namespace replay
