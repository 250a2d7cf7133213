/*
 * Runs the window that lists the player's network games under five statuses and acts on the one
 * selected. Picking a status fills its list from what the client already holds and, where needed,
 * asks the server for a fresh listing, whose reply fills the list again. A fill also picks a row,
 * shows the details of its game and arms one delayed refresh, so listing and filling keep
 * alternating while the window is open. Replies and timers can arrive after closing, so they hold
 * a weak copy of alive_ and stop once it has expired. onClose undoes the registrations the
 * constructor made with session, commands and timer.
 */
#include "wincontrollers/MultiplayerController.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/LauncherHandler.h"
#include "net/NetSession.h"
#include "net/NetworkGameStarter.h"
#include "net/SessionWindows.h"
#include "net/PlayerList.h"
#include "net/ServerChallengeStage.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/DateUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/AnimatedSprite.h"
#include "wincontrollers/IssueChallengeView.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace wincontrollers
{

namespace
{

// The messages of the shared game starter go to the message window; the armies list is not its.
class MultiplayerSessionWindows : public net::SessionWindows
{
public:
    // Keeps a reference only, so the window manager must outlive this object.
    explicit MultiplayerSessionWindows(menuui::WindowManager& windows)
        : windows_(windows)
    {
    }
    void showMessage(const std::string& text) override { MessageController::showMessage(text); }
    void showMessageAndRun(const std::string& text, const std::string& command) override
    {
        MessageController::showMessageAndRun(text, command);
    }
    void showWindow(const std::string& name) override { windows_.showWindow(name); }
    bool setArmiesListUpload(bool) override { return false; }

private:
    menuui::WindowManager& windows_;
};

// Every other row is shaded.
constexpr uint8_t kMultiplayerRowShade = 43;
// Texts of a row sit above its shading.
constexpr int kMultiplayerTextZ = 10;
// Config key of the remembered user name, which lets the constructor start a session without
// asking for a log-in.
const char* const kMultiplayerUserNameKey = "username";
const char* const kMultiplayerMissingWidgets = "MultiplayerController: missing UI elements";

// One entry of the status list: its label, the caption the play button takes while it is selected,
// and the stage to ask the server for. Both texts pass through translate before they are shown.
struct MultiplayerStatusRow {
    const char* entry;
    const char* button;
    net::ServerChallengeStage stage;
};
// Indexed by the status constants, so the order here must match theirs. Statuses can share a
// stage: one Playing listing serves both turn lists, and the client tells them apart by whose turn
// it is.
constexpr MultiplayerStatusRow kMultiplayerStatuses[MultiplayerController::kStatusCount] = {
    { "Open Challenges", "Accept", net::ServerChallengeStage::Pregame },
    { "Sent Challenges", "Cancel", net::ServerChallengeStage::Pregame },
    { "My Turn", "Play", net::ServerChallengeStage::Playing },
    { "Opponent's Turn", "View", net::ServerChallengeStage::Playing },
    { "Results", "View", net::ServerChallengeStage::Complete },
};

// Shades rows with an even index, so rows 0, 2 and 4 are dark and 1 and 3 plain. A widget that is
// no Layout stays as it is.
void shadeMultiplayerRow(engine::ui::Widget* row, int index)
{
    auto* layout = dynamic_cast<engine::ui::Layout*>(row);
    if (!layout)
        return;
    // Rows are reused between fills: an odd row loses the shading an even one had.
    layout->setBackGroundColorType(index % 2 == 0 ? engine::ui::Layout::BackGroundColorType::SOLID
                                                  : engine::ui::Layout::BackGroundColorType::NONE);
    layout->setBackGroundColor(engine::Color3B::BLACK);
    layout->setBackGroundColorOpacity(kMultiplayerRowShade);
}

// A label the layout lacks is skipped silently. Raising is one-way: passing false leaves a label
// that was raised earlier where it is.
void setMultiplayerText(engine::ui::Widget* row, const char* name, const std::string& text, bool raise)
{
    if (auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(row, name)) {
        label->setString(text);
        if (raise)
            label->setLocalZOrder(kMultiplayerTextZ);
    }
}

// Accepts null, so callers can pass optional widgets without checking each one.
void showMultiplayerNode(engine::Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

// The first side of the ascending list other than the one given; the given one when none.
uint32_t firstOtherMultiplayerSide(const std::vector<uint32_t>& sides, uint32_t side)
{
    // With sides {1, 2}, side 1 gives 2 and side 2 gives 1; with {1, 2, 3}, side 3 gives 1.
    for (uint32_t other : sides)
        if (other != side)
            return other;
    return side;
}

} // namespace

// Binds the window step by step and may leave early when the player is logged out or a panel is
// missing. The members not reached then stay unset, which is why the other methods check their
// widgets, and bound_ and commandsAdded_ tell onClose how far this got.
MultiplayerController::MultiplayerController(engine::ui::Widget* root, const Collaborators& with)
    : root_(root)
    , with_(with)
    , refreshTimerId_(scripting::Timer::kNoTimer)
{
    using t2d::utils::findOptionalControl;
    const core::LaunchOptions& launch = with_.launcher.getLaunchOptions();
    // A game opened by the launcher shows no overview, only what goes wrong.
    if (!launch.challenge().empty() && root_)
        root_->setVisible(false);

    if (with_.client.isLoggedOut()) {
        // Waits one frame, because the switch closes this window and its constructor is still
        // running.
        addFrameCallback(with_.timer, 1, [this] { switchToLogIn(); });
        return;
    }

    challengePanel_ = findOptionalControl<engine::ui::Widget>(root, "panelChallengeListBackground");
    resultPanel_ = findOptionalControl<engine::ui::Widget>(root, "panelResultListBackground");
    // fill and statusSelectionChanged work with both panels, so without either of them nothing is
    // registered at all.
    if (!challengePanel_ || !resultPanel_)
        return;
    // Set before the session callbacks are installed, since onClose clears those only for a bound
    // window.
    bound_ = true;

    // The starter needs all three collaborators. Without it the lists still work, but playing a
    // game only logs a message.
    if (with_.starter && with_.armySession && with_.loadSavedGame) {
        sessionWindows_ = std::make_unique<MultiplayerSessionWindows>(with_.windows);
        menuui::WindowManager& windows = with_.windows;
        net::Client& client = with_.client;
        gameStarter_ = std::make_unique<net::NetworkGameStarter>(net::NetworkGameStarter::Collaborators {
            with_.client, with_.session, *with_.armySession, *with_.starter, *sessionWindows_,
            with_.loadSavedGame, [&windows, &client](const std::shared_ptr<net::Challenge>& challenge) {
                // The briefing opens over the others; its play action starts the game.
                windows.showWindow("scenario-briefing");
                // Looked up after showWindow, and null if no such controller is open; then there
                // is nothing to hand the scenario to.
                if (auto* briefing = windows.getWindowController<ScenarioBriefingController>("scenario-briefing")) {
                    briefing->setChallenge(&client);
                    briefing->showScenario(challenge->scenarioPath(), nullptr, 1, false);
                }
            } });
    }
    // Both callbacks capture this without a guard, so onClose has to replace them with empty ones.
    with_.session.setStartNewGameCallback([this](const net::Challenge& challenge) { startGame(challenge); });
    with_.session.setContinueGameCallback(
        [this](const net::Challenge& challenge) { continueGame(challenge); });

    statusList_ = std::make_unique<t2d::utils::SelectableList>(
        root, "listChallengeStatus", "panelChallengeStatus", "selectedBackgroundStatus");
    playButton_ = findOptionalControl<engine::ui::Button>(root, "btnPlay");
    // Searched inside the button; when found, statusSelectionChanged writes the caption here
    // instead of on the button.
    if (playButton_)
        playCaption_ = findOptionalControl<engine::ui::Text>(playButton_, "btnPlayTitle");
    logOutButton_ = findOptionalControl<engine::ui::Widget>(root, "btnLogOut");
    // Hidden until a user name is known, either further down or in authenticated.
    showMultiplayerNode(logOutButton_, false);
    // The commands are registered with this as their owner, so onClose can remove them in one
    // call.
    with_.commands.addCommand(
        "play", [this] { play(); }, {}, this);
    with_.commands.addCommand(
        "showCurrentGames",
        [this] {
            if (issueView_)
                issueView_->hide();
            // Starts a full new wait, because showIssueChallengeUI dropped the refresh that was
            // pending.
            scheduleRefresh();
        },
        {}, this);
    with_.commands.addCommand(
        "showIssueChallengeUI",
        [this] {
            // The form takes the place of the lists, so the pending refresh is dropped.
            cancelRefresh();
            if (issueView_)
                issueView_->show();
        },
        {}, this);
    with_.commands.addCommand(
        "logOut", [this] { logOut(); }, {}, this);
    with_.commands.addCommand(
        "deleteChallenge", [this](unsigned index) { deleteChallenge(index); }, {}, this);
    commandsAdded_ = true;

    for (int i = 0; i < kStatusCount; ++i) {
        engine::ui::Widget* entry = statusList_->getItem(i);
        // A layout may yield fewer entries than there are statuses; the rest are left out.
        if (!entry)
            break;
        setMultiplayerText(
            entry, "textChallengeStatus", t2d::utils::translate(kMultiplayerStatuses[i].entry), true);
        if (i % 2 == 0)
            shadeMultiplayerRow(entry, i);
        entry->setTouchEnabled(true);
        entry->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            statusTouched(sender, type == engine::ui::Widget::TouchEventType::ENDED);
        });
    }
    // Has to come before statusSelectionChanged below, which reads the selection to choose panel,
    // rows and caption.
    statusList_->setSelection(OpenChallenges);

    challengeList_ = std::make_unique<t2d::utils::SelectableList>(
        challengePanel_, "listChallenges", "panelChallenge", "selectedBackgroundChallenge");
    resultList_ = std::make_unique<t2d::utils::SelectableList>(
        resultPanel_, "listResults", "panelResult", "selectedBackgroundResult");
    scenarioHeading_ = findOptionalControl<engine::ui::Text>(root, "textScenario");
    opponentHeading_ = findOptionalControl<engine::ui::Text>(root, "textOpponent");
    lastUpdateHeading_ = findOptionalControl<engine::ui::Text>(root, "textLastUpdateHeading");
    sideYouText_ = findOptionalControl<engine::ui::Text>(root, "textSideYou");
    sideOpponentText_ = findOptionalControl<engine::ui::Text>(root, "textSideOpponent");
    sideYouImage_ = findOptionalControl<engine::ui::ImageView>(root, "imageSideYou");
    sideOpponentImage_ = findOptionalControl<engine::ui::ImageView>(root, "imageSideOpponent");
    turnLabel_ = findOptionalControl<engine::ui::Text>(root, "textTurnLabel");
    turnText_ = findOptionalControl<engine::ui::Text>(root, "textTurn");

    listsBackground_ = findOptionalControl<engine::ui::ImageView>(root, "imgListsBackground");
    issueBackground_ = findOptionalControl<engine::ui::ImageView>(root, "imgIssueChallengeBackground");
    // Form and lists share one spot and take turns being visible. The form exists only if both
    // backgrounds were found, so every use of issueView_ checks it.
    if (listsBackground_ && issueBackground_) {
        issueBackground_->setPosition(listsBackground_->getPosition());
        listsBackground_->setVisible(true);
        issueBackground_->setVisible(false);
        issueView_ = std::make_unique<IssueChallengeView>(
            issueBackground_, with_.mod.getCampaignList(), with_.mod.getScenarioPackList(), with_.sideSpecs,
            with_.files, with_.commands, with_.client, [this] { challengeIssued(); }, with_.dataRoot);
    }

    // False means no request yet: the user name has not been looked at. This still fills the list
    // and arms the refresh timer, which the end of the constructor cancels again when nobody is
    // logged in.
    statusSelectionChanged(false);

    displayName_ = findOptionalControl<engine::ui::Text>(root, "textDisplayName");
    showMultiplayerNode(displayName_, false);
    // Comes after the fill above, so the play button stays off until a reply has filled a list.
    setDetailsEnabled(false);
    spinner_ = std::make_unique<AnimatedSprite>(root, "spriteSpinner", with_.animations);
    spinner_->setVisible(false);
    // Registered under this as well, so onClose can take it away. The outcome of a log-in started
    // below arrives here.
    with_.session.addAuthenticationListener([this](bool success, const std::string& message,
                                                int32_t result) { authenticated(success, message, result); },
        this);

    // A known name means an earlier log-in still holds. The open challenges are requested at once,
    // and the refresh armed by the fill above keeps running.
    const std::string& userName = with_.client.getUserName();
    if (!userName.empty()) {
        if (displayName_) {
            displayName_->setString(with_.players.getDisplayName(userName));
            displayName_->setVisible(true);
        }
        showMultiplayerNode(logOutButton_, true);
        listStage(OpenChallenges);
        return;
    }
    // A busy client is left to finish; if it is logging in, the listener above hears the result.
    if (!with_.client.isBusy()) {
        // The stored name wins. The one from the launch options only fills an empty entry, and is
        // then kept in the config for the next start.
        std::string stored = with_.config.getString(kMultiplayerUserNameKey);
        if (stored.empty() && !launch.userName().empty()) {
            stored = launch.userName();
            with_.config.setString(kMultiplayerUserNameKey, stored);
        }
        if (!stored.empty() && !with_.client.isLoggedOut())
            with_.session.start();
        else
            addFrameCallback(with_.timer, 1, [this] { switchToLogIn(); });
    }
    // No lists to keep fresh until a log-in fills one.
    cancelRefresh();
}

