/*
 * Takes a challenge from the player's choice, or from a passed content check, to a running game.
 * play hands a game to the session's check, which comes back through the callbacks set by attach:
 * startGame for a first game, continueGame for one with a state. A view of a game without a state
 * is parked in pendingView_ until viewPending. The handlers of downloads and loads hold a weak
 * pointer to alive_, so a reply after destruction leaves the object alone.
 */
#include "net/NetworkGameStarter.h"

#include "armies/ForceBuilderChallenge.h"
#include "net/ArmySession.h"
#include "net/Client.h"
#include "net/DownloadedState.h"
#include "net/NetSession.h"
#include "net/ScenarioStarter.h"
#include "net/SessionWindows.h"
#include "state/NewGameSetup.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace net
{

// The copy still refers to the caller's session, client and windows, so these must outlive this
// object.
NetworkGameStarter::NetworkGameStarter(const Collaborators& with)
    : with_(with)
{
}

NetworkGameStarter::~NetworkGameStarter() = default;

// These callbacks capture this without the alive_ test that the reply handlers make, so detach has
// to run before this object is destroyed.
void NetworkGameStarter::attach()
{
    with_.session.setStartNewGameCallback([this](const Challenge& challenge) { startGame(challenge); });
    with_.session.setContinueGameCallback([this](const Challenge& challenge) { continueGame(challenge); });
}

void NetworkGameStarter::detach()
{
    with_.session.setStartNewGameCallback(nullptr);
    with_.session.setContinueGameCallback(nullptr);
    pendingView_.reset();
}

void NetworkGameStarter::play(
    View view, const std::shared_ptr<Challenge>& challenge, const std::function<void()>& relist)
{
    // A new action drops an earlier waiting view, even when no challenge was given.
    pendingView_.reset();
    if (!challenge)
        return;
    switch (view) {
    case View::MyTurn:
        // Without a state the check ends in startGame, with one in continueGame. The last flag
        // keeps the check on the challenge's own version.
        with_.session.checkFileIntegrity(*challenge, !challenge->hasGameState(), false);
        break;
    case View::OpponentsTurn:
        if (challenge->hasGameState()) {
            with_.session.checkFileIntegrity(*challenge, false, false);
        } else {
            // The opponent may have started the game since the last listing.
            pendingView_ = challenge;
            // Called after pendingView_ is set, because the listing ends in viewPending, which
            // would otherwise find nothing waiting.
            if (relist)
                relist();
        }
        break;
    case View::Results:
        // A finished game is only watched: no content check.
        if (challenge->hasGameState())
            continueGame(*challenge);
        break;
    }
}

void NetworkGameStarter::viewPending()
{
    // Taken out before anything else runs, so a later fill of the list can't open the same view
    // twice.
    const std::shared_ptr<Challenge> pending = std::move(pendingView_);
    pendingView_.reset();
    if (!pending)
        return;
    if (pending->hasGameState()) {
        with_.session.checkFileIntegrity(*pending, false, false);
        return;
    }
    logger_log(2, "%s", kNotStartedText);
    with_.windows.showMessage(kNotStartedText);
}

std::shared_ptr<Challenge> NetworkGameStarter::sharedRecord(const Challenge& challenge) const
{
    // The cached record is preferred so that this class and the client work on one object; a copy
    // doesn't follow later changes to the client's record.
    if (std::shared_ptr<Challenge> cached = with_.client.findChallenge(challenge.id()))
        return cached;
    auto copy = std::make_shared<Challenge>();
    *copy = challenge;
    return copy;
}

void NetworkGameStarter::tell(bool success)
{
    if (outcome_)
        outcome_(success);
}

// Makes the challenge the client's current one, then branches: a force-builder game needs its
// settings from the server first, another goes to the briefing.
void NetworkGameStarter::startGame(const Challenge& challenge)
{
    const std::shared_ptr<Challenge> record = sharedRecord(challenge);
    with_.client.setCurrentChallenge(record);
    if (record->isForceBuilderChallenge()) {
        std::weak_ptr<int> alive = alive_;
        // Capturing record keeps it alive until the reply, even if the client's lists drop it
        // meanwhile.
        with_.client.getForceBuilder(*record, [this, alive, record](int32_t, const std::string& message) {
            if (alive.lock())
                startForceBuilder(record, message);
        });
        return;
    }
    if (with_.openBriefing)
        with_.openBriefing(record);
}

// Gathers the checks into one error text: settings present, the local player's turn, and both
// participants with a choice. The game starts only when that text is still empty.
void NetworkGameStarter::startForceBuilder(const std::shared_ptr<Challenge>& challenge, const std::string& message)
{
    std::string error;
    const ForceBuilderChallenge* settings = challenge ? challenge->forceBuilderChallenge() : nullptr;
    if (!settings) {
        error = fmt::format("Could not start Force Builder game. {}", message);
    } else if (challenge->getPhasingUserName() != with_.client.getUserName()) {
        error = "Could not start Force Builder game. It is not the local player's turn.";
    } else {
        // A later failure replaces an earlier one: the text names the last failing index.
        for (int32_t index = 0; index < 2; ++index) {
            // If index 0 has no choice and index 1 has no participant, the text ends up naming
            // index 1.
            const ForceBuilderChallenge::Participant* participant = settings->getParticipant(index);
            if (!participant)
                error = fmt::format("Could not start Force Builder game. No participant at index {}.", index);
            else if (!participant->choice)
                error = fmt::format(
                    "Could not start Force Builder game. Participant at index {} has no Force Builder Choice.",
                    index);
        }
    }
    if (!error.empty()) {
        logger_log(3, "%s", error.c_str());
        with_.windows.showMessageAndRun(error, "exit();");
        // The outcome is told right after the message is requested, without waiting for the player
        // to close it.
        tell(false);
        return;
    }
    // Handed over before the start below, so the choice is in place when the scenario begins.
    with_.armySession.setNextArmySpecChoice({}, challenge);
    logger_log(2, "Force Builder Multplayer: Play scenario %s", challenge->scenarioPath().c_str());
    state::NewGameSetup setup;
    // Despite its name, this field takes the client, not the challenge record.
    setup.challenge = &with_.client;
    std::weak_ptr<int> alive = alive_;
    with_.starter.startGame(
        "data/" + challenge->scenarioPath(), std::string(), setup, [this, alive](bool success) {
            if (!alive.lock())
                return;
            // A failed start goes back to the start menu; the outcome is told either way.
            if (!success)
                with_.windows.showWindow("start-menu");
            tell(success);
        });
}

// Does no content check itself: play comes here directly for results, and otherwise the session
// calls it after its check.
void NetworkGameStarter::continueGame(const Challenge& challenge)
{
    const std::shared_ptr<Challenge> record = sharedRecord(challenge);
    std::weak_ptr<int> alive = alive_;
    with_.client.downloadState(
        record,
        [this, alive, record](const std::string& fileName) {
            if (alive.lock())
                downloadedState(record, fileName);
        },
        0);
}

// The tests run in order, so the challenge is dereferenced only once it is known not to be null.
void NetworkGameStarter::downloadedState(const std::shared_ptr<Challenge>& challenge, const std::string& fileName)
{
    // A state that did not come, or that belongs to another game, is never loaded.
    if (fileName.empty() || !challenge || !checkDownloadedState(*challenge, fileName)) {
        logger_log(3, "%s", kDownloadFailedText);
        with_.windows.showMessage(kDownloadFailedText);
        tell(false);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // Called without a test for an empty function, unlike openBriefing, so loadSavedGame must be
    // set.
    with_.loadSavedGame(fileName, [this, alive](bool success) {
        // Logged ahead of the lifetime test because it uses nothing of this object.
        logger_log(2, "Loaded multiplayer state, success=%d", success ? 1 : 0);
        if (!alive.lock())
            return;
        // The server holds a state of this game (it was just downloaded), whatever the listing
        // it was read from said: the phasing device sends its turn at the turn's end only.
        if (success)
            with_.client.setTurnUploadStarted(true);
        tell(success);
    });
}

} // namespace net
