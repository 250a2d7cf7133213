// What the launcher asks of the game when a launcher names a scenario to start:
// to start it with the set-up it built. The session implements it; without one
// (a handler built alone) a local start fails with its reason.
#pragma once

#include "state/NewGameSetup.h"

#include <functional>
#include <string>

namespace net
{

class ScenarioStarter
{
public:
    // Called once with whether the start succeeded.
    using Completion = std::function<void(bool success)>;

    // Starts the scenario whose state lies at path; the campaign's uid is empty for a
    // scenario of no campaign.
    virtual void startGame(const std::string& path, const std::string& campaignUid,
        const state::NewGameSetup& setup, Completion completion)
        = 0;

protected:
    ScenarioStarter() = default;
    ScenarioStarter(const ScenarioStarter&) = default;
    ScenarioStarter& operator=(const ScenarioStarter&) = default;
    ~ScenarioStarter() = default;
};

} // namespace net