// Cancels the timer and expires alive_ again, for a window destroyed without onClose; after
// onClose both steps change nothing.
MultiplayerController::~MultiplayerController()
{
    cancelRefresh();
    alive_.reset();
    // The rows' touch listeners call this controller: out of the lists they are touched no more.
    for (auto* list : { statusList_.get(), challengeList_.get(), resultList_.get() })
        if (list)
            list->clear();
    spinner_.reset();
    issueView_.reset();
    resultList_.reset();
    challengeList_.reset();
    statusList_.reset();
}

// Cuts every path by which outside code could still call into this window. A new registration in
// the constructor needs its counterpart here.
void MultiplayerController::onClose()
{
    // The replies of the calls in flight would fill a window that is gone.
    with_.client.cancelPendingCallbacks();
    with_.session.removeAuthenticationListeners(this);
    // An unbound window never set these callbacks, so it leaves them alone.
    if (bound_) {
        with_.session.setStartNewGameCallback({});
        with_.session.setContinueGameCallback({});
    }
    if (gameStarter_)
        gameStarter_->clearPendingView();
    cancelRefresh();
    // From here on the guarded lambdas find their weak copy expired and return before they touch a
    // member.
    alive_.reset();
    if (commandsAdded_)
        with_.commands.removeCommands(this);
}

