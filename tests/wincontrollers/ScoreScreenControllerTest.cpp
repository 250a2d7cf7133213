// The score screens given a finished game's report: the music, what is recorded in the local
// scores, the side labels, the outcome picture and its fall-backs, the achievements, and where
// continue leads (campaign victory, campaign menu, the pack's scenario choice).
#include "wincontrollers/ScoreScreenController.h"

#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "scores/BattleReport.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/ScenarioPack.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/LogCapture.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/EndOfGameTestSupport.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using endofgametest::EndOfGameWindows;

// Given to endGame as the winner when no side wins; the local player's outcome is then a draw.
constexpr uint32_t kDraw = components::kNoSide;
// Treated below as the last scenario of the campaign "breakout". The case table keeps this
// string's c_str(), so the string must outlive the table, which a constant at namespace scope
// does.
const std::string kBreakoutDay2 = "data/campaigns/breakout/day2/state.json";

// Outpost ended with the winner, its report as of that moment (under the path given), and the
// game unloaded with every window closed, as the objectives window leaves it.
std::unique_ptr<scores::BattleReport> finishOutpost(
    EndOfGameWindows& e, uint32_t winner, const std::string& path = endofgametest::kOutpost)
{
    e.endGame(winner);
    // The order matters: the report is made after endGame, when the outcome is decided, and before
    // the unload, while the entity and player managers still describe the finished game. For the
    // same reason the tests set points, side specs and players before they call this function.
    auto report = std::make_unique<scores::BattleReport>(
        e.w.h.sim.entityManager, e.w.h.sim.playerManager, path, e.w.h.sim.mod);
    e.w.h.session.unload();
    e.w.h.windows.closeAllWindows();
    return report;
}

// Opens the window that fits the report's outcome for the local player and moves the report into
// its controller. An outcome that is neither a victory nor a draw gets the defeat window. Returns
// null when the window has no such controller; the report is then lost with the parameter, so
// callers assert the pointer before they use it.
wincontrollers::ScoreScreenController* openScoreScreen(
    EndOfGameWindows& e, std::unique_ptr<scores::BattleReport> report)
{
    // Read here because the report is moved away further down.
    const scores::GameOutcome outcome = report->getLocalUserOutcome();
    const std::string name = outcome == scores::GameOutcome::Victory ? "score-screen-victory"
        : outcome == scores::GameOutcome::Draw                       ? "score-screen-draw"
                                                                     : "score-screen-defeat";
    e.w.h.windows.showWindow(name);
    // The controller is looked up through its window, so the window has to be shown first.
    auto* screen = e.w.controller<wincontrollers::ScoreScreenController>(name);
    if (screen)
        screen->setBattleReport(std::move(report));
    return screen;
}

} // namespace

// Puts known points on both sides, lets blue (side 0, the local player) win, and follows those
// numbers from the report into the stored score and the two labels.
TEST(ScoreScreenController, AWinAgainstTheComputerIsRecordedAndShown)
{
    EndOfGameWindows e;
    scores::LocalPlayer& player = e.w.makeLocalPlayer();
    ASSERT_TRUE(e.startOutpost());
    components::SideComponent* blue = e.w.h.sim.entityManager.get<components::SideComponent>(0);
    blue->initialUnitVictoryPoints = 100;
    blue->lossesVictoryPoints = 30;
    blue->adHocVictoryPoints = 5;
    components::SideComponent* red = e.w.h.sim.entityManager.get<components::SideComponent>(1);
    red->initialUnitVictoryPoints = 80;
    red->spawnedUnitVictoryPoints = 10;
    red->lossesVictoryPoints = 50;
    // Has to be set before the game ends: the award for a win at Hard, checked below, rests on it.
    red->aiDifficulty = components::AIDifficulty::Hard;
    // Starts before the screen opens, so a message about a missing picture would be caught.
    testsupport::LogCapture log;
    // Outpost's control point (10) is blue's: 100 - 30 + 5 + 50 + 10, and 80 + 10 - 50 + 30.
    auto* screen = openScoreScreen(e, finishOutpost(e, 0));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(e.music.getPlaylistName(), "victory");
    EXPECT_TRUE(screen->isScoreRecorded());
    const scores::ScenarioScoreCollection* scores = player.getScenarioScores(endofgametest::kOutpost);
    ASSERT_NE(scores, nullptr);
    // The first argument is the side, the second whether the game was against the computer.
    ASSERT_NE(scores->get(0, true), nullptr);
    // 135 is blue's own total and 205 that of both sides, 135 + 70. Each side gains what the other
    // lost: blue gets red's 50 and red gets blue's 30, so red ends at 80 + 10 - 50 + 30 = 70.
    EXPECT_EQ(*scores->get(0, true), scores::ScenarioScore(endofgametest::kOutpost, 0, 135, 205, 2, true, 2));
    EXPECT_EQ(e.w.node<engine::ui::Text>("score-screen-victory", "scoreSide0")->getString(),
        "Blue Army Score: 135");
    EXPECT_EQ(
        e.w.node<engine::ui::Text>("score-screen-victory", "scoreSide1")->getString(), "Red Army Score: 70");
    // Blue's own picture, from its own sheet.
    EXPECT_EQ(screen->getTriedFrames(),
        std::vector<std::string> { "score-screen-background-victory-blue/background.png" });
    EXPECT_NE(e.w.node<engine::Sprite>("score-screen-victory", "sideSpecificOutcomeSprite")->getSpriteFrame(),
        nullptr);
    EXPECT_FALSE(log.contains("Did not find a side-specific outcome image"));
    // A win at Hard.
    EXPECT_TRUE(e.w.achievements.isAwarded("HARD_WINS_1"));
    EXPECT_EQ(screen->getScenarioPack(),
        e.w.h.sim.mod.getScenarioPackList().findPackOfScenario(endofgametest::kOutpost));
    // The two button panels exclude each other; the network game further down expects the reverse.
    EXPECT_TRUE(e.w.node<engine::Node>("score-screen-victory", "buttonsPanel")->isVisible());
    EXPECT_FALSE(e.w.node<engine::Node>("score-screen-victory", "buttonsPanelMultiplayer")->isVisible());
}

