// What the objectives window and the score screen need of the game session at a game's end:
// the finished scenario's path and campaign, unloading it, and whether the program is about to
// exit. The session implements it; tests hand in a recording one.
#pragma once

#include <string>

namespace wincontrollers
{

class EndOfGameSession
{
public:
    virtual const std::string& getScenarioPath() const = 0;
    // The running game's campaign uid, and after an unload the unloaded game's until another
    // loads: the score screen opens after the game is gone. Empty for a scenario of no campaign.
    virtual const std::string& getFinishedCampaignUid() const = 0;
    // Drops the running scenario.
    virtual void unload() = 0;
    virtual bool isShuttingDown() const = 0;
    // True the first time it is asked while a game is loaded: a game has one battle report,
    // however often its objectives window is continued.
    virtual bool claimBattleReport() = 0;

protected:
    EndOfGameSession() = default;
    EndOfGameSession(const EndOfGameSession&) = default;
    EndOfGameSession& operator=(const EndOfGameSession&) = default;
    ~EndOfGameSession() = default;
};

} // namespace wincontrollers
