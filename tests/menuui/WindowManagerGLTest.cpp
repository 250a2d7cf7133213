// The start menu as the player sees it: the game started with an offscreen window at
// 1280 x 800, its first frame written to pictures/start-menu.png in the build folder and
// compared with the checked-in picture; then real input, SDL events pushed into the
// window backend's queue, opens a window from its button and closes it with Escape.
#include "app/GameObjects.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "support/GameWindowTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class WindowManagerWindow : public testsupport::GameWindowTest
{
protected:
    static engine::Vec2 centreOf(menuui::WindowManager& windows, const std::string& window, const std::string& name)
    {
        auto* controller = windows.getWindowController<menuui::WindowController>(window);
        engine::Node* node
            = controller ? t2d::utils::findNodeByName(controller->getRootNode(), name) : nullptr;
        return node ? GameWindowTest::centreOf(*node) : engine::Vec2(-1, -1);
    }
};

} // namespace

TEST_F(WindowManagerWindow, TheStartMenuIsDrawnAndItsButtonsOpenTheirWindows)
{
    app::GameObjects* game = startGame();
    ASSERT_TRUE(application.runFrame());
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& windows = *game->windowManager;
    ASSERT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });

    expectPicture("start-menu.png");

    // A real click on "Settings" opens the settings; Escape closes them again.
    pushClick(centreOf(windows, "start-menu", "btnSettings"));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), (std::vector<std::string> { "start-menu", "settings" }));
    pushKeyPress(SDLK_ESCAPE);
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    // The back button closes its own window.
    pushClick(centreOf(windows, "start-menu", "btnAbout"));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), (std::vector<std::string> { "start-menu", "about" }));
    pushClick(centreOf(windows, "about", "btnBack"));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
}

TEST_F(WindowManagerWindow, HoveringAButtonLightsItAndShowsItsTooltip)
{
    app::GameObjects* game = startGame();
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& windows = *game->windowManager;

    const engine::Vec2 about = centreOf(windows, "start-menu", "btnAbout");
    pushMove(about);
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    ASSERT_NE(windows.getHighlightedButton(), nullptr);

    expectPicture("start-menu-hover.png");
}
