// The multiplayer window: its construction when logged out, launched for a challenge or built
// on a layout that lacks parts; the spinner's fade and the rows' dates; against the loopback
// test server the five lists and their rows, which switches fetch again, accepting, cancelling
// and issuing challenges as two players, the refresh every 300 frames and what stops it, a
// refused background log-in, log-out, and replies that arrive after the window closed.
#include "wincontrollers/MultiplayerController.h"

#include "core/LaunchOptionsParser.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "net/Challenge.h"
#include "support/LogCapture.h"
#include "t2d/engineutils/SelectableList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/IssueChallengeView.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/MultiplayerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

using logintest::LogInWindows;
using multiplayertest::serverChallenge;
using wincontrollers::MultiplayerController;

// Tests the window in two ways: opened by the window manager, or built by hand from these
// collaborators on a root that the test prepared. The loopback tests seed the server with
// challenges, log in as ann or bob, act through taps and script commands, and read back rows,
// button captions and the number of listings requested. Between an action and the expectations on
// its reply stands settle() or pump(), without which the checks would see the old state. The
// collaborators are given by position, so their order here must follow the struct.
MultiplayerController::Collaborators multiplayerCollaborators(LogInWindows& bed)
{
    return MultiplayerController::Collaborators { bed.sample.commands, bed.rig.windows, bed.client,
        bed.sample.config, bed.sample.mod, bed.sample.players, bed.sample.sides, bed.sample.timer,
        bed.sample.animations, bed.parts.session, bed.sample.graph.launcherHandler, bed.sample.graph.files(),
        bed.rig.artFrames.getSpriteFrameCache(), testsupport::binaryDir().string() + "/" };
}

// Gives nullptr for a null window, and also when the node found is not a T, so a test can check
// one result for both.
template <typename T> T* multiplayerNode(MultiplayerController* window, const std::string& name)
{
    return window ? dynamic_cast<T*>(t2d::utils::findNodeByName(window->getRootNode(), name)) : nullptr;
}

std::string multiplayerRowText(engine::ui::Widget* row, const char* name)
{
    auto* text = row ? t2d::utils::findOptionalControl<engine::ui::Text>(row, name) : nullptr;
    return text ? text->getString() : "<none>";
}

void setMultiplayerLaunch(LogInWindows& bed, std::vector<const char*> argv)
{
    // The parser takes its arguments as main() does, with the program name first, so callers pass
    // the options alone.
    argv.insert(argv.begin(), "tessel");
    core::LaunchOptionsParser parser;
    // On a failure this leaves the helper but not the calling test, which would go on without the
    // launch options.
    ASSERT_EQ(
        parser.parse(static_cast<int>(argv.size()), argv.data()), core::LaunchOptionsParser::Outcome::Run);
    // The launcher handler and the session hold their options separately, so both are given the
    // same ones.
    bed.sample.graph.launcherHandler.setLaunchOptions(parser.options());
    bed.parts.session.setLaunchOptions(parser.options());
}

} // namespace

TEST(MultiplayerController, TheSpinnerStaysHiddenForASecondAndFadesInOverHalfASecond)
{
    struct Case {
        float seconds;
        int opacity;
    };
    // From 1 s on the opacity is (seconds - 1) / 0.5 * 255: at 1.25 s that is 127.5, rounded to
    // 128, and at 1.49 s it is 249.9, rounded to 250. Below and above the fade it stays at 0 and
    // 255.
    for (const Case& c : { Case { 0.0f, 0 }, Case { 0.99f, 0 }, Case { 1.0f, 0 }, Case { 1.25f, 128 },
             Case { 1.49f, 250 }, Case { 1.5f, 255 }, Case { 30.0f, 255 } })
        EXPECT_EQ(MultiplayerController::spinnerOpacity(c.seconds), c.opacity) << c.seconds;
}