// Each row plays Outpost in a fresh set of windows, ends it with the given winner and then
// continues. Against the computer only a win is recorded; between two people a loss and a draw are
// recorded too. A draw plays the defeat music.
TEST(ScoreScreenController, WhatIsRecordedPlayedAndOpenedNextByOutcomeAndKindOfGame)
{
    struct Case {
        const char* name;
        // The local player is side 0, so 0 is a win, 1 a loss and kDraw a draw.
        uint32_t winner;
        bool againstComputer;
        const char* campaignUid;
        // The path the report is made under, which is also the key its score is stored by. The
        // scenario really played stays Outpost.
        const char* path;
        const char* music;
        bool recorded;
        // The complete list of open windows after continue, so a score screen left open would fail
        // the row.
        std::vector<std::string> next;
    };
    const Case cases[] = {
        { "lost against the computer", 1, true, "", endofgametest::kOutpost.c_str(), "defeat", false,
            { "choose-scenario" } },
        { "drawn against the computer", kDraw, true, "", endofgametest::kOutpost.c_str(), "defeat", false,
            { "choose-scenario" } },
        { "the campaign's last scenario won", 0, true, "breakout", kBreakoutDay2.c_str(), "victory", true,
            { "campaign-victory-breakout" } },
        { "the campaign's last scenario lost", 1, true, "breakout", kBreakoutDay2.c_str(), "defeat", false,
            { "campaign-menu-breakout" } },
        { "a campaign scenario before the last won", 0, true, "breakout",
            "data/campaigns/breakout/day1/state.json", "victory", true, { "campaign-menu-breakout" } },
        { "two players on one machine, lost", 1, false, "", endofgametest::kOutpost.c_str(), "defeat", true,
            { "start-menu" } },
        { "two players on one machine, drawn", kDraw, false, "", endofgametest::kOutpost.c_str(), "defeat",
            true, { "start-menu" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndOfGameWindows e;
        scores::LocalPlayer& player = e.w.makeLocalPlayer();
        endofgametest::FakeSession session;
        // Together with the report's path this makes the game count as a campaign scenario.
        session.campaignUid = c.campaignUid;
        e.useSession(session);
        ASSERT_TRUE(e.startOutpost());
        if (!c.againstComputer) {
            // With both player lists cleared, no side belongs to the computer or to a network
            // player, which leaves two people on one machine. It has to happen before the report
            // is made, since the report reads the player manager.
            e.w.h.sim.playerManager.setPlayers({}, {}, "");
            e.w.h.sim.playerManager.setLocalPlayerId(0);
        }
        auto* screen = openScoreScreen(e, finishOutpost(e, c.winner, c.path));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(e.music.getPlaylistName(), c.music);
        const scores::ScenarioScoreCollection* scores = player.getScenarioScores(c.path);
        // A missing collection and a collection without this entry both count as not recorded.
        // Games against the computer and games between people are looked up separately, hence the
        // second argument.
        EXPECT_EQ(scores && scores->get(0, c.againstComputer), c.recorded);
        ASSERT_TRUE(e.w.run("scoreScreenContinue();"));
        // The window that continue leads to is checked only after a frame has run.
        e.w.h.rig.frame();
        EXPECT_EQ(e.w.h.windows.getOpenWindows(), c.next);
        if (c.next.front() == "campaign-victory-breakout") {
            auto* victory = e.w.controller<wincontrollers::CampaignVictoryController>(c.next.front());
            ASSERT_NE(victory, nullptr);
            EXPECT_EQ(victory->getCampaign(), e.w.h.sim.mod.getCampaignList().findByUid("breakout"));
        }
        if (c.next.front() == "choose-scenario") {
            auto* choose
                = e.w.controller<wincontrollers::SingleWindowChooseScenarioController>(c.next.front());
            ASSERT_NE(choose, nullptr);
            ASSERT_NE(choose->getCurrentPack(), nullptr);
            // The scenario choice opens on the pack that holds the scenario just played, not
            // merely on some pack.
            EXPECT_EQ(choose->getCurrentPack()->getUid(), "border");
        }
    }
}

// Gives side 0 a made-up side spec and checks which picture names are tried, in order: the side's
// own code first, then its fallback. The outcome is part of the name, so winner 0 looks for a
// victory picture, 1 for a defeat picture and kDraw for a draw picture.
TEST(ScoreScreenController, OutcomePicturesFallBackAndListWhatTheyTried)
{
    struct Case {
        const char* name;
        const char* code;
        const char* fallback;
        uint32_t winner;
        std::vector<std::string> tried;
        // Whether one of the tried names led to a picture. When none did, a message is logged.
        bool found;
    };
    const Case cases[] = {
        // Red has no sheet of its own and falls back to blue's.
        { "red's fallback", "red", "blue", 0,
            { "score-screen-background-victory-red/background.png",
                "score-screen-background-victory-blue/background.png" },
            true },
        { "no sheet and no fallback", "green", "", 1,
            { "score-screen-background-defeat-green/background.png" }, false },
        // A code that is not a plain name reaches no sheet; its fallback still may.
        { "a path as code", "../blue", "blue", kDraw, { "score-screen-background-draw-blue/background.png" },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndOfGameWindows e;
        e.w.makeLocalPlayer();
        ASSERT_TRUE(e.startOutpost());
        staticmodel::SideSpec spec(c.code, "Test Army", "the test forces", c.fallback);
        // The component keeps only a pointer, so spec has to live as long as anything may read it.
        // It is set before the game ends so that the report sees it.
        e.w.h.sim.entityManager.get<components::SideComponent>(0)->sideSpec = &spec;
        testsupport::LogCapture log;
        auto* screen = openScoreScreen(e, finishOutpost(e, c.winner));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getTriedFrames(), c.tried);
        // The message must appear exactly when no picture was found, so a picture found through
        // the fallback logs nothing. Each row has at least one tried name, which front() needs.
        EXPECT_EQ(
            log.contains("Did not find a side-specific outcome image. Tried: " + c.tried.front()), !c.found);
        // Locals go in reverse order, so spec is destroyed before e; the windows are closed while
        // it still exists.
        e.w.h.windows.closeAllWindows();
    }
}

TEST(ScoreScreenController, ANetworkGameShowsTheMultiplayerButtonsAndLeadsToTheMultiplayerWindow)
{
    EndOfGameWindows e;
    e.w.makeLocalPlayer();
    endofgametest::FakeSession session;
    session.path = endofgametest::kOutpost;
    e.useSession(session);
    ASSERT_TRUE(e.startOutpost());
    // Both sides are named people, so no side is the computer's and the screen treats this as a
    // network game.
    e.w.h.sim.playerManager.setPlayers({}, { { 0, "alice" }, { 1, "bob" } }, "challenge-1");
    e.w.h.sim.playerManager.setLocalPlayerId(0);
    // Does not go through finishOutpost, which would unload the game and close the windows. Here
    // the unload is left to the continue command, and the session counts it below.
    e.endGame(1);
    auto report = std::make_unique<scores::BattleReport>(
        e.w.h.sim.entityManager, e.w.h.sim.playerManager, endofgametest::kOutpost, e.w.h.sim.mod);
    auto* screen = openScoreScreen(e, std::move(report));
    ASSERT_NE(screen, nullptr);
    // Side 1 won and the local player is side 0, so the defeat window is the one that opened.
    EXPECT_FALSE(e.w.node<engine::Node>("score-screen-defeat", "buttonsPanel")->isVisible());
    EXPECT_TRUE(e.w.node<engine::Node>("score-screen-defeat", "buttonsPanelMultiplayer")->isVisible());
    // Any outcome of a game against people is recorded.
    ASSERT_NE(e.w.h.rig.localPlayers.getCurrent()->getScenarioScores(endofgametest::kOutpost), nullptr);
    ASSERT_TRUE(e.w.run("scoreScreenContinue();"));
    e.w.h.rig.frame();
    // Continuing a network game unloads the session, and does so once.
    EXPECT_EQ(session.unloads, 1);
    EXPECT_FALSE(e.w.h.windows.isWindowOpen("score-screen-defeat"));
}