void MultiplayerController::switchToLogIn()
{
    // Closes this window: nothing of it is touched afterwards.
    with_.windows.switchWindow("multiplayer-login");
}

// The parts are joined without a separator, so a data root has to end in a slash: "/opt/game/"
// gives "/opt/game/data/". An empty root falls back to the directory of the executable.
std::string MultiplayerController::dataDirectory() const
{
    return (with_.dataRoot.empty() ? t2d::utils::getExecutableDirectory() : with_.dataRoot) + "data/";
}

int MultiplayerController::getSelectedStatus() const
{
    // The list is missing when the constructor left early; callers treat -1 as no status.
    return statusList_ ? statusList_->getSelection() : -1;
}

// Counts what the client holds now, without a request. An unknown status, such as the -1 of a
// missing list, counts as empty.
int MultiplayerController::challengeCount(int status) const
{
    const net::Client& client = with_.client;
    switch (status) {
    case OpenChallenges:
        return client.getOpenChallengeCount();
    case SentChallenges:
        return client.getSentChallengeCount();
    case MyTurn:
        // True selects the games in which it is this player's turn, false the others.
        return client.getPlayingChallengeCount(true);
    case OpponentsTurn:
        return client.getPlayingChallengeCount(false);
    case Results:
        return client.getCompletedChallengeCount();
    default:
        return 0;
    }
}

