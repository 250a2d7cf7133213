#include "replay/GameLog.h"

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

bool GameLog::finish()
{
    finished_ = true;
    return true;
}

} // namespace replay
