// The load and save windows as the player sees them, over the start menu in an offscreen
// window at 1280 x 800: two slots hold games (a scenario's and a campaign's), two are empty.
// The load window is opened by a real click on the start menu's Load button and closed by
// its Back button.
#include "core/SavedGamePaths.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/LoadGameController.h"
#include "wincontrollers/SaveGameController.h"
#include "wincontrollers/SaveSlotPanel.h"
#include "wincontrollers/SavedSlotStates.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

class LoadGameControllerWindow : public testsupport::WindowPictureTest
{
protected:
    // Slot 1: crossroads at turn 3; slot 3: the campaign's first day at turn 2, red to move.
    static void putTwoSlots()
    {
        std::filesystem::create_directories(core::getSavedGamesDirectory());
        testsupport::writeFile(core::getSavedGamePath(wincontrollers::SaveSlotPanel::fileName(1)),
            savedslotstest::slotState("", "data/scenarios/crossroads/state.json", "blue", 3, "Standard"));
        testsupport::writeFile(core::getSavedGamePath(wincontrollers::SaveSlotPanel::fileName(3)),
            savedslotstest::slotState("", "data/campaigns/breakout/day1/state.json", "red", 2, "Hard"));
    }
};

class SaveGameControllerWindow : public LoadGameControllerWindow
{
};

} // namespace

TEST_F(LoadGameControllerWindow, TwoFilledSlotsOpenedFromTheStartMenu)
{
    putTwoSlots();
    ASSERT_TRUE(start());
    pushClick(centreOf("start-menu", "btnLoadGame"));
    frames(2);
    ASSERT_NE(windows().getWindowController<wincontrollers::LoadGameController>("load-game"), nullptr);
    pushMove(engine::Vec2(2, 798));
    frames(2);
    expectPicture("load-game");

    pushClick(centreOf("load-game", "btnBack"));
    frames(2);
    EXPECT_FALSE(windows().isWindowOpen("load-game"));
    EXPECT_TRUE(windows().isWindowOpen("start-menu"));
}

TEST_F(SaveGameControllerWindow, TwoFilledSlotsAndTwoFreeOnes)
{
    putTwoSlots();
    ASSERT_TRUE(start());
    windows().showWindow("save-game");
    ASSERT_NE(windows().getWindowController<wincontrollers::SaveGameController>("save-game"), nullptr);
    pushMove(engine::Vec2(2, 798));
    frames(2);
    expectPicture("save-game");
}
