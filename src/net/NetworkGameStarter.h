// Turns a chosen challenge into a running game: play the player's turn, view a game while the
// opponent moves, open a finished game, and the two ends of the multiplayer session's content
// check (start the first game of a challenge, or continue one that has a state). Shared by the
// multiplayer window and the headless challenge run, which differ only in what opens the
// scenario briefing and in who watches the loads. Main thread only; a late reply after the
// owner is gone finds it expired.
#pragma once

#include "net/Challenge.h"

#include <functional>
#include <memory>
#include <string>

namespace armies
{
class ArmySession;
}

namespace net
{

class Client;
class NetSession;
class ScenarioStarter;
class SessionWindows;

class NetworkGameStarter
{
public:
    // The statuses of the multiplayer window whose action plays a game.
    enum class View { MyTurn, OpponentsTurn, Results };

    static constexpr const char* kNotStartedText
        = "Can't view challenge: the game has not yet started, and it is your opponent's turn.";
    static constexpr const char* kDownloadFailedText = "Could not download the game from the server.";

    struct Collaborators {
        Client& client;
        NetSession& session;
        armies::ArmySession& armySession;
        ScenarioStarter& starter;
        // The message window and "start-menu" after a failed start.
        SessionWindows& windows;
        // Loads a saved game of the saved-games folder; the completion gets whether it loaded.
        std::function<void(const std::string& fileName, std::function<void(bool)> completion)> loadSavedGame;
        // Opens the scenario briefing for the first game of a challenge that is no
        // force-builder one (the window), or starts it as the briefing's play would (headless).
        std::function<void(const std::shared_ptr<Challenge>& challenge)> openBriefing;
    };

    explicit NetworkGameStarter(const Collaborators& with);
    ~NetworkGameStarter();
    NetworkGameStarter(const NetworkGameStarter&) = delete;
    NetworkGameStarter& operator=(const NetworkGameStarter&) = delete;

    // Makes this the multiplayer session's start-new-game and continue-game callbacks;
    // detach sets both to empty, so a content check that ends later starts nothing.
    void attach();
    void detach();

    // The action on the challenge of the view (nothing for none). Opponent's turn without a
    // state waits for a re-list: relist lists the playing stage again and ends in viewPending.
    void play(View view, const std::shared_ptr<Challenge>& challenge, const std::function<void()>& relist);
    // The end of the turn list's fill: the waiting view goes to the content check when its game
    // has a state now, else the player is told it has not started. Nothing waits afterwards.
    void viewPending();
    void clearPendingView() { pendingView_.reset(); }
    const std::shared_ptr<Challenge>& getPendingView() const { return pendingView_; }

    // The session's callbacks after a passed content check.
    void startGame(const Challenge& challenge);
    void continueGame(const Challenge& challenge);
    // The force-builder settings' reply; message is empty on success.
    void startForceBuilder(const std::shared_ptr<Challenge>& challenge, const std::string& message);
    // The state download's reply: the state is loaded only when it came and belongs to the challenge.
    void downloadedState(const std::shared_ptr<Challenge>& challenge, const std::string& fileName);

    // Told every start and load this class began, with whether it succeeded (a refused
    // download counts as a failed load); the headless run ends on a failure.
    void setOutcomeListener(std::function<void(bool success)> listener) { outcome_ = std::move(listener); }

private:
    // The challenge cache's shared record of the challenge, or a copy when it is not cached.
    std::shared_ptr<Challenge> sharedRecord(const Challenge& challenge) const;
    void tell(bool success);

    Collaborators with_;
    std::shared_ptr<Challenge> pendingView_;
    std::function<void(bool)> outcome_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace net