TEST(MultiplayerController, RowDatesShowTheTimeTodayTheDayThisYearAndTheMonthBefore)
{
    // The expected labels are in UTC. Setting TZ is not enough by itself: tzset() makes the C
    // library read it.
    testsupport::ScopedEnv utc { "TZ", "UTC" };
    tzset();
    // 2026-03-05 18:00:00 UTC.
    const int64_t now = 1772733600;
    struct Case {
        int64_t time;
        const char* label;
    };
    // 18:00 less 3 h 53 min is 14:07 on the same day. March 5 is day 64 of 2026, so 62 days back
    // is January 2 and 60 days back is January 4. 200 days back is August 17 of the year before,
    // so the label drops the day and names the year.
    for (const Case& c : { Case { now - 3 * 3600 - 53 * 60, "14:07" }, Case { now - 62 * 86400, "Jan 2" },
             Case { now - 60 * 86400, "Jan 4" }, Case { now - 200 * 86400, "Aug 2025" } })
        EXPECT_EQ(MultiplayerController::lastUpdateLabel(c.time, now), c.label) << c.time;
    // The C library keeps the zone it read last, so TZ is removed and read again here, before
    // later tests format dates.
    unsetenv("TZ");
    tzset();
}

TEST(MultiplayerController, LoggedOutItBindsNothingAndHandsOverToTheLogInWindow)
{
    LogInWindows bed;
    // Comes before showWindow(), because the window decides while it is being built whether it
    // binds anything.
    bed.client.logOut();
    bed.rig.windows.showWindow("multiplayer");
    MultiplayerController* window = bed.rig.windows.getWindowController<MultiplayerController>("multiplayer");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isBound());
    EXPECT_EQ(window->getStatusList(), nullptr);
    EXPECT_EQ(bed.sample.commands.getCommandNamesOf(window), std::vector<std::string> {});
    // One frame later the log-in window has taken over.
    bed.frame();
    // The multiplayer window is no longer among the open ones, so the pointer taken above is not
    // used after this frame.
    EXPECT_EQ(bed.rig.windows.getOpenWindows(), std::vector<std::string> { "multiplayer-login" });
    // Neither window may leave a listener behind in the session.
    EXPECT_EQ(bed.parts.session.getAuthenticationListenerCount(), 0u);
}

TEST(MultiplayerController, WithoutAStoredNameItAsksForALogInAndALaunchChallengeHidesIt)
{
    LogInWindows bed;
    // Set before the controller is built, which is already hidden right after its construction.
    setMultiplayerLaunch(bed, { "--challenge", "c1" });
    // Built here and not by the manager, so the manager does not list it: the log-in window below
    // is the sole open one although this controller still exists.
    MultiplayerController window(
        dynamic_cast<engine::ui::Widget*>(bed.rig.layouts.loadWindow("multiplayer").get()),
        multiplayerCollaborators(bed));
    EXPECT_TRUE(window.isBound());
    EXPECT_FALSE(window.getRootNode()->isVisible());
    // Nothing to log in with: the log-in window comes, and nothing is refreshed meanwhile.
    EXPECT_FALSE(window.isRefreshScheduled());
    bed.frame();
    EXPECT_EQ(bed.rig.windows.getOpenWindows(), std::vector<std::string> { "multiplayer-login" });
    // The manager did not open this window and will not close it, so the test does so itself.
    window.onClose();
}

TEST(MultiplayerController, MissingPartsLeaveItInertOrWarnWithoutFilling)
{
    LogInWindows bed;
    {
        // No list panels: no commands, no lists, no listener, and nothing logged.
        testsupport::LogCapture log;
        // A layout without children, so none of the named parts can be found.
        engine::RefPtr<engine::ui::Layout> bare = engine::ui::Layout::create(bed.rig.widgets);
        MultiplayerController window(bare.get(), multiplayerCollaborators(bed));
        EXPECT_FALSE(window.isBound());
        EXPECT_EQ(bed.sample.commands.getCommandNamesOf(&window), std::vector<std::string> {});
        EXPECT_EQ(bed.parts.session.getAuthenticationListenerCount(), 0u);
        // The message is built on a failure alone, when the log has at least one line, so front()
        // is not called on an empty list.
        EXPECT_TRUE(log.empty()) << log.lines().front();
    }
    // A heading the fills need is gone: the warning, and no row is made.
    engine::RefPtr<engine::Node> root = bed.rig.layouts.loadWindow("multiplayer");
    // The heading has to go before the controller is built on this root, since the warning is
    // expected from the construction.
    t2d::utils::findNodeByName(root.get(), "textOpponent")->removeFromParent();
    testsupport::LogCapture log;
    MultiplayerController window(
        dynamic_cast<engine::ui::Widget*>(root.get()), multiplayerCollaborators(bed));
    EXPECT_TRUE(log.contains("MultiplayerController: missing UI elements"));
    // Unlike on the bare layout the list exists here, but it stays empty.
    EXPECT_EQ(window.getChallengeList()->getUsedCount(), 0);
    // The commands are registered in spite of the warning: the window is bound and merely does not
    // fill its rows.
    EXPECT_EQ(bed.sample.commands.getCommandNamesOf(&window),
        (std::vector<std::string> {
            "play", "showCurrentGames", "showIssueChallengeUI", "logOut", "deleteChallenge" }));
    window.onClose();
}

