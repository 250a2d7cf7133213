// The load and save windows as the player sees them, over the start menu in an offscreen
// window at 1280 x 800: two slots hold games (a scenario's and a campaign's) with the time
// they were saved, two say they are empty.
// The load window is opened by a real click on the start menu's Load button and closed by
// its Back button.
#include "core/SavedGamePaths.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/LoadGameController.h"
#include "wincontrollers/SaveGameController.h"
#include "wincontrollers/SaveSlotPanel.h"
#include "wincontrollers/SavedSlotStates.h"

#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <utime.h>

namespace
{

class LoadGameControllerWindow : public testsupport::WindowPictureTest
{
protected:
    LoadGameControllerWindow() { tzset(); }
    ~LoadGameControllerWindow() override
    {
        utc_.reset();
        tzset();
    }

    // Slot 1: crossroads at turn 3; slot 3: the campaign's first day at turn 2, red to move;
    // both saved at noon on 17 June 2026, which the pictures show in UTC.
    static void putTwoSlots()
    {
        std::filesystem::create_directories(core::getSavedGamesDirectory());
        const std::string first = core::getSavedGamePath(wincontrollers::SaveSlotPanel::fileName(1));
        const std::string third = core::getSavedGamePath(wincontrollers::SaveSlotPanel::fileName(3));
        testsupport::writeFile(first,
            savedslotstest::slotState("", "data/scenarios/crossroads/state.json", "blue", 3, "Standard"));
        testsupport::writeFile(third,
            savedslotstest::slotState("", "data/campaigns/breakout/day1/state.json", "red", 2, "Hard"));
        const utimbuf times { kSavedAt, kSavedAt };
        for (const std::string& path : { first, third })
            ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
    }

    static constexpr time_t kSavedAt = 1781697600;
    std::unique_ptr<testsupport::ScopedEnv> utc_ = std::make_unique<testsupport::ScopedEnv>("TZ", "UTC");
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
