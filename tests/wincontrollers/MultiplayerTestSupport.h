// The multiplayer window's tests against the loopback test server: the log-in windows' bed
// (the game's layouts, a factory with the server client, the session and the player list)
// over a server that knows two players, ann and bob, and the sample mod's content version,
// with the challenges a test seeds for them.
#pragma once

#include "net/Client.h"
#include "support/HttpTestRig.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "wincontrollers/LogInTestSupport.h"
#include "wincontrollers/MultiplayerController.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace multiplayertest
{

// A challenge as the server stores it: crossroads (sides 0 and 1), ann in slot 0 and the
// other player (empty: open) in slot 1. stage 0 pre-game, 1 playing, 2 complete.
inline std::string serverChallenge(const std::string& id, int stage, const std::string& challenger,
    const std::string& other, int phasingSlot = 0, const std::string& extra = "")
{
    return R"({"id":")" + id + R"(","scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":)"
        + std::to_string(stage) + R"(,"challengerSideIndex":0,"phasingSideIndex":)"
        + std::to_string(phasingSlot)
        + R"(,"turnNumber":7,"lastUpdate":"2026-03-05T14:07:09Z","participants":[{"sideIndex":0,"userName":")"
        + challenger + R"("},{"sideIndex":1,"userName":")" + other + R"("}])" + extra + "}";
}

class MultiplayerLoopbackTest : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"pw","displayName":"Ann Example"},)"
                          R"({"userName":"bob","password":"pw2","displayName":"Bob Example"}],)"
                          R"("versions":[")"
                              + version() + R"("]})")
                      .first,
            200);
    }
    void TearDown() override { bed_.reset(); }

    std::string version() { return bed().sample.mod.getMultiplayerVersion().toString(); }

    logintest::LogInWindows& bed()
    {
        if (!bed_)
            bed_ = std::make_unique<logintest::LogInWindows>(client.get(), server().url("/api/"));
        return *bed_;
    }

    // Adds the challenges (a JSON array's elements, comma separated) to the server.
    void seed(const std::string& challenges)
    {
        ASSERT_EQ(server().control("/_test/game", R"({"challenges":[)" + challenges + "]}").first, 200);
    }

    // The client logs in as the user by itself (no window involved).
    bool logIn(net::Client& onto, const std::string& user, const std::string& password)
    {
        bool done = false;
        bool ok = false;
        onto.clearLoggedOut();
        onto.logIn(user, password, "", bed().sample.mod.getMultiplayerVersion(), "",
            [&](bool success, bool, const std::string&, int32_t) {
                done = true;
                ok = success;
            });
        return pump([&] { return done; }) && ok;
    }

    // The next log-in call gets the server's own reply for that user and password: the
    // session's background log-in reads its password from a keyring no test has.
    bool answerNextLogInAs(const std::string& user, const std::string& password)
    {
        const auto reply = server().control("/api/GameSession/login",
            R"({"UserName":")" + user + R"(","Password":")" + password + R"(","Version":")" + version()
                + R"("})");
        if (reply.first != 200 || reply.second.find("sessionID") == std::string::npos)
            return false;
        rapidjson::Document fault(rapidjson::kObjectType);
        auto& a = fault.GetAllocator();
        fault.AddMember("path", "/api/GameSession/login", a);
        fault.AddMember("count", 1, a);
        fault.AddMember("body", rapidjson::Value(reply.second.c_str(), a), a);
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        fault.Accept(writer);
        return server().fault(text.GetString());
    }

    // Frames of the windows and the HTTP client's replies until done (30 s: a hang, not a speed goal).
    bool pump(const std::function<bool()>& done)
    {
        return pumpUntil([&] {
            bed().frame();
            return done();
        });
    }
    // Frames until no window call is in flight.
    bool settle()
    {
        return pump([&] { return !bed().client.isBusy(); });
    }

    wincontrollers::MultiplayerController* window()
    {
        return bed().rig.windows.getWindowController<wincontrollers::MultiplayerController>("multiplayer");
    }

    // The listings the server answered, of every stage.
    int listings()
    {
        rapidjson::Document counters;
        counters.Parse(server().counters().c_str());
        if (!counters.IsObject() || !counters.HasMember("requests"))
            return -1;
        int count = 0;
        for (const auto& path : counters["requests"].GetObject())
            if (std::string(path.name.GetString()).rfind("/api/GameChallenge/list/", 0) == 0)
                count += path.value.GetInt();
        return count;
    }

    std::unique_ptr<logintest::LogInWindows> bed_;
};

} // namespace multiplayertest