// The index is the row number in the list of that status, and must be used with the status it was
// taken from. Callers check the result for null.
std::shared_ptr<net::Challenge> MultiplayerController::challengeAt(int status, int index) const
{
    const net::Client& client = with_.client;
    switch (status) {
    case OpenChallenges:
        return client.getOpenChallenge(index);
    case SentChallenges:
        return client.getSentChallenge(index);
    case MyTurn:
        return client.getPlayingChallenge(true, index);
    case OpponentsTurn:
        return client.getPlayingChallenge(false, index);
    case Results:
        return client.getCompletedChallenge(index);
    default:
        return nullptr;
    }
}

// Brings panel, rows and button caption in line with the selected status. With refetch the server
// is asked too; without it the listing at hand is enough.
void MultiplayerController::statusSelectionChanged(bool refetch)
{
    if (!playButton_ || !challengeList_ || !challengeList_->isValid())
        return;
    // A game view still waiting for a re-list belonged to the former list, so it is given up.
    if (gameStarter_)
        gameStarter_->clearPendingView();
    const int status = getSelectedStatus();
    if (status < 0 || status >= kStatusCount)
        return;
    challengePanel_->setVisible(status != Results);
    resultPanel_->setVisible(status == Results);
    // Shows at once what the client already holds; the reply to the request below fills the list a
    // second time.
    fill(status);
    if (refetch)
        listStage(status);
    // A caption of its own in the layout wins over the button's built-in title.
    if (playCaption_)
        playCaption_->setString(t2d::utils::translate(kMultiplayerStatuses[status].button));
    else
        playButton_->setTitleText(t2d::utils::translate(kMultiplayerStatuses[status].button));
}

void MultiplayerController::statusTouched(engine::Ref* sender, bool ended)
{
    auto* entry = dynamic_cast<engine::Node*>(sender);
    if (!ended || !statusList_ || !entry)
        return;
    const int n = entry->getTag();
    const int selected = statusList_->getSelection();
    // Touching the selected entry again does nothing, so it causes no extra request.
    if (n == selected || n < 0 || n >= kStatusCount)
        return;
    // Both turn lists come from one listing of the games in progress.
    const bool turnSwitch
        = (n == MyTurn && selected == OpponentsTurn) || (n == OpponentsTurn && selected == MyTurn);
    // Selected first, because statusSelectionChanged takes the status from the list. Going from
    // "My Turn" to "Opponent's Turn" passes false, from "Results" to "My Turn" true.
    statusList_->setSelection(n);
    statusSelectionChanged(!turnSwitch);
}

// Requests the listing of a status and fills the window when the reply comes. The status indexes
// the table directly, so callers must pass one from 0 to kStatusCount - 1.
void MultiplayerController::listStage(int status)
{
    std::weak_ptr<int> alive = alive_;
    with_.client.listChallenges(
        [this, alive, status] {
            if (!alive.lock())
                return;
            // A reply for a list the player has left changes nothing; the turn lists share theirs.
            const int selected = getSelectedStatus();
            const bool sameList = selected == status
                || (status >= MyTurn && status <= OpponentsTurn && selected >= MyTurn
                    && selected <= OpponentsTurn);
            // Fills the status selected now, not the one asked for, as the player may have moved
            // to the other turn list meanwhile. Dropping a reply for any other list loses nothing,
            // since switching there sent a request of its own.
            if (sameList)
                fill(selected);
        },
        kMultiplayerStatuses[status].stage);
}

