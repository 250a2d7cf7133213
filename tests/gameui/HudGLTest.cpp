// The HUD over crossroads in a real window on the offscreen driver at 1280 x 800, the
// player's clicks and keys pushed as SDL events: the objectives closed from their button, the
// HUD over the map, and the menu that Escape opens and its Continue closes.
#include "app/GameObjects.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "menuui/WindowManager.h"
#include "support/WindowPictureTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class HudGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(start());
        game = delegate->getGame();
        ASSERT_TRUE(playScenario());
    }

    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(HudGL, TheHudOverCrossroadsAndTheMenuOverTheMap)
{
    ASSERT_TRUE(windows().isWindowOpen("map-overlay"));
    ASSERT_TRUE(windows().isWindowOpen("objectives"));
    pushClick(centreOf("objectives", "continueButton"));
    frames(3);
    ASSERT_FALSE(windows().isWindowOpen("objectives"));
    // The pulse's phase depends on how many frames ran: the highlights are drawn at rest.
    game->inGameUI->getPulse().reset();
    frames(1);
    expectPicture("hud-crossroads");

    pushKeyPress(SDLK_ESCAPE);
    frames(3);
    ASSERT_TRUE(windows().isWindowOpen("main-menu"));
    expectPicture("main-menu");
    pushClick(centreOf("main-menu", "continueButton"));
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("main-menu"));
    EXPECT_TRUE(windows().isWindowOpen("map-overlay"));
}
