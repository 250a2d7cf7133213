// Two clients, ann and bob, logged in to challenge "c1" (crossroads, ann to move) on the
// loopback test server: the set-up the turn hand-over benchmarks share.
#pragma once

#include "app/HeadlessSimulation.h"
#include "engine/Scheduler.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "platform/CurlTransport.h"
#include "platform/WHttpClient.h"
#include "support/LoopbackServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace benchsupport
{

class TwoClientRig
{
public:
    enum class Pacing {
        // Frames at 60 a second in real time, the clients' frame timers ticking, as a headless
        // challenge run paces them.
        RealTime,
        // The scheduler spun as fast as replies come: the transfer alone.
        Spin,
    };

    TwoClientRig(testsupport::LoopbackServer& server, app::HeadlessSimulation& sample, Pacing pacing)
        : server_(server)
        , sample_(sample)
        , pacing_(pacing)
    {
        http_.setCaBundlePath(server.caPath());
        app::SimulationObjects& g = sample.objects();
        for (auto* client : { &ann_, &bob_ })
            *client = std::make_unique<net::Client>(g.commandManager, sample.settings(), g.challengeCache,
                g.blueprintManager, g.mod.getCampaignList(), g.mod.getMultiplayerProduct(),
                g.mod.getMultiplayerVersion(), g.timer, g.playerList, http_, server.url("/api/"));
        version_ = g.mod.getMultiplayerVersion().toString();
    }
    ~TwoClientRig()
    {
        ann_->logOut();
        bob_->logOut();
    }
    TwoClientRig(const TwoClientRig&) = delete;
    TwoClientRig& operator=(const TwoClientRig&) = delete;

    // A fresh game on the server, both users logged in, ann's current challenge "c1".
    bool ready()
    {
        server_.reset();
        if (server_
                .control("/_test/game",
                    R"({"users":[{"userName":"ann","password":"a"},{"userName":"bob","password":"b"}],)"
                    R"("versions":[")"
                        + version_
                        + R"("],"challenges":[{"id":"c1",)"
                          R"("scenarioPath":"scenarios/crossroads/state.json","sideCount":2,"stage":1,)"
                          R"("challengerSideIndex":0,"phasingSideIndex":0,)"
                          R"("participants":[{"sideIndex":0,"userName":"ann"},{"sideIndex":1,"userName":"bob"}]}]})")
                .first
            != 200)
            return false;
        if (!logIn(*ann_, "ann", "a") || !logIn(*bob_, "bob", "b"))
            return false;
        ann_->setCurrentChallenge(ann_->findChallenge("c1"));
        return ann_->getCurrentChallenge() != nullptr;
    }

protected:
    // Runs frames until done (false after 30 s): replies are delivered on the scheduler.
    bool pump(const std::function<bool()>& done)
    {
        constexpr auto frame = std::chrono::microseconds(16667);
        auto next = std::chrono::steady_clock::now();
        const auto deadline = next + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            scheduler_.update(0.0f);
            if (pacing_ == Pacing::RealTime) {
                sample_.objects().timer.tickFrame();
                next += frame;
                std::this_thread::sleep_until(next);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
        return true;
    }

    std::unique_ptr<net::Client> ann_;
    std::unique_ptr<net::Client> bob_;

private:
    bool logIn(net::Client& client, const std::string& user, const std::string& password)
    {
        bool done = false;
        bool ok = false;
        client.logIn(user, password, "", t2d::utils::VersionNumber(version_), "",
            [&](bool success, bool, const std::string&, int32_t) {
                done = true;
                ok = success;
            });
        return pump([&] { return done; }) && ok;
    }

    testsupport::LoopbackServer& server_;
    app::HeadlessSimulation& sample_;
    Pacing pacing_;
    engine::Scheduler scheduler_;
    wrappers::WHttpClient http_ { scheduler_, std::make_unique<wrappers::CurlTransport>() };
    std::string version_;
};

} // namespace benchsupport
