// The message window as the player sees it: the game started with an offscreen window at
// 1280 x 800, a message with a title shown over the start menu, the frame written to
// pictures/message.png in the build folder and compared with the checked-in picture;
// then a real click on its OK button closes it and its follow-up script runs.
#include "app/GameObjects.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "support/GameWindowTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MessageController.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class MessageControllerWindow : public testsupport::GameWindowTest
{
};

} // namespace

TEST_F(MessageControllerWindow, AMessageWithATitleIsDrawnAndItsOkButtonClosesIt)
{
    app::GameObjects* game = startGame();
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& windows = *game->windowManager;
    int followUps = 0;
    game->simulation->commandManager.addCommand(
        "countFollowUp", [&followUps] { ++followUps; }, {}, &followUps);

    // The game's own wiring tells the message operations of its window manager.
    wincontrollers::MessageController::showMessageAndRun(
        "The replay has ended. Your opponent has not moved yet.", "countFollowUp();");
    ASSERT_EQ(windows.getOpenWindows(), (std::vector<std::string> { "start-menu", "message" }));
    ASSERT_TRUE(application.runFrame());

    expectPicture("message.png");

    auto* message = windows.getWindowController<wincontrollers::MessageController>("message");
    ASSERT_NE(message, nullptr);
    engine::Node* ok = t2d::utils::findNodeByName(message->getRootNode(), "btnOk");
    ASSERT_NE(ok, nullptr);
    pushClick(centreOf(*ok));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(followUps, 1);
    game->simulation->commandManager.removeCommands(&followUps);
}