// ---------------------------------------------------------------- against the loopback server

class MultiplayerControllerLoopback : public multiplayertest::MultiplayerLoopbackTest
{
protected:
    // ann logged in, the window open, its first listing answered.
    MultiplayerController* openAsAnn()
    {
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. A
        // failure is reported and the helper still returns the window.
        EXPECT_TRUE(logIn(bed().client, "ann", "pw"));
        bed().open("multiplayer");
        EXPECT_TRUE(settle());
        return window();
    }
    void touchStatus(int status)
    {
        // The entries stand in the order of the status numbers, so a status serves as the index.
        engine::ui::Widget* entry = window()->getStatusList()->getItem(status);
        ASSERT_NE(entry, nullptr);
        bed().tap(*entry);
        // Waits for the listing that the tap may have started, so callers can read the rows right
        // away.
        ASSERT_TRUE(settle());
    }
    // What each row of the shown list says, "|"-separated per row.
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        // The results have a list of their own with other columns, so the selected status decides
        // which list is read and how.
        const bool results = window()->getSelectedStatus() == MultiplayerController::Results;
        t2d::utils::SelectableList* list = results ? window()->getResultList() : window()->getChallengeList();
        for (int i = 0; i < list->getUsedCount(); ++i) {
            engine::ui::Widget* row = list->getItem(i);
            if (results) {
                out.push_back(multiplayerRowText(row, "textResultScenario") + "|"
                    + multiplayerRowText(row, "textResultOpponent") + "|"
                    + multiplayerRowText(row, "textResult"));
                continue;
            }
            auto* remove = t2d::utils::findOptionalControl<engine::ui::Widget>(row, "btnDelete");
            // A row reads like "Crossroads|Bob Example|date|delete". The label of the last update
            // depends on the day the test runs, so it is reduced to "date" or nothing, and a
            // delete button that is there but hidden counts as absent.
            out.push_back(multiplayerRowText(row, "textChallengeScenario") + "|"
                + multiplayerRowText(row, "textChallengeOpponent") + "|"
                + (multiplayerRowText(row, "textLastUpdate").empty() ? "" : "date") + "|"
                + (remove && remove->isVisible() ? "delete" : ""));
        }
        return out;
    }
    std::string buttonTitle()
    {
        // The caption is a text node with its own name, not a property of the button.
        auto* caption = multiplayerNode<engine::ui::Text>(window(), "btnPlayTitle");
        return caption ? caption->getString() : "<none>";
    }
    bool detailsShown()
    {
        auto* play = multiplayerNode<engine::ui::Button>(window(), "btnPlay");
        auto* flag = multiplayerNode<engine::ui::ImageView>(window(), "imageSideYou");
        auto* side = multiplayerNode<engine::ui::Text>(window(), "textSideOpponent");
        // The button stands for the whole details part; the flag and the side text must agree with
        // it, so a half-updated panel fails here whatever the caller expects.
        EXPECT_EQ(play->isEnabled(), flag->isVisible());
        EXPECT_EQ(play->isEnabled(), side->isVisible());
        return play->isEnabled();
    }
    bool turnShown()
    {
        // The number and its label have to be visible together for the turn to count as shown.
        auto* turn = multiplayerNode<engine::ui::Text>(window(), "textTurn");
        return turn->isVisible() && multiplayerNode<engine::ui::Text>(window(), "textTurnLabel")->isVisible();
    }
};

