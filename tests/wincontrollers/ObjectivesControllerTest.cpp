// The objectives window over Outpost: the local side's objectives numbered in id order with
// their state pictures, the buttons during play and at the game's end, and where continue
// leads: the score screen of the outcome with one battle report per game, or back to the map.
#include "wincontrollers/ObjectivesController.h"

#include "armies/ArmyHistory.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/NetworkReplay.h"
#include "t2d/utils/LogHistory.h"
#include "wincontrollers/EndOfGameTestSupport.h"
#include "wincontrollers/ScoreScreenController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using endofgametest::EndOfGameWindows;
using ObjectiveState = components::ObjectiveState;

// Five objectives are added out of id order and for different sides, so filtering, sorting and row
// numbering are tested together. Ids 9, 4 and 7 belong to side 0, id 5 to side 1 and id 6 to
// nobody. What remains is 4, 7, 9 in rows 0, 1, 2: the row number counts shown objectives and is
// not tied to the id, so the skipped 5 and 6 leave no hole between "four" and "seven".
TEST(ObjectivesController, TheLocalSidesObjectivesFillTheRowsInIdOrderWithoutGaps)
{
    EndOfGameWindows e;
    ASSERT_TRUE(e.startOutpost());
    state::EntityManager& entities = e.w.h.sim.entityManager;
    // Outpost's own two give way to the table's.
    entities.removeComponent(40, components::ComponentType::Objective);
    entities.removeComponent(41, components::ComponentType::Objective);
    e.addObjective(9, "nine", ObjectiveState::Failed, 0);
    e.addObjective(4, "four", ObjectiveState::Attained, 0);
    e.addObjective(5, "red's, between", ObjectiveState::Blank, 1);
    e.addObjective(6, "nobody's", ObjectiveState::Info, std::nullopt);
    e.addObjective(7, "seven", ObjectiveState::Info, 0);
    // Reopened only after the entities are changed, so that the rows are filled from the new set.
    e.reopenObjectives();
    auto* objectives = e.w.controller<wincontrollers::ObjectivesController>("objectives");
    ASSERT_NE(objectives, nullptr);
    EXPECT_EQ(objectives->getShownObjectiveCount(), 3);

    struct Row {
        const char* text;
        const char* frame;
    };
    // Expected rows after filtering and sorting, indexed by row number; the picture follows the
    // state, so id 9, added first as Failed, comes last with the failed frame.
    const Row rows[] = { { "four", "core-ingame/objective-attained.png" },
        { "seven", "core-ingame/objective-info.png" }, { "nine", "core-ingame/objective-failed.png" } };
    engine::SpriteFrameCache& cache = e.w.h.rig.spriteFrames;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        auto* text = e.w.node<engine::ui::Text>("objectives", "objective" + std::to_string(n));
        auto* image = e.w.node<engine::Sprite>("objectives", "objective_image" + std::to_string(n));
        ASSERT_NE(text, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(text->getString(), rows[n].text);
        EXPECT_TRUE(text->isVisible());
        EXPECT_TRUE(image->isVisible());
        // Without this check a frame absent from the cache would give null on both sides of the
        // next comparison, and a sprite with no frame would pass.
        ASSERT_NE(cache.getSpriteFrameByName(rows[n].frame), nullptr);
        EXPECT_EQ(image->getSpriteFrame(), cache.getSpriteFrameByName(rows[n].frame));
    }
    // Five rows in the layout: the last two hidden, and the walk stops at the first missing one.
    for (int n = 3; n < 5; ++n) {
        EXPECT_FALSE(e.w.node<engine::ui::Text>("objectives", "objective" + std::to_string(n))->isVisible())
            << n;
        EXPECT_FALSE(
            e.w.node<engine::Sprite>("objectives", "objective_image" + std::to_string(n))->isVisible())
            << n;
    }
    // The helper also returns null for a window that is not open, but the controller found above
    // rules that out, so null here means the layout has no sixth row.
    EXPECT_EQ(e.w.node<engine::Node>("objectives", "objective5"), nullptr);
}

// The frame name is built from the state's name, so a value with no name leads to a frame that
// does not exist. Only the picture is given up: the sprite is hidden while the text in the same
// row is still set.
TEST(ObjectivesController, AMissingStateFrameIsReportedAndTheTextStillShows)
{
    EndOfGameWindows e;
    ASSERT_TRUE(e.startOutpost());
    // Objective 41 stays. Id 4 sorts before it, so the odd objective is in row 0 whether or not 41
    // is shown as well.
    e.w.h.sim.entityManager.removeComponent(40, components::ComponentType::Objective);
    e.addObjective(4, "odd", static_cast<ObjectiveState>(7), 0);
    // The capture has to exist before the window is reopened, because the warning is logged while
    // the rows are filled.
    testsupport::LogCapture log;
    e.reopenObjectives();
    EXPECT_TRUE(log.contains("Missing frame 'core-ingame/objective-[unknown objectivestate].png'"));
    EXPECT_EQ(e.w.node<engine::ui::Text>("objectives", "objective0")->getString(), "odd");
    EXPECT_FALSE(e.w.node<engine::Sprite>("objectives", "objective_image0")->isVisible());
}

