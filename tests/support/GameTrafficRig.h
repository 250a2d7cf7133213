// What the tests of a network game's traffic share (steps, polls, turn uploads, state downloads,
// resynchronisation): the loopback test server with two users in one crossroads challenge "c1",
// a server client logged in as ann with "c1" open, frames counted by hand on the sample's timer,
// the messages shown to the player, and crossroads states packed as the session saves them.
#pragma once

#include "core/SavedGamePaths.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "orders/EndTurnOrder.h"
#include "orders/OrderMessage.h"
#include "state/SavedGameContainer.h"
#include "support/HttpTestRig.h"
#include "support/JsonPatch.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "t2d/utils/logger.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport
{

// The sample mod's graph the clients of these tests are built over (its timer gives the frames).
inline SampleModFactories& gameTrafficSample()
{
    static SampleModFactories sample(binaryDir().string() + "/");
    return sample;
}

// A crossroads state as the session saves a network turn: the state document with the
// challenge's instance id and players, packed. stepTag goes into the document so that two
// states differ.
inline std::vector<uint8_t> crossroadsNetworkState(const std::string& challengeId,
    const std::string& netSides = R"({"0":"ann","1":"bob"})", const std::string& originalState = "",
    int stepTag = 0)
{
    SampleModFactories& sample = gameTrafficSample();
    static const std::string base = [&sample] {
        if (!sample.headless.loadFile((binaryDir() / "data/scenarios/crossroads/state.json").string(),
                "data/scenarios/crossroads/state.json", true))
            return std::string();
        std::string text = sample.headless.writeText();
        sample.headless.unload();
        return text;
    }();
    rapidjson::Document document;
    document.Parse(base.c_str());
    if (document.HasParseError() || !document.IsObject())
        return {};
    rapidjson::Document patch(&document.GetAllocator());
    patch.Parse((R"({"netInstanceID":")" + challengeId + R"(","netSides":)" + netSides + R"(,"testStep":)"
        + std::to_string(stepTag)
        + (originalState.empty() ? std::string() : R"(,"originalstate":")" + originalState + "\"") + "}")
                    .c_str());
    setMembers(document, patch);
    std::vector<uint8_t> packed;
    state::packSavedGame(jsonText(document), packed);
    return packed;
}

// An encoded order message whose header is the given hash.
inline std::vector<uint8_t> endTurnStep(uint64_t hash)
{
    return orders::OrderMessage(orders::EndTurnOrder(1), hash).encode();
}

class GameTrafficRig : public HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SampleModFactories& s = gameTrafficSample();
        s.challenges.clear();
        level_ = logger_getLevel();
        logger_setLevel(0);
        client_ = std::make_unique<net::Client>(s.commands, s.config, s.challenges, s.blueprints,
            s.mod.getCampaignList(), s.mod.getMultiplayerProduct(), s.mod.getMultiplayerVersion(), s.timer,
            s.players, *client, server().url("/api/"));
        client_->setShowMessage([this](const std::string& text) { shown.push_back(text); });
        version_ = s.mod.getMultiplayerVersion().toString();
        ASSERT_EQ(
            server()
                .control("/_test/game",
                    R"({"users":[{"userName":"ann","password":"a"},{"userName":"bob","password":"b"}],)"
                    R"("versions":[")"
                        + version_
                        + R"("],"challenges":[{"id":"c1",)"
                          R"("scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":1,)"
                          R"("challengerSideIndex":0,"phasingSideIndex":0,)"
                          R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]}]})")
                .first,
            200);
        logIn(*client_, "ann", "a");
        challenge_ = client_->findChallenge("c1");
        ASSERT_NE(challenge_, nullptr);
        client_->setCurrentChallenge(challenge_);
    }
    void TearDown() override
    {
        if (client_)
            client_->logOut();
        client_.reset();
        logger_setLevel(level_);
    }

    void logIn(net::Client& who, const std::string& user, const std::string& password)
    {
        bool done = false;
        bool ok = false;
        who.logIn(user, password, "", t2d::utils::VersionNumber(version_), "",
            [&](bool success, bool, const std::string&, int32_t) {
                done = true;
                ok = success;
            });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        ASSERT_TRUE(ok) << user;
    }

    net::Client& traffic() { return *client_; }
    const std::shared_ptr<net::Challenge>& challenge() const { return challenge_; }

    // Frames of the game: the client's frame timers run.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            gameTrafficSample().timer.tickFrame();
    }
    // Replies are delivered until every batch is acknowledged (or dropped).
    bool untilAcknowledged()
    {
        return pumpUntil([&] { return traffic().getPendingBatches().empty(); });
    }

    // Delivers what arrives for a while: for replies that must change nothing.
    void settle()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        pumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    }

    // The server's record of the challenge (steps, last turn, held states, sessions).
    rapidjson::Document serverState(const std::string& challengeId = "c1")
    {
        rapidjson::Document document;
        document.Parse(
            server().control("/_test/stepstate", R"({"challenge":")" + challengeId + "\"}").second.c_str());
        return document;
    }
    bool steps(const std::string& json) { return server().control("/_test/steps", json).first == 200; }
    // The session id the server gave ann: fault paths that carry it are spelled with it.
    std::string sessionId()
    {
        rapidjson::Document state = serverState();
        return state.IsObject() && state["sessions"].Size() == 1 ? state["sessions"][0].GetString() : "";
    }

    std::vector<std::string> shown;
    std::string version_;

private:
    std::unique_ptr<net::Client> client_;
    std::shared_ptr<net::Challenge> challenge_;
    unsigned level_ = 0;
};

} // namespace testsupport