TEST_F(MultiplayerControllerLoopback, TheFiveListsShowTheirRowsAndOnlyTheTurnListsShareAFetch)
{
    // The number after the id is the state: 0 not yet accepted, 1 being played, 2 finished. The
    // last number says which of the two players is to move, counted from 0: mine2 lists bob first
    // and has 1, so it is ann's turn. The winner is counted in the same way: side 0 is ann in
    // "won" but bob in "lost", hence Victory and Defeat.
    seed(serverChallenge("open1", 0, "bob", "") + "," + serverChallenge("sent1", 0, "ann", "") + ","
        + serverChallenge("mine1", 1, "ann", "bob", 0) + "," + serverChallenge("mine2", 1, "bob", "ann", 1)
        + "," + serverChallenge("theirs1", 1, "ann", "bob", 1) + ","
        + serverChallenge("won", 2, "ann", "bob", 0, R"(,"winnerSideIndex":0)") + ","
        + serverChallenge("drawn", 2, "ann", "bob", 0, R"(,"winnerSideIndex":-1,"draw":true)") + ","
        + serverChallenge("lost", 2, "bob", "ann", 0, R"(,"winnerSideIndex":0)"));
    MultiplayerController* window = openAsAnn();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isBound());
    std::vector<std::string> entries;
    for (int i = 0; i < MultiplayerController::kStatusCount; ++i)
        entries.push_back(multiplayerRowText(window->getStatusList()->getItem(i), "textChallengeStatus"));
    EXPECT_EQ(entries,
        (std::vector<std::string> {
            "Open Challenges", "Sent Challenges", "My Turn", "Opponent's Turn", "Results" }));
    EXPECT_EQ(multiplayerNode<engine::ui::Text>(window, "textDisplayName")->getString(), "Ann Example");
    EXPECT_TRUE(multiplayerNode<engine::ui::Text>(window, "textDisplayName")->isVisible());
    EXPECT_TRUE(multiplayerNode<engine::ui::Widget>(window, "btnLogOut")->isVisible());

    struct Case {
        int status;
        int newListings;
        const char* button;
        std::vector<std::string> rows;
        bool details;
        bool turn;
        bool lastUpdateHeading;
    };
    const std::string title = "Crossroads";
    // The entries are one walk in this order, and the fetch counts depend on it: going from 2 to 3
    // and back costs no listing, while the other switches cost one each. The first entry describes
    // the window as it opened, so the loop starts at the second.
    const std::vector<Case> cases = {
        { 0, 0, "Accept", { title + "|Bob Example||" }, true, false, false },
        { 1, 1, "Cancel", { title + "|||" }, true, false, false },
        { 2, 1, "Play", { title + "|Bob Example|date|delete", title + "|Bob Example|date|delete" }, true,
            true, true },
        { 3, 0, "View", { title + "|Bob Example|date|" }, true, true, true },
        { 2, 0, "Play", { title + "|Bob Example|date|delete", title + "|Bob Example|date|delete" }, true,
            true, true },
        // Results: no row chosen, so no details until one is touched.
        { 4, 1, "View",
            { title + "|Bob Example|Victory", title + "|Bob Example|Draw", title + "|Bob Example|Defeat" },
            false, false, true },
        { 0, 1, "Accept", { title + "|Bob Example||" }, true, false, false },
    };
    EXPECT_EQ(rows(), cases[0].rows);
    for (size_t i = 1; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Counted before the tap, so that the difference is what this one switch requested.
        const int before = listings();
        touchStatus(c.status);
        EXPECT_EQ(window->getSelectedStatus(), c.status);
        EXPECT_EQ(listings() - before, c.newListings) << "to " << c.status;
        EXPECT_EQ(buttonTitle(), c.button) << c.status;
        EXPECT_EQ(rows(), c.rows) << c.status;
        EXPECT_EQ(detailsShown(), c.details) << c.status;
        EXPECT_EQ(turnShown(), c.turn) << c.status;
        EXPECT_EQ(multiplayerNode<engine::ui::Text>(window, "textLastUpdateHeading")->isVisible(),
            c.lastUpdateHeading)
            << c.status;
        EXPECT_EQ(multiplayerNode<engine::ui::Widget>(window, "panelResultListBackground")->isVisible(),
            c.status == 4);
        EXPECT_EQ(multiplayerNode<engine::ui::Widget>(window, "panelChallengeListBackground")->isVisible(),
            c.status != 4);
    }

    // A result row touched: its details, with the turn.
    touchStatus(MultiplayerController::Results);
    // The walk ended on the open challenges; coming back to the results again chooses no row.
    EXPECT_EQ(window->getResultList()->getSelection(), -1);
    // The third result is the lost game, as the results are shown in the order they were seeded.
    bed().tap(*window->getResultList()->getItem(2));
    EXPECT_EQ(window->getResultList()->getSelection(), 2);
    EXPECT_TRUE(detailsShown());
    EXPECT_TRUE(turnShown());
    EXPECT_EQ(multiplayerNode<engine::ui::Text>(window, "textTurn")->getString(), "7");
    EXPECT_EQ(window->getShownChallenge()->id(), "lost");

    // "deleteChallenge" with any argument changes nothing.
    const int before = listings();
    // Two arguments that could be row indexes, and one too large for a signed 32-bit integer.
    for (const char* script :
        { "deleteChallenge(0);", "deleteChallenge(2);", "deleteChallenge(4000000000);" })
        EXPECT_TRUE(bed().run(script)) << script;
    // Gives a delayed effect one frame to show before the state is compared.
    bed().frame();
    EXPECT_EQ(listings(), before);
    EXPECT_EQ(window->getSelectedStatus(), MultiplayerController::Results);
    EXPECT_EQ(window->getResultList()->getSelection(), 2);
    EXPECT_EQ(rows().size(), 3u);
}

