// Network challenges for the replay of remote turns, made as the server lists them, and
// the replay mode a test wants: a network game that has not caught up (1), or none (0).
#pragma once

#include "app/SimulationObjects.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace testsupport
{

// The challenge "challenge-7" of crossroads with alice on side 0 and bob on side 1; extra
// holds more members (",\"gameStateStepIndex\":12").
inline std::shared_ptr<net::Challenge> crossroadsChallenge(
    const app::SimulationObjects& sim, const std::string& extra = "")
{
    auto challenge = std::make_shared<net::Challenge>();
    rapidjson::Document value;
    value.Parse((R"({"id":"challenge-7","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,)"
                 R"("stage":1,"challengerSideIndex":0,"phasingSideIndex":0,)"
                 R"("participants":[{"sideIndex":0,"userName":"alice"},{"sideIndex":1,"userName":"bob"}])"
        + extra + "}")
                    .c_str());
    EXPECT_TRUE(challenge->read(value, sim.challengeCache.getScenarios())) << extra;
    return challenge;
}

// Replay mode 1 (an open challenge, not caught up) or 0 (no challenge).
inline void setReplaying(app::SimulationObjects& sim, bool replaying)
{
    sim.client.setCurrentChallenge(replaying ? crossroadsChallenge(sim) : nullptr);
    sim.replaySystem.setCaughtUp(false);
    ASSERT_EQ(sim.replaySystem.getReplayMode(), replaying ? 1 : 0);
}

} // namespace testsupport