TEST(ObjectivesController, BackDuringPlayContinueAtTheEndAndReplayButtonsInContinuesPlace)
{
    // The first three flags set up the game and the last three are the buttons expected from it.
    // Replay buttons need a replayable turn that is not already being replayed, which is the only
    // difference between the third and fourth cases.
    struct Case {
        const char* name;
        bool over;
        bool replayable;
        bool replaying;
        bool continueShown;
        bool backShown;
        bool replayShown;
    };
    const Case cases[] = {
        { "during play", false, false, false, false, true, false },
        { "game over", true, false, false, true, false, false },
        { "the opponent's turn can be watched", true, true, false, false, false, true },
        // While a turn is replayed the buttons stay as the first rule left them.
        { "a turn being replayed", true, true, true, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game for each case, so an ended game or a challenge set by one case cannot reach
        // the next.
        EndOfGameWindows e;
        ASSERT_TRUE(e.startOutpost());
        if (c.over)
            e.endGame(0);
        // Watching needs the challenge's old state; a replay under way is a challenge not caught up.
        e.w.h.sim.client.setCurrentChallenge(
            c.replayable ? testsupport::crossroadsChallenge(e.w.h.sim, ",\"oldGameStateId\":3") : nullptr);
        e.w.h.sim.replaySystem.setCaughtUp(!c.replaying);
        // These two checks prove the setup before the buttons are judged. In the fourth case the
        // turn still counts as replayable while the replay mode is 1, so it is the mode that keeps
        // the replay buttons hidden.
        ASSERT_EQ(e.w.h.sim.replaySystem.canReplayRemoteTurn(), c.replayable);
        ASSERT_EQ(e.w.h.sim.replaySystem.getReplayMode(), c.replaying ? 1 : 0);
        e.reopenObjectives();
        // Must stay after the reopening, which is when the buttons are chosen. One line earlier,
        // the fourth case would turn into the third and show the replay buttons.
        e.w.h.sim.replaySystem.setCaughtUp(true);
        auto* continueButton = e.w.node<engine::ui::Button>("objectives", "continueButton");
        auto* viewReplay = e.w.node<engine::ui::Button>("objectives", "viewReplayButton");
        auto* skipReplay = e.w.node<engine::ui::Button>("objectives", "skipReplayButton");
        ASSERT_NE(continueButton, nullptr);
        ASSERT_NE(viewReplay, nullptr);
        ASSERT_NE(skipReplay, nullptr);
        EXPECT_EQ(continueButton->isVisible(), c.continueShown);
        EXPECT_EQ(e.w.node<engine::ui::Button>("objectives", "backButton")->isVisible(), c.backShown);
        EXPECT_EQ(viewReplay->isVisible(), c.replayShown);
        EXPECT_EQ(skipReplay->isVisible(), c.replayShown);
        if (c.replayShown) {
            // Continue is hidden in this case but keeps its position, so its height still serves
            // as the reference for the two buttons that replace it.
            EXPECT_EQ(viewReplay->getPosition().y, continueButton->getPosition().y);
            EXPECT_EQ(skipReplay->getPosition().y, continueButton->getPosition().y);
        }
        // The HUD's binding for a new game shows continue.
        auto* objectives = e.w.controller<wincontrollers::ObjectivesController>("objectives");
        ASSERT_TRUE(objectives->bindButtons());
        EXPECT_TRUE(continueButton->isVisible());
        EXPECT_FALSE(e.w.node<engine::ui::Button>("objectives", "backButton")->isVisible());
    }
}

TEST(ObjectivesController, ContinueAtTheEndOpensTheOutcomesScoreScreenWithTheReport)
{
    // The winner is compared with the local side 0: 0 is a victory, 1 a defeat, and kNoSide a
    // draw. Only the victory is expected to leave an army history behind.
    struct Case {
        uint32_t winner;
        const char* window;
        bool survivorsRecorded;
    };
    for (const Case& c : { Case { 0, "score-screen-victory", true }, Case { 1, "score-screen-defeat", false },
             Case { components::kNoSide, "score-screen-draw", false } }) {
        SCOPED_TRACE(c.window);
        EndOfGameWindows e;
        e.w.makeLocalPlayer();
        ASSERT_TRUE(e.startOutpost());
        e.endGame(c.winner);
        e.reopenObjectives();
        // Installed before the command runs, so that the report it writes is among the lines
        // searched below.
        const t2d::utils::LogHistory& log = t2d::utils::installLogHistory("");
        ASSERT_TRUE(e.w.run("objectivesContinue();"));
        e.w.h.rig.frame();
        // The report's text is in the log of a normal run, which keeps info and above.
        bool reported = false;
        for (size_t i = 0; i < log.getLineCount(false); ++i)
            reported = reported || log.getLine(i, false).text.find("Battle Report") != std::string::npos;
        EXPECT_TRUE(reported);
        // A single-player game is unloaded and every window closed before the score screen opens.
        EXPECT_EQ(e.w.h.windows.getOpenWindows(), std::vector<std::string> { c.window });
        // An empty path means no scenario is loaded; the network game further down keeps its path
        // at this point.
        EXPECT_TRUE(e.w.h.session.getScenarioPath().empty());
        EXPECT_NE(e.w.controller<wincontrollers::ScoreScreenController>(c.window), nullptr);
        EXPECT_EQ(e.battleReportCount(), 1u);
        const armies::ArmyHistory* history = e.w.h.sim.armySession.getHistory();
        EXPECT_EQ(history != nullptr, c.survivorsRecorded);
    }
}

// Two ways to have no outcome: a game still being played, and a session unloaded before the window
// opens, which leaves no turn counter to ask. Both must lead to the map alone, with no battle
// report.
TEST(ObjectivesController, WithoutAnEndContinueReturnsToTheMap)
{
    for (const bool loaded : { true, false }) {
        SCOPED_TRACE(loaded ? "during play" : "no turn counter");
        EndOfGameWindows e;
        ASSERT_TRUE(e.startOutpost());
        if (!loaded)
            e.w.h.session.unload();
        e.reopenObjectives();
        ASSERT_TRUE(e.w.run("objectivesContinue();"));
        e.w.h.rig.frame();
        EXPECT_EQ(e.w.h.windows.getOpenWindows(), std::vector<std::string> { "map-overlay" });
        EXPECT_EQ(e.battleReportCount(), 0u);
    }
}

TEST(ObjectivesController, ANetworkGameStaysLoadedAndASecondContinueMakesNoSecondReport)
{
    EndOfGameWindows e;
    e.w.makeLocalPlayer();
    ASSERT_TRUE(e.startOutpost());
    e.w.h.sim.playerManager.setPlayers({}, { { 0, "alice" }, { 1, "bob" } }, "challenge-1");
    e.w.h.sim.playerManager.setLocalPlayerId(0);
    // Having named players is what makes this a network game. The check matters because a
    // single-player game would be unloaded by the first continue, and the expectations below would
    // then fail for the wrong reason.
    ASSERT_TRUE(e.w.h.sim.playerManager.isNetworkGame());
    e.endGame(0);
    // The map is opened first so the test can show that continue leaves it and the objectives
    // window open beneath the score screen, where a single-player game closes them.
    e.w.h.windows.showWindow("map-overlay");
    e.reopenObjectives();
    ASSERT_TRUE(e.w.run("objectivesContinue();"));
    e.w.h.rig.frame();
    EXPECT_EQ(e.w.h.session.getScenarioPath(), endofgametest::kOutpost);
    EXPECT_TRUE(e.w.h.windows.isWindowOpen("objectives"));
    EXPECT_TRUE(e.w.h.windows.isWindowOpen("map-overlay"));
    EXPECT_TRUE(e.w.h.windows.isWindowOpen("score-screen-victory"));
    EXPECT_EQ(e.battleReportCount(), 1u);

    // The map again, then the objectives once more.
    ASSERT_TRUE(e.w.run("scoreScreenViewMap();"));
    e.w.h.rig.frame();
    EXPECT_FALSE(e.w.h.windows.isWindowOpen("score-screen-victory"));
    EXPECT_FALSE(e.w.h.windows.isWindowOpen("objectives"));
    // The second continue takes another path: the report count stays at 1, no score screen opens,
    // and the scenario that the first continue kept is now unloaded.
    e.reopenObjectives();
    ASSERT_TRUE(e.w.run("objectivesContinue();"));
    e.w.h.rig.frame();
    EXPECT_EQ(e.battleReportCount(), 1u);
    EXPECT_FALSE(e.w.h.windows.isWindowOpen("score-screen-victory"));
    EXPECT_TRUE(e.w.h.session.getScenarioPath().empty());
}