TEST_F(MultiplayerControllerLoopback, AnEmptyListTurnsTheDetailsOffAndTheSidesFollowTheList)
{
    // Started before the window opens, so a flag frame missing at any point of the test is caught
    // by the last expectation.
    testsupport::LogCapture log;
    // A single game with bob to move, so the other three lists visited here have nothing to show.
    seed(serverChallenge("theirs1", 1, "ann", "bob", 1));
    MultiplayerController* window = openAsAnn();
    ASSERT_NE(window, nullptr);
    for (int status : { 0, 1, 2 }) {
        touchStatus(status);
        EXPECT_TRUE(rows().empty()) << status;
        EXPECT_FALSE(detailsShown()) << status;
        EXPECT_FALSE(turnShown()) << status;
    }
    touchStatus(MultiplayerController::OpponentsTurn);
    // The details were off for the empty lists and must come back with the first list that has a
    // row.
    EXPECT_TRUE(detailsShown());
    EXPECT_TRUE(turnShown());
    // bob moves (slot 1, the red side): ann plays blue.
    const std::string sheet = bed().sample.mod.getSideFlagsTexture();
    EXPECT_EQ(multiplayerNode<engine::ui::ImageView>(window, "imageSideYou")->getRenderer().getName(),
        sheet + "/flag-blue.png");
    EXPECT_EQ(multiplayerNode<engine::ui::ImageView>(window, "imageSideOpponent")->getRenderer().getName(),
        sheet + "/flag-red.png");
    EXPECT_FALSE(log.contains("Missing frame"));
}

