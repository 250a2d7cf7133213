// The campaign windows as the player sees them, reached by clicks: the breakout menu with
// day 1's medals, the force choice of day 2 once day 1's army is recorded, the difficulty
// window it leads to, and the victory window.
#include "app/GameObjects.h"
#include "core/SavedGamePaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "net/ArmySession.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/TestSupport.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"

#include <filesystem>
#include <memory>

namespace
{

// Adds to the window fixture the state that opens day 2. That takes both a score and a recorded
// army, and the first test uses the score alone.
class CampaignMenuControllerWindow : public newgamegl::NewGameWindowTest
{
protected:
    // Day 1 won with three medals, and its survivors recorded under the session's save.
    void winDayOne()
    {
        // There is a player only once the game runs, so startGame has to come before this helper.
        scores::LocalPlayer* player = delegate.getGame()->localPlayers->getCurrent();
        ASSERT_NE(player, nullptr);
        player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
            "data/campaigns/breakout/day1/state.json", 0, 180, 200, 3, true, 1));
        // The directory has to exist before the save is written into it.
        std::filesystem::create_directories(core::getCampaignsDirectory());
        testsupport::writeFile(core::getCampaignSavePath("breakout-army.json"),
            testsupport::readFile(testsupport::fixturePath("armies/history-breakout-day1.json")));
        // The save counts only when the session names it, and it has to do so before the menu is
        // shown, as the buttons are checked without any later refresh.
        sim().armySession.setHistorySaveName("breakout-army.json");
    }
};

// Needs nothing beyond the base; the separate type gives the victory test a suite name of its own.
class CampaignVictoryControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

// The score alone would open day 2. Since no survivors are recorded, its button must stay
// disabled, which separates the army rule from the progress rule.
TEST_F(CampaignMenuControllerWindow, BreakoutShowsDayOnesMedalsAndLocksDayTwoWithoutItsArmy)
{
    ASSERT_TRUE(startGame());
    scores::LocalPlayer* player = delegate.getGame()->localPlayers->getCurrent();
    ASSERT_NE(player, nullptr);
    // The 2 is the number of medals, so the checks below expect the second medal of scenario 1 to
    // show and the third to stay hidden.
    player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/campaigns/breakout/day1/state.json", 0, 140, 200, 2, true, 1));
    windows().showWindow("campaign-menu-breakout");
    frames(2);
    EXPECT_TRUE(node<engine::ui::Button>("campaign-menu-breakout", "scenarioButton1")->isEnabled());
    EXPECT_FALSE(node<engine::ui::Button>("campaign-menu-breakout", "scenarioButton2")->isEnabled());
    EXPECT_TRUE(node("campaign-menu-breakout", "s1m2")->isVisible());
    EXPECT_FALSE(node("campaign-menu-breakout", "s1m3")->isVisible());
    // The pointer is moved away before each picture, so that no control is drawn in its hover
    // state.
    parkPointer();
    checkPicture("campaign-menu-breakout");
}

// Goes through three windows by clicks. The picture of each is taken only after the checks that
// the right window is open, so a wrong turn fails there and not as a picture difference.
TEST_F(CampaignMenuControllerWindow, DayTwoLeadsThroughTheForceChoiceToTheDifficulty)
{
    ASSERT_TRUE(startGame());
    winDayOne();
    windows().showWindow("campaign-menu-breakout");
    frames(2);
    click("campaign-menu-breakout", "scenarioButton2");
    ASSERT_TRUE(windows().isWindowOpen("choose-campaign-force"));
    // A support force is picked before the confirm button is clicked, and the picture shows the
    // window with that choice made.
    click("choose-campaign-force", "btnSupport0");
    parkPointer();
    checkPicture("choose-campaign-force");

    click("choose-campaign-force", "btnConfirm");
    auto* difficulty = windows().getWindowController<wincontrollers::ChooseDifficultyController>(
        "choose-difficulty-level-army-builder");
    ASSERT_NE(difficulty, nullptr);
    ASSERT_NE(difficulty->getCoreUnits(), nullptr);
    // The core is the army recorded by winDayOne, whose two survivors must have been handed on by
    // the force choice.
    EXPECT_EQ(difficulty->getCoreUnits()->getEntryCount(), 2);
    parkPointer();
    checkPicture("choose-difficulty-level-army-builder");
}

// Both days are scored before the window is shown, and the label adds them up: 180 + 154 = 334.
TEST_F(CampaignVictoryControllerWindow, BreakoutsVictoryShowsItsScoreInTheBitmapFont)
{
    ASSERT_TRUE(startGame());
    scores::LocalPlayer* player = delegate.getGame()->localPlayers->getCurrent();
    ASSERT_NE(player, nullptr);
    player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/campaigns/breakout/day1/state.json", 0, 180, 200, 3, true, 1));
    player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
        "data/campaigns/breakout/day2/state.json", 0, 154, 200, 2, true, 1));
    windows().showWindow("campaign-victory-breakout");
    auto* victory = windows().getWindowController<wincontrollers::CampaignVictoryController>(
        "campaign-victory-breakout");
    ASSERT_NE(victory, nullptr);
    // The window is opened by name and then handed its campaign. The label is read only after this
    // call, with no frame in between, so setCampaign itself has to update the text.
    victory->setCampaign(sim().mod.getCampaignList().findByUid("breakout"));
    EXPECT_EQ(node<engine::ui::TextBMFont>("campaign-victory-breakout", "scoreLabel")->getString(),
        "Campaign score of 334 points!");
    parkPointer();
    checkPicture("campaign-victory-breakout");
    // Continue leads to the next campaign's menu.
    click("campaign-victory-breakout", "btnContinue");
    // One more frame after the click before the open windows are checked. Continue must both open
    // the next menu and close this window.
    frames(1);
    EXPECT_TRUE(windows().isWindowOpen("campaign-menu-training"));
    EXPECT_FALSE(windows().isWindowOpen("campaign-victory-breakout"));
}