void MultiplayerController::fillOpenChallenges()
{
    fill(OpenChallenges);
}

void MultiplayerController::fillSentChallenges()
{
    fill(SentChallenges);
}

void MultiplayerController::fillTurnChallenges()
{
    // Any selection other than "Opponent's Turn" counts as "My Turn".
    fill(getSelectedStatus() == OpponentsTurn ? OpponentsTurn : MyTurn);
}

void MultiplayerController::fillResults()
{
    fill(Results);
}

std::string MultiplayerController::titleOf(const std::string& scenarioPath)
{
    // Scenario paths are relative to the data directory. The title is read through the file system
    // on each call, so loops should keep the result.
    std::string title = staticmodel::ScenarioDetails::readTitle(with_.files, dataDirectory() + scenarioPath);
    return title;
}

// Writes the client's list for a status into its rows, restores the selection, updates the details
// and arms the next refresh. It can run again at any time, and a game shown before stays selected
// if it is still listed.
void MultiplayerController::fill(int status)
{
    const bool results = status == Results;
    t2d::utils::SelectableList* list = results ? resultList_.get() : challengeList_.get();
    // The heading of the last update is needed only by the four lists that share the challenge
    // panel.
    if (!list || !list->isValid() || !scenarioHeading_ || !opponentHeading_
        || (!results && !lastUpdateHeading_)) {
        logger_log(3, "%s", kMultiplayerMissingWidgets);
        return;
    }
    if (!results)
        lastUpdateHeading_->setVisible(status == MyTurn || status == OpponentsTurn);

    const int count = std::max(0, challengeCount(status));
    // With an equal count the rows are reused and overwritten. Otherwise they are all dropped, as
    // going from five games to three would leave two stale rows at the end.
    if (list->getUsedCount() != count)
        list->clear();
    // One title read per scenario, however many games play it.
    std::vector<std::pair<std::string, std::string>> titles;
    int shownRow = -1;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<net::Challenge> challenge = challengeAt(status, i);
        if (!challenge) {
            logger_log(3, "Null challenge at index %d", i);
            continue;
        }
        engine::ui::Widget* row = list->getItem(i);
        if (!row)
            break;
        auto found = std::find_if(titles.begin(), titles.end(),
            [&](const auto& known) { return known.first == challenge->scenarioPath(); });
        if (found == titles.end()) {
            titles.emplace_back(challenge->scenarioPath(), titleOf(challenge->scenarioPath()));
            // Taken anew, because emplace_back may move the elements and invalidate the old
            // iterator.
            found = titles.end() - 1;
        }
        fillRow(status, i, *challenge);
        setMultiplayerText(
            row, results ? "textResultScenario" : "textChallengeScenario", found->second, true);
        shadeMultiplayerRow(row, i);
        row->setTouchEnabled(true);
        // challengeTouched reads this tag back as the index into the client's list, so it must
        // match i.
        row->setTag(i);
        row->addTouchEventListener(
            [this, results](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                challengeTouched(sender, type == engine::ui::Widget::TouchEventType::ENDED, results);
            });
        // Compares the pointers, so the row is found again only if the client still hands out the
        // same object. The status must match that of the last fill too, and the first match wins.
        if (shownList_ == status && shownChallenge_ && challenge == shownChallenge_ && shownRow < 0)
            shownRow = i;
    }

    // If the game shown before now sits in row 2, row 2 is selected. If it is gone, the first row
    // is taken, except in the results, which start with none selected.
    int selection = shownRow;
    if (selection < 0)
        selection = results ? -1 : 0;
    list->setSelection(selection);

    // Asks the list which row it really selected, rather than relying on the number passed to it.
    const std::shared_ptr<net::Challenge> selected = challengeAt(status, list->getSelection());
    if (count == 0 || !selected) {
        setDetailsEnabled(false);
    } else {
        setDetailsEnabled(true);
        showChallengeDetails(selected);
    }
    // Updated only after the loop, which compares against the status of the previous fill.
    shownList_ = status;
    // A view that waited for this re-list goes on, or the player is told why not.
    if (gameStarter_ && status == OpponentsTurn)
        gameStarter_->viewPending();
    else if (gameStarter_ && status == MyTurn)
        gameStarter_->clearPendingView();
    // Any earlier timer is replaced, so each fill, whatever caused it, puts off the next refresh
    // by the full interval.
    scheduleRefresh();
}