TEST_F(MultiplayerControllerLoopback, ChallengesIssuedAcceptedAndCancelledBetweenTwoPlayers)
{
    MultiplayerController* window = openAsAnn();
    ASSERT_NE(window, nullptr);
    // ann issues a challenge on the first scenario of the pack from the issue panel.
    ASSERT_TRUE(bed().run("showIssueChallengeUI();"));
    // The refresh pauses while the issue panel is up and is expected to run again once the
    // challenge is sent.
    EXPECT_FALSE(window->isRefreshScheduled());
    wincontrollers::IssueChallengeView* issue = window->getIssueChallengeView();
    ASSERT_NE(issue, nullptr);
    ASSERT_TRUE(issue->isBuilt());
    bed().tap(*issue->getScenarioList()->getItem(0));
    ASSERT_TRUE(bed().run("issueChallenge();"));
    // The window changes to the sent challenges by itself after the server has answered; settle()
    // then waits for the listing that fills that list.
    ASSERT_TRUE(pump([&] { return window->getSelectedStatus() == MultiplayerController::SentChallenges; }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(multiplayerNode<engine::ui::Widget>(window, "imgIssueChallengeBackground")->isVisible());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(window->isRefreshScheduled());
    // The id is kept to recognise the same challenge when bob is logged in.
    const std::string issued = window->getShownChallenge()->id();

    // bob sees it among his open challenges, with ann's display name, and accepts it.
    ASSERT_TRUE(bed().run("logOut();"));
    // The log-out replaces the window during this frame, before the next player logs in.
    bed().frame();
    EXPECT_EQ(bed().rig.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    ASSERT_TRUE(logIn(bed().client, "bob", "pw2"));
    bed().open("multiplayer");
    ASSERT_TRUE(settle());
    // Logging out closed the first window, so the pointer is taken anew. The local variable hides
    // the method of the same name, hence the this->.
    window = this->window();
    ASSERT_EQ(rows().size(), 1u);
    // Compared from the first separator on, because the title of the pack's first scenario is not
    // fixed by this test.
    EXPECT_EQ(rows()[0].substr(rows()[0].find('|')), "|Ann Example||");
    EXPECT_EQ(window->getShownChallenge()->id(), issued);
    // The command follows the shown list: among the open challenges "play" accepts the chosen one.
    ASSERT_TRUE(bed().run("play();"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rows().empty());
    touchStatus(MultiplayerController::MyTurn);
    // Which player moves first is left open, so the game may be in either list, but it must be in
    // exactly one of them.
    const size_t myTurn = rows().size();
    touchStatus(MultiplayerController::OpponentsTurn);
    EXPECT_EQ(myTurn + rows().size(), 1u);

    // ann cancels a second challenge she sent.
    ASSERT_TRUE(bed().run("logOut();"));
    bed().frame();
    // Seeded between the two log-ins, so that ann's first listing already holds the challenge.
    seed(serverChallenge("sent2", 0, "ann", ""));
    ASSERT_TRUE(logIn(bed().client, "ann", "pw"));
    bed().open("multiplayer");
    ASSERT_TRUE(settle());
    touchStatus(MultiplayerController::SentChallenges);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(this->window()->getShownChallenge()->id(), "sent2");
    // The same command on the sent challenges cancels the chosen one, as the caption "Cancel" says
    // there.
    ASSERT_TRUE(bed().run("play();"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(this->window()->getSelectedStatus(), MultiplayerController::SentChallenges);
}

TEST_F(MultiplayerControllerLoopback, TheShownListIsFetchedEvery300FramesUntilSomethingStopsIt)
{
    seed(serverChallenge("mine1", 1, "ann", "bob", 0) + "," + serverChallenge("mine2", 1, "ann", "bob", 0));
    MultiplayerController* window = openAsAnn();
    ASSERT_NE(window, nullptr);
    touchStatus(MultiplayerController::MyTurn);
    // The second row, so that a choice kept over a refresh can be told from a list that falls back
    // to its first row.
    bed().tap(*window->getChallengeList()->getItem(1));
    // Holding the shared pointer lets the test compare the very object after a refresh and read it
    // after the log-out has emptied the lists.
    const std::shared_ptr<net::Challenge> shown = window->getShownChallenge();
    ASSERT_EQ(shown->id(), "mine2");

    const int before = listings();
    // 290 frames stay below the period of 300, and the 15 that follow bring the total to 305, past
    // one refresh but far from a second. The slack of ten allows for frames run since the timer
    // started.
    for (int i = 0; i < MultiplayerController::kRefreshFrames - 10; ++i)
        bed().frame();
    EXPECT_EQ(listings(), before);
    for (int i = 0; i < 15; ++i)
        bed().frame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(listings(), before + 1);
    // The refreshed record is the same one, so its row stays chosen.
    EXPECT_EQ(window->getChallengeList()->getSelection(), 1);
    EXPECT_EQ(window->getShownChallenge(), shown);
    EXPECT_TRUE(window->isRefreshScheduled());

    // A listing that fails leaves the rows and the choice as they were, and the timer armed.
    ASSERT_TRUE(server()
                    .control("/_test/callfault",
                        R"({"prefix":"/api/GameChallenge/list/","count":1,"status":500,"body":"down"})")
                    .first
        == 200);
    ASSERT_TRUE(bed().run("showCurrentGames();"));
    // 301 frames take in one refresh, the one that fails. The count must be two above the start,
    // so the command before the loop requested no listing of its own.
    for (int i = 0; i <= MultiplayerController::kRefreshFrames; ++i)
        bed().frame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(listings(), before + 2);
    // The status 500 must not be taken for an empty list: both rows and the choice stay.
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(window->getChallengeList()->getSelection(), 1);
    EXPECT_TRUE(window->isRefreshScheduled());

    // The issue panel, play and log-out each stop it.
    for (const char* script : { "showIssueChallengeUI();", "play();", "logOut();" }) {
        // The previous script stopped the refresh; going back to the current games starts it
        // again, so each script is tested on a running timer.
        ASSERT_TRUE(bed().run("showCurrentGames();")) << script;
        ASSERT_TRUE(bed().run(script));
        // Counted after the script has run, so that a request made by the script itself is not
        // taken for a refresh.
        const int stopped = listings();
        // 306 frames, more than a whole period, so a timer that is still running would show up as
        // a further listing.
        for (int i = 0; i <= MultiplayerController::kRefreshFrames + 5; ++i)
            bed().frame();
        ASSERT_TRUE(settle());
        EXPECT_EQ(listings(), stopped) << script;
    }
    // Log-out emptied the lists and left the start menu alone; the record shown stayed whole.
    EXPECT_EQ(bed().rig.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    EXPECT_EQ(bed().client.getPlayingChallengeCount(true), 0);
    EXPECT_TRUE(bed().client.isLoggedOut());
    EXPECT_EQ(shown->id(), "mine2");
}

TEST_F(MultiplayerControllerLoopback, AStoredNameLogsInByItselfAndARefusalGoesToTheLogInWindow)
{
    seed(serverChallenge("open1", 0, "bob", ""));
    bed().sample.config.setString("username", "ann");
    // Prepared before the window opens, because opening it starts the log-in.
    ASSERT_TRUE(answerNextLogInAs("ann", "pw"));
    bed().open("multiplayer");
    MultiplayerController* window = this->window();
    ASSERT_NE(window, nullptr);
    // No refresh runs while the log-in is still unanswered; it is scheduled once the player is
    // known.
    EXPECT_FALSE(window->isRefreshScheduled());
    // The user name shows that the log-in went through, and the idle client that the listing after
    // it has been answered too.
    ASSERT_TRUE(pump([&] { return !bed().client.getUserName().empty() && !bed().client.isBusy(); }));
    EXPECT_EQ(window->getSelectedStatus(), MultiplayerController::OpenChallenges);
    EXPECT_EQ(rows(), std::vector<std::string> { "Crossroads|Bob Example||" });
    EXPECT_TRUE(multiplayerNode<engine::ui::Widget>(window, "btnLogOut")->isVisible());
    EXPECT_TRUE(window->isRefreshScheduled());

    // With no password to give, the server refuses with 18: both fields framed.
    ASSERT_TRUE(bed().run("logOut();"));
    bed().frame();
    // A client that remembers a log-out sends the window straight to the log-in form. Clearing
    // that lets the stored name be tried once more, this time to be refused.
    bed().client.clearLoggedOut();
    bed().open("multiplayer");
    // Waits for the form and not for an idle client, since the change of windows follows the
    // refusal.
    ASSERT_TRUE(pump([&] { return bed().form("multiplayer-login") != nullptr; }));
    EXPECT_FALSE(bed().rig.windows.isWindowOpen("multiplayer"));
    EXPECT_EQ(bed().frames(), "textFieldUsername textFieldPassword");
}

TEST_F(MultiplayerControllerLoopback, ALaunchChallengesRefusedLogInShowsTheMessageAndExits)
{
    setMultiplayerLaunch(bed(), { "--challenge", "c1", "--user-name", "ann" });
    // The message window finds its manager through this static registration, which outlives the
    // test's objects. It is taken back in the last line, before the manager is destroyed.
    wincontrollers::MessageController::setWindowManager(bed().rig.windows);
    bed().open("multiplayer");
    ASSERT_NE(window(), nullptr);
    // The window stays hidden while the launch challenge is being handled.
    EXPECT_FALSE(window()->getRootNode()->isVisible());
    // The name given at launch is written to the config on opening.
    EXPECT_EQ(bed().sample.config.getString("username"), "ann");
    ASSERT_TRUE(settle());
    bed().frame();
    EXPECT_TRUE(bed().rig.windows.isWindowOpen("message"));
    // The game must wait until the player has closed the message; the exit is counted below, after
    // a few frames.
    EXPECT_EQ(bed().exits, 0);
    ASSERT_TRUE(bed().run("closeCurrentWindow();"));
    for (int i = 0; i < 3; ++i)
        bed().frame();
    EXPECT_EQ(bed().exits, 1);
    wincontrollers::MessageController::forgetWindowManager(bed().rig.windows);
}

TEST_F(MultiplayerControllerLoopback, RepliesAfterTheWindowClosedChangeNothing)
{
    seed(serverChallenge("open1", 0, "bob", ""));
    ASSERT_TRUE(logIn(bed().client, "ann", "pw"));
    // The first pass closes the window with just its listing under way, the second with a join
    // request as well.
    for (const std::string script : { "", "play();" }) {
        const int before = listings();
        bed().rig.windows.showWindow("multiplayer");
        // No settle() between opening, script and closing, or the calls would be answered before
        // the window is gone.
        if (!script.empty()) {
            ASSERT_TRUE(bed().run(script));
        }
        // Closed with its calls in flight.
        bed().rig.windows.showWindowClosingOthers("start-menu");
        // Closing the window drops its calls from the client at once, although the server still
        // receives them.
        EXPECT_FALSE(bed().client.isBusy()) << script;
        // Waits until the requests have reached the server, so that there really are replies to
        // come.
        ASSERT_TRUE(pump([&] {
            return listings() > before && (script.empty() || requestsOf("/api/GameChallenge/join") == 1);
        }));
        int frames = 0;
        // The condition is just a counter: it becomes true on the 21st round, which gives the late
        // replies time to arrive.
        ASSERT_TRUE(pump([&] { return ++frames > 20; }));
        // A late reply must neither bring back the multiplayer window nor open another one.
        EXPECT_EQ(bed().rig.windows.getOpenWindows(), std::vector<std::string> { "start-menu" }) << script;
    }
    EXPECT_EQ(bed().parts.session.getAuthenticationListenerCount(), 0u);
}

TEST_F(MultiplayerControllerLoopback, TheSpinnerShowsWhileACallIsInFlightAndFadesInAfterASecond)
{
    MultiplayerController* window = openAsAnn();
    ASSERT_NE(window, nullptr);
    auto* spinner = multiplayerNode<engine::Sprite>(window, "spriteSpinner");
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    // A listing in flight: the spinner is there but clear for a second, then fades in.
    ASSERT_TRUE(bed().run("showCurrentGames();"));
    // Called directly instead of waiting 300 frames, so that a call is in flight with the
    // spinner's time still at zero.
    window->refresh();
    ASSERT_TRUE(bed().client.isBusy());
    EXPECT_EQ(window->getSpinnerTime(), 0.0f);
    struct Step {
        float dt;
        int opacity;
    };
    // The time adds up to 0.6, 0.95, 1.25 and 1.75 s, which gives 0, 0, 128 and 255. No frames are
    // run between the steps, so the given times are the only ones that count and the call stays
    // unanswered.
    for (const Step& step : { Step { 0.6f, 0 }, Step { 0.35f, 0 }, Step { 0.3f, 128 }, Step { 0.5f, 255 } }) {
        window->update(step.dt);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_EQ(spinner->getOpacity(), step.opacity) << window->getSpinnerTime();
    }
    ASSERT_TRUE(settle());
    // The first update after the reply hides the spinner and sets its time back to zero without
    // adding the 0.1 s, so the next call starts with a full second of delay.
    window->update(0.1f);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(window->getSpinnerTime(), 0.0f);
}
