// The settings windows as the player sees them: the game started in an offscreen window
// at 1280 x 800, "settings" opened from the start menu's own button and
// "settings-general" by name, their frames compared with the checked-in pictures; then
// real clicks cycle the game speed and tick a box, and the settings file holds both.
#include "core/Config.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/SettingsController.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class SettingsControllerWindow : public testsupport::WindowPictureTest
{
protected:
    core::Config& settings() { return delegate->getGame()->settings; }
    void parkPointer()
    {
        pushMove(engine::Vec2(2, 798));
        frames(2);
    }
};

} // namespace

TEST_F(SettingsControllerWindow, TheSettingsOpenFromTheStartMenuAndClicksGoIntoTheSettings)
{
    ASSERT_TRUE(start());
    const engine::Vec2 button = centreOf("start-menu", "btnSettings");
    ASSERT_NE(button, engine::Vec2(-1, -1));
    pushClick(button);
    frames(2);
    ASSERT_NE(windows().getWindowController<wincontrollers::SettingsController>("settings"), nullptr);
    parkPointer();
    expectPicture("settings");

    // Fast, then the fastest; music off.
    pushClick(centreOf("settings", "btnGameSpeed"));
    pushClick(centreOf("settings", "check-music-enabled"));
    frames(3);
    EXPECT_EQ(settings().getString("game-speed"), "3");
    EXPECT_EQ(settings().getString("music-enabled"), "0");
}

TEST_F(SettingsControllerWindow, TheGeneralSettings)
{
    ASSERT_TRUE(start());
    windows().showWindow("settings-general");
    frames(1);
    ASSERT_NE(windows().getWindowController<wincontrollers::SettingsController>("settings-general"), nullptr);
    parkPointer();
    expectPicture("settings-general");
}