// Fills the texts of one row except the scenario title, which fill adds from its own cache. Labels
// that do not apply to the status are blanked, because the row may have served another list
// before.
void MultiplayerController::fillRow(int status, int index, const net::Challenge& challenge)
{
    engine::ui::Widget* row
        = status == Results ? resultList_->getItem(index) : challengeList_->getItem(index);
    const std::string& me = with_.client.getUserName();
    const std::string opponent = with_.players.getDisplayName(challenge.getOpponentUserName(me));
    if (status == Results) {
        setMultiplayerText(row, "textResultOpponent", opponent, true);
        // A draw is tested first, since the other two outcomes are told apart only by the winner's
        // name and a draw would otherwise read as one of them.
        const char* outcome = challenge.isDraw()  ? "Draw"
            : challenge.getWinnerUserName() == me ? "Victory"
                                                  : "Defeat";
        setMultiplayerText(row, "textResult", t2d::utils::translate(outcome), true);
        return;
    }
    const bool turnList = status == MyTurn || status == OpponentsTurn;
    // A sent challenge shows no opponent, so the label is emptied.
    setMultiplayerText(row, "textChallengeOpponent", status == SentChallenges ? std::string() : opponent,
        status != SentChallenges);
    setMultiplayerText(row, "textLastUpdate",
        turnList ? lastUpdateLabel(challenge.getLastUpdate(), static_cast<int64_t>(std::time(nullptr)))
                 : std::string(),
        turnList);
    // The rows are shared by the four lists: only "My Turn" offers to delete.
    showMultiplayerNode(
        t2d::utils::findOptionalControl<engine::ui::Widget>(row, "btnDelete"), status == MyTurn);
}

// The current time is passed in rather than read here.
std::string MultiplayerController::lastUpdateLabel(int64_t lastUpdate, int64_t now)
{
    return t2d::utils::formatShortDate(lastUpdate, now);
}

// Switches the play button, both side texts and both flags together. The turn label and number are
// only hidden here; showChallengeDetails shows them for the lists that have a turn.
void MultiplayerController::setDetailsEnabled(bool enabled)
{
    if (playButton_) {
        playButton_->setEnabled(enabled);
    }
    for (engine::Node* node : std::initializer_list<engine::Node*> {
             sideYouText_, sideOpponentText_, sideYouImage_, sideOpponentImage_ })
        showMultiplayerNode(node, enabled);
    if (!enabled) {
        showMultiplayerNode(turnLabel_, false);
        showMultiplayerNode(turnText_, false);
    }
}

// Works out which side each player has, shows the two flags and remembers the challenge so that
// the next fill can select it again. The scenario file is needed because a challenge names just
// one side.
void MultiplayerController::showChallengeDetails(const std::shared_ptr<net::Challenge>& challenge)
{
    if (!challenge)
        return;
    const staticmodel::ScenarioDetails details(
        with_.files, dataDirectory() + challenge->scenarioPath(), with_.mod.getCampaignList());
    const std::vector<uint32_t>& sides = details.getSides();
    uint32_t mine = 0;
    uint32_t theirs = 0;
    const int status = getSelectedStatus();
    // Includes the results, which come after the turn lists in the status order.
    if (status >= MyTurn) {
        // Clamped before the cast, as -1 would turn into 4294967295.
        const uint32_t phasing = static_cast<uint32_t>(std::max(0, challenge->getPhasingSide()));
        // The phasing side belongs to the phasing user. With sides {1, 2} and phasing side 2, the
        // player has 2 and the opponent 1 if the player is phasing, and the reverse if not.
        if (challenge->getPhasingUserName() == with_.client.getUserName()) {
            mine = phasing;
            theirs = firstOtherMultiplayerSide(sides, phasing);
        } else {
            theirs = phasing;
            mine = firstOtherMultiplayerSide(sides, phasing);
        }
        showMultiplayerNode(turnLabel_, true);
        showMultiplayerNode(turnText_, true);
        if (turnText_)
            turnText_->setString(std::to_string(challenge->turnNumber()));
    } else if (status == SentChallenges) {
        // In a sent challenge the player is the challenger; in the open ones below it is the
        // opponent, so the roles swap.
        mine = static_cast<uint32_t>(std::max(0, challenge->getChallengerSide()));
        theirs = firstOtherMultiplayerSide(sides, mine);
    } else {
        theirs = static_cast<uint32_t>(std::max(0, challenge->getChallengerSide()));
        mine = firstOtherMultiplayerSide(sides, theirs);
    }
    // A side without a code gives an empty string, and showFlag then looks for a frame without a
    // code in its name.
    const auto codeOf = [&details](uint32_t side) {
        const auto found = details.getSideCodes().find(side);
        return found == details.getSideCodes().end() ? std::string() : found->second;
    };
    showFlag(sideYouImage_, codeOf(mine));
    showFlag(sideOpponentImage_, codeOf(theirs));
    shownChallenge_ = challenge;
}

// Builds the frame name from texture and code: "flags" and "us" give "flags/flag-us.png". If there
// is no such frame, the image keeps what it showed before.
void MultiplayerController::showFlag(engine::ui::ImageView* image, const std::string& code)
{
    if (!image)
        return;
    const std::string name = fmt::format("{}/flag-{}.png", with_.mod.getSideFlagsTexture(), code);
    if (!with_.spriteFrames.getSpriteFrameByName(name)) {
        logger_log(3, "Missing frame '%s'", name.c_str());
        return;
    }
    // PLIST makes the name refer to a loaded sprite frame, not to a file of its own.
    image->loadTexture(name, engine::ui::TextureResType::PLIST);
}

