/*
 * Plays a network challenge through callbacks alone. The constructor hooks into the starter, the
 * sessions, the client and the game-over event. From there a game is started, or awaited by
 * relisting, and loaded() reports what came from the server; turnSending and turnAnswered follow
 * each upload, and continue from the server's state once the turn has passed to the opponent.
 * Failures meet in fail(), a finished game in checkEnd(), and both leave through exitRun(), which
 * issues the exit command once. Callbacks that could outlive the run hold a weak reference to
 * alive_ and do nothing once it is gone.
 */
#include "app/HeadlessChallengeRun.h"

#include "app/HeadlessGameReport.h"
#include "app/NetSessionWindows.h"
#include "app/SimulationObjects.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/ResultCode.h"
#include "net/ServerChallengeStage.h"
#include "state/NewGameSetup.h"
#include "state/StateHash.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace app
{

// windows_ is declared before starter_ because the starter is handed it during construction; keep
// that order in the class. The test mode is switched by a toggle command, hence the check that it
// is off before the command is run.
HeadlessChallengeRun::HeadlessChallengeRun(
    SimulationObjects& sim, net::NetSession& session, NetSessionWindows& windows, Output output)
    : sim_(sim)
    , session_(session)
    , sessionWindows_(windows)
    , output_(std::move(output))
    , windows_(*this)
    , starter_(net::NetworkGameStarter::Collaborators { sim.client, session, sim.armySession, sim.session,
          windows_,
          [&sim](const std::string& name, std::function<void(bool)> done) {
              sim.session.loadSavedGame(name, std::move(done));
          },
          [this](const std::shared_ptr<net::Challenge>& challenge) { startAsBriefing(challenge); } })
    , timer_(scripting::Timer::kNoTimer)
{
    // The computer plays the local user's side; the opponent's comes from the server.
    if (!sim_.playerManager.isAITestMode())
        sim_.commandManager.run("toggleAITest();");
    starter_.attach();
    starter_.setOutcomeListener([this](bool success) { loaded(success); });
    session_.setOpponentWait([this](const net::Challenge& challenge) { waitForState(challenge); });
    // The token carries no value: a callback copies the weak reference and compares it with
    // nothing but existence. Callbacks registered without it, such as the starter's and the
    // game-over event's, rely on the destructor to unhook them.
    std::weak_ptr<int> alive = alive_;
    session_.setLaunchFailure([this, alive](const std::string& text) {
        if (alive.lock())
            fail(text);
    });
    sim_.session.setTurnUploadListeners(
        [this, alive] {
            if (alive.lock())
                turnSending();
        },
        [this, alive](int32_t result) {
            if (alive.lock())
                turnAnswered(result);
        });
    // Whatever a window would show ends the run instead of waiting for a close nobody makes.
    sessionWindows_.setFailure([this, alive](const std::string& text) {
        if (alive.lock())
            fail(text);
    });
    sim_.client.setShowMessage([this, alive](const std::string& text) {
        if (alive.lock())
            fail(text);
    });
    sim_.client.setCallFailureListener([this, alive](const std::string& text) {
        if (alive.lock())
            fail(text);
    });
    sim_.eventManager.subscribe(scripting::EventId::GameOver, this, [this] { gameOver(); });
}

HeadlessChallengeRun::~HeadlessChallengeRun()
{
    // Dropped first, so that a guarded callback set off by the steps below, or by a frame timer or
    // server answer arriving later, finds the run gone.
    alive_.reset();
    sim_.eventManager.unsubscribe(scripting::EventId::GameOver, this);
    // Only the relisting timer is remembered and removed. The end-check timers are not stored, and
    // depend on the token instead.
    if (timer_ != scripting::Timer::kNoTimer)
        sim_.timer.remove(timer_);
    starter_.detach();
    session_.setOpponentWait(nullptr);
    session_.setLaunchFailure(nullptr);
    sim_.session.setTurnUploadListeners(nullptr, nullptr);
    sessionWindows_.setFailure(nullptr);
    sim_.client.setShowMessage(nullptr);
    sim_.client.setCallFailureListener(nullptr);
}

std::string HeadlessChallengeRun::stepLine(const std::string& verb, const SimulationObjects& sim)
{
    const staticmodel::World* world = sim.getWorld();
    const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    if (!world || counters.begin() == counters.end())
        return {};
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    const uint64_t hash = state::computeStateHash(sim.entityManager, world->getGrid(), sim.die);
    // The hash is padded to 16 digits, so lines from two devices can be compared as text: a hash
    // of 255 prints as 00000000000000ff.
    return fmt::format("{} turn {} side {} step {} hash {:016x}", verb, counter.gameTurn, counter.phasingSide,
        counter.stepIndex, hash);
}

void HeadlessChallengeRun::fail(const std::string& text)
{
    // A failure usually sets off others; the first is the one kept. An empty failure_ means that
    // none has happened, which is why an empty text is replaced by a default below.
    if (!failure_.empty())
        return;
    // Both devices may send the final state; the server takes the first and refuses the other.
    if (over_ && text.find("ChallengeHasEnded") != std::string::npos) {
        logger_log(2, "Headless challenge run: the other device sent the end of the game first");
        return;
    }
    failure_ = text.empty() ? std::string("the challenge run failed") : text;
    logger_log(4, "Headless challenge run failed: %s", failure_.c_str());
    exitRun();
}

void HeadlessChallengeRun::exitRun()
{
    // The end check, a failure and a server answer can each arrive here, so the flag keeps the
    // command from being run again.
    if (exiting_)
        return;
    exiting_ = true;
    sim_.commandManager.run("exit();");
}

void HeadlessChallengeRun::startAsBriefing(const std::shared_ptr<net::Challenge>& challenge)
{
    // As the briefing's play action: no computer side, no armies of an earlier game.
    logger_log(2, "Play scenario %s", challenge->scenarioPath().c_str());
    state::NewGameSetup setup;
    setup.challenge = &sim_.client;
    sim_.armySession.setNextArmySpecChoice({});
    sim_.armySession.setNextFixedArmies(nullptr, nullptr, std::string());
    std::weak_ptr<int> alive = alive_;
    sim_.session.startGame("data/" + challenge->scenarioPath(), std::string(), setup, [this, alive](bool success) {
        if (!alive.lock())
            return;
        if (!success)
            fail("Could not start the challenge's game.");
    });
}

void HeadlessChallengeRun::waitForState(const net::Challenge& challenge)
{
    // The id is kept rather than the challenge, which listed() looks up afresh after each listing.
    // An earlier timer is removed so that one relisting at most is pending.
    waitingFor_ = challenge.id();
    if (timer_ != scripting::Timer::kNoTimer)
        sim_.timer.remove(timer_);
    std::weak_ptr<int> alive = alive_;
    timer_ = sim_.timer.addFrameCallback(kRelistFrames, [this, alive] {
        if (!alive.lock())
            return;
        // Forgotten as soon as it fires, so that neither waitForState nor the destructor tries to
        // remove a timer that has already run.
        timer_ = scripting::Timer::kNoTimer;
        relist();
    });
}

void HeadlessChallengeRun::relist()
{
    std::weak_ptr<int> alive = alive_;
    sim_.client.listChallenges(
        [this, alive] {
            if (alive.lock())
                listed();
        },
        net::ServerChallengeStage::Playing);
}

void HeadlessChallengeRun::listed()
{
    const std::shared_ptr<net::Challenge> challenge = sim_.client.findChallenge(waitingFor_);
    if (!challenge) {
        fail("Challenge not found.");
        return;
    }
    // Closes the waiting loop: waitForState, relist and listed repeat every kRelistFrames frames
    // until the state is there or the challenge is missing from the list.
    if (!challenge->hasGameState()) {
        waitForState(*challenge);
        return;
    }
    logger_log(2, "The opponent started challenge '%s'; continuing it.", waitingFor_.c_str());
    waitingFor_.clear();
    session_.checkFileIntegrity(*challenge, false, false);
}

void HeadlessChallengeRun::loaded(bool success)
{
    if (!success) {
        fail("Could not load the game from the server.");
        return;
    }
    if (output_)
        output_(stepLine("load", sim_));
    // A challenge that was over before it was opened here: its end is reported, not awaited.
    const auto& counters = sim_.entityManager.getComponents(components::ComponentType::TurnCounter);
    // When over_ is already set, the game's end was seen during play and must not be reported a
    // second time.
    if (over_ || counters.begin() == counters.end())
        return;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    if (counter.stage != components::TurnCounterStage::Over)
        return;
    // Set before checkEnd so that the server's refusal of an ended challenge is taken as normal
    // from here on.
    over_ = true;
    logger_log(2, "Headless challenge run: the challenge has ended");
    if (output_)
        output_(HeadlessGameReport::resultLine(sim_));
    checkEnd();
}

void HeadlessChallengeRun::turnSending()
{
    uploading_ = true;
    // Worded when the upload begins, since the game may have moved on by the time the answer
    // comes; it is printed only if the server takes the turn.
    sentLine_ = stepLine("sent", sim_);
}

void HeadlessChallengeRun::turnAnswered(int32_t result)
{
    // Cleared before anything else, because checkEnd would otherwise go on waiting for this very
    // upload.
    uploading_ = false;
    // After the game's end this result means the server already has the final state, so it ends
    // the run without a failure; before the end it is a refusal like any other nonzero result.
    if (over_ && result == static_cast<int32_t>(net::ResultCode::ChallengeHasEnded)) {
        checkEnd();
        return;
    }
    if (result != 0) {
        fail(fmt::format("The server refused the turn (result {}).", result));
        return;
    }
    if (output_ && !sentLine_.empty())
        output_(sentLine_);
    sentLine_.clear();
    if (over_) {
        checkEnd();
        return;
    }
    // Once the turn is handed over, the game goes on from what the server now holds and the
    // opponent's turn is watched from there; an upload within the local turn changes nothing here.
    const auto& counters = sim_.entityManager.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    // The phasing side is still the local one, so this upload came within its turn and play simply
    // goes on.
    if (counter.phasingSide == sim_.playerManager.getLocalPlayerId())
        return;
    if (const std::shared_ptr<net::Challenge> challenge = sim_.client.getCurrentChallenge())
        starter_.continueGame(*challenge);
}

void HeadlessChallengeRun::gameOver()
{
    if (over_)
        return;
    over_ = true;
    // The device that ended the game still sends the last turn: the run ends once it is taken.
    std::weak_ptr<int> alive = alive_;
    // The wait gives the last turn's upload time to begin; an immediate check could find nothing
    // pending and exit too early.
    sim_.timer.addFrameCallback(kEndCheckFrames, [this, alive] {
        if (alive.lock())
            checkEnd();
    });
}

void HeadlessChallengeRun::checkEnd()
{
    if (exiting_)
        return;
    // Looks again every kEndCheckFrames frames while something is unsent or unanswered. If the
    // answer comes 50 frames after the end, the check at 30 waits, turnAnswered checks at 50 and
    // exits if no steps are unsent, and the check due at 60 finds exiting_ set.
    if (uploading_ || sim_.client.hasUnsentSteps()) {
        std::weak_ptr<int> alive = alive_;
        sim_.timer.addFrameCallback(kEndCheckFrames, [this, alive] {
            if (alive.lock())
                checkEnd();
        });
        return;
    }
    exitRun();
}

} // namespace app
