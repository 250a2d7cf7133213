// The message window as the player sees it: the game started with an offscreen window at
// 1280 x 800, a message with a title shown over the start menu, the frame written to
// pictures/message.png in the build folder and compared with the checked-in picture;
// then a real click on its OK button closes it and its follow-up script runs.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "engine/View.h"
#include "engine/backend/window/WindowBackend.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MessageController.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class MessageControllerWindow : public testsupport::StartupTest
{
protected:
    MessageControllerWindow() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // Pushes a click at a design point, as window pixels.
    void pushMessageClick(const engine::Vec2& design)
    {
        const engine::View& view = *application.getView();
        const int x = static_cast<int>(view.getViewportRect().origin.x + design.x * view.getScaleX());
        const int y = static_cast<int>(view.getViewportRect().origin.y
            + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            event = {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }

    engine::Application application { engine::createWindowBackend() };
};

} // namespace

TEST_F(MessageControllerWindow, AMessageWithATitleIsDrawnAndItsOkButtonClosesIt)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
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

    std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
    const std::string actualPath = (testsupport::binaryDir() / "pictures" / "message.png").string();
    ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
    engine::Image frame;
    ASSERT_TRUE(frame.initWithImageFile(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(testsupport::fixturePath("windows/pictures/message.png").string()))
        << "look at " << actualPath
        << " by eye before checking it in as tests/fixtures/windows/pictures/message.png";
    const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;

    auto* message = windows.getWindowController<wincontrollers::MessageController>("message");
    ASSERT_NE(message, nullptr);
    engine::Node* ok = t2d::utils::findNodeByName(message->getRootNode(), "btnOk");
    ASSERT_NE(ok, nullptr);
    const engine::Size size = ok->getContentSize();
    pushMessageClick(ok->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(followUps, 1);
    game->simulation->commandManager.removeCommands(&followUps);
}