// Selects the touched row and shows its game. Only the end of a touch counts.
void MultiplayerController::challengeTouched(engine::Ref* sender, bool ended, bool results)
{
    auto* row = dynamic_cast<engine::Node*>(sender);
    t2d::utils::SelectableList* list = results ? resultList_.get() : challengeList_.get();
    if (!ended || !row || !list || !list->isValid())
        return;
    const int index = row->getTag();
    list->setSelection(index);
    const int status = getSelectedStatus();
    // The row must belong to the list of the selected status; otherwise its index would pick a
    // game from a different list.
    const bool listed = results ? status == Results : status >= OpenChallenges && status <= OpponentsTurn;
    const std::shared_ptr<net::Challenge> challenge = listed ? challengeAt(status, index) : nullptr;
    if (!challenge) {
        logger_log(3, "Null challenge at index %d", index);
        setDetailsEnabled(false);
        return;
    }
    setDetailsEnabled(true);
    showChallengeDetails(challenge);
}

// Arms a single refresh after kRefreshFrames frames. It does not repeat by itself: the reply to
// the refresh leads to a fill, and that arms the next one.
void MultiplayerController::scheduleRefresh()
{
    cancelRefresh();
    std::weak_ptr<int> alive = alive_;
    refreshTimerId_ = with_.timer.addFrameCallback(kRefreshFrames, [this, alive] {
        if (!alive.lock())
            return;
        // The timer has fired, so its id is forgotten before refresh runs; cancelRefresh must not
        // remove it later.
        refreshTimerId_ = scripting::Timer::kNoTimer;
        refresh();
    });
}

// May be called at any time, as without a timer it does nothing.
void MultiplayerController::cancelRefresh()
{
    if (refreshTimerId_ != scripting::Timer::kNoTimer)
        with_.timer.remove(refreshTimerId_);
    refreshTimerId_ = scripting::Timer::kNoTimer;
}

bool MultiplayerController::isRefreshScheduled() const
{
    return refreshTimerId_ != scripting::Timer::kNoTimer;
}

// Asks for the selected list again without arming a timer, which is left to the fill that follows
// the reply.
void MultiplayerController::refresh()
{
    if (!playButton_ || !challengeList_ || !challengeList_->isValid())
        return;
    if (gameStarter_)
        gameStarter_->clearPendingView();
    const int status = getSelectedStatus();
    if (status >= 0 && status < kStatusCount)
        listStage(status);
}

// One button serves all five statuses, and the selected one decides what it does. The refresh is
// stopped first, so it does not rebuild the list while the action is under way; the next fill arms
// it again.
void MultiplayerController::play()
{
    cancelRefresh();
    if (gameStarter_)
        gameStarter_->clearPendingView();
    switch (getSelectedStatus()) {
    case OpenChallenges:
        accept();
        break;
    case SentChallenges:
        cancel();
        break;
    case MyTurn:
    case OpponentsTurn:
    case Results:
        playGame(getSelectedStatus());
        break;
    default:
        break;
    }
}

void MultiplayerController::accept()
{
    if (!challengeList_ || !challengeList_->isValid())
        return;
    const int index = challengeList_->getSelection();
    const std::shared_ptr<net::Challenge> challenge = with_.client.getOpenChallenge(index);
    if (!challenge) {
        logger_log(3, "Null challenge at index %d", index);
        return;
    }
    // Turns the play button off while the request runs, so a second press cannot join twice. The
    // fill after the new listing turns it on again if a challenge is left.
    setDetailsEnabled(false);
    std::weak_ptr<int> alive = alive_;
    with_.client.joinChallenge(*challenge, [this, alive] {
        if (alive.lock())
            listStage(OpenChallenges);
    });
}

// Takes the same course as accept, with the sent challenges: disable the button, send the request,
// list again on the reply.
void MultiplayerController::cancel()
{
    if (!challengeList_ || !challengeList_->isValid())
        return;
    const int index = challengeList_->getSelection();
    const std::shared_ptr<net::Challenge> challenge = with_.client.getSentChallenge(index);
    if (!challenge) {
        logger_log(3, "Null challenge at index %d", index);
        return;
    }
    setDetailsEnabled(false);
    std::weak_ptr<int> alive = alive_;
    with_.client.cancelChallenge(*challenge, [this, alive] {
        if (alive.lock())
            listStage(SentChallenges);
    });
}

