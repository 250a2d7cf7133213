// A network challenge played without a window ("--headless --challenge ID"): the computer
// plays the local user's side at Hard through the player manager's test mode, a first game
// starts as the scenario briefing's play action would, a challenge whose opponent moves first
// is listed again every 300 frames until it has a state and then continued, and after each
// turn upload the run loads the server's state again and watches the opponent's turn. It
// prints "sent turn ..." at each upload the server took and "load turn ..." after each load
// from the server; the turn and result lines are the game report's. Anything a window would
// have shown (a refused upload, a state that could not be downloaded, a failed start) ends
// the run with that text and status 1; the frame limit ends a run that waits too long.
#pragma once

#include "net/NetworkGameStarter.h"
#include "net/SessionWindows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace net
{
class Challenge;
class NetSession;
} // namespace net

namespace app
{

class NetSessionWindows;
class SimulationObjects;

class HeadlessChallengeRun
{
public:
    using Output = std::function<void(const std::string& line)>;
    // Frames between two listings while the opponent has not started the game.
    static constexpr int kRelistFrames = 300;
    // Frames after the game's end before the run looks whether its last upload is done.
    static constexpr int kEndCheckFrames = 30;

    HeadlessChallengeRun(SimulationObjects& sim, net::NetSession& session, NetSessionWindows& windows, Output output);
    ~HeadlessChallengeRun();
    HeadlessChallengeRun(const HeadlessChallengeRun&) = delete;
    HeadlessChallengeRun& operator=(const HeadlessChallengeRun&) = delete;

    // "<verb> turn <gt> side <ps> step <si> hash <16 hex digits>" of the loaded game; empty without one.
    static std::string stepLine(const std::string& verb, const SimulationObjects& sim);

    // Ends the run with the text (the first failure wins); the status becomes 1.
    void fail(const std::string& text);
    const std::string& getFailure() const { return failure_; }
    net::NetworkGameStarter& getStarter() { return starter_; }

private:
    class RunWindows : public net::SessionWindows
    {
    public:
        explicit RunWindows(HeadlessChallengeRun& run)
            : run_(run)
        {
        }
        void showMessage(const std::string& text) override { run_.fail(text); }
        void showMessageAndRun(const std::string& text, const std::string&) override { run_.fail(text); }
        void showWindow(const std::string&) override { }
        bool setArmiesListUpload(bool) override { return false; }

    private:
        HeadlessChallengeRun& run_;
    };

    void startAsBriefing(const std::shared_ptr<net::Challenge>& challenge);
    void waitForState(const net::Challenge& challenge);
    void relist();
    void listed();
    void loaded(bool success);
    void turnSending();
    void turnAnswered(int32_t result);
    void gameOver();
    void checkEnd();
    void exitRun();

    SimulationObjects& sim_;
    net::NetSession& session_;
    NetSessionWindows& sessionWindows_;
    Output output_;
    RunWindows windows_;
    net::NetworkGameStarter starter_;
    std::string waitingFor_;
    uint32_t timer_;
    std::string sentLine_;
    bool uploading_ = false;
    bool over_ = false;
    bool exiting_ = false;
    std::string failure_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace app