// Leaves the game to the starter, telling it which list the challenge came from.
void MultiplayerController::playGame(int status)
{
    if (!gameStarter_) {
        logger_log(2, "MultiplayerController: no game starter to play from '%s'", kMultiplayerStatuses[status].entry);
        return;
    }
    t2d::utils::SelectableList* list = status == Results ? resultList_.get() : challengeList_.get();
    // An unusable list gives a null challenge, which is passed to the starter too.
    const std::shared_ptr<net::Challenge> challenge
        = list && list->isValid() ? challengeAt(status, list->getSelection()) : nullptr;
    const net::NetworkGameStarter::View view = status == MyTurn ? net::NetworkGameStarter::View::MyTurn
        : status == OpponentsTurn                                ? net::NetworkGameStarter::View::OpponentsTurn
                                                                 : net::NetworkGameStarter::View::Results;
    std::weak_ptr<int> alive = alive_;
    // The starter can ask for the opponent's games to be listed again. When that reply is filled
    // in, fill calls viewPending, which lets the waiting view go on.
    gameStarter_->play(view, challenge, [this, alive] {
        if (alive.lock())
            listStage(OpponentsTurn);
    });
}

// Reached through the session callback set in the constructor.
void MultiplayerController::startGame(const net::Challenge& challenge)
{
    if (gameStarter_)
        gameStarter_->startGame(challenge);
    else
        logger_log(2, "MultiplayerController: no game starter for challenge '%s'", challenge.id().c_str());
}

void MultiplayerController::continueGame(const net::Challenge& challenge)
{
    if (gameStarter_)
        gameStarter_->continueGame(challenge);
    else
        logger_log(2, "MultiplayerController: no game starter for challenge '%s'", challenge.id().c_str());
}

// Called by the form once a challenge has gone out: returns to the lists with the sent challenges
// selected and fetches them anew, so the new one can appear.
void MultiplayerController::challengeIssued()
{
    if (!statusList_ || !statusList_->isValid())
        return;
    if (issueView_)
        issueView_->hide();
    statusList_->setSelection(SentChallenges);
    statusSelectionChanged(true);
}

void MultiplayerController::logOut()
{
    cancelRefresh();
    // Done before the window change, because that closes this window and with_ goes with it.
    with_.client.logOut();
    // Closes this window: nothing of it is touched afterwards.
    with_.windows.showWindowClosingOthers("start-menu");
}

void MultiplayerController::deleteChallenge(uint32_t) { }

// Handles the result of a log-in in one of three ways: success fills the lists, a failure in a
// game opened for a challenge ends in a message, and any other failure leads back to the log-in
// form.
void MultiplayerController::authenticated(bool success, const std::string& message, int32_t result)
{
    if (success) {
        // The log-in reply filled the lists; the one selected shows them.
        const int status = getSelectedStatus();
        // Falls back to the open challenges when no valid status is selected.
        fill(status >= 0 && status < kStatusCount ? status : OpenChallenges);
        if (displayName_) {
            displayName_->setString(with_.players.getDisplayName(with_.client.getUserName()));
            displayName_->setVisible(true);
        }
        showMultiplayerNode(logOutButton_, true);
        return;
    }
    if (!with_.launcher.getLaunchOptions().challenge().empty()) {
        // The overview is hidden in such a game, so the message comes with the exit command
        // instead of a log-in form.
        MessageController::showMessageAndRun(message, "exit();");
        return;
    }
    // The switch closes this window: only what outlives it is used afterwards.
    menuui::WindowManager& windows = with_.windows;
    windows.switchWindow("multiplayer-login");
    // Looked up only after the switch, which is what opens the form.
    if (auto* form = windows.getWindowController<LogInController>("multiplayer-login"))
        form->showLogInFailure(message, result);
}

// The challenge form is offered the scrolling first, then the list in view. The result tells
// whether either of them used it.
bool MultiplayerController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    if (issueView_ && issueView_->onMouseScroll(position, delta))
        return true;
    t2d::utils::SelectableList* list
        = getSelectedStatus() == Results ? resultList_.get() : challengeList_.get();
    return list && list->handleScroll(position, delta);
}

// Keeps the spinner invisible for the first second, so short calls do not make it flicker, then
// fades it in over half a second. At 1.25 seconds the result is 0.25 * 2 * 255 = 127.5, rounded to
// 128.
int MultiplayerController::spinnerOpacity(float busySeconds)
{
    if (busySeconds < 1.0f)
        return 0;
    if (busySeconds < 1.5f)
        return static_cast<int>(std::lround((busySeconds - 1.0f) * 2.0f * 255.0f));
    return 255;
}

void MultiplayerController::update(float dt)
{
    if (!spinner_ || !spinner_->getSprite())
        return;
    const bool busy = with_.client.isBusy();
    if (busy) {
        // Adds up the time of one busy stretch; going idle resets it, so the next stretch starts
        // with the invisible second again.
        spinnerTime_ += dt;
        spinner_->setOpacity(static_cast<float>(spinnerOpacity(spinnerTime_)));
    } else {
        spinnerTime_ = 0;
    }
    // Follows the opacity set above, so the spinner never appears with the value left from an
    // earlier stretch.
    spinner_->setVisible(busy);
    spinner_->update(dt);
}

} // namespace wincontrollers
