// The start menu as the player sees it: the game started with an offscreen window at
// 1280 x 800, its first frame written to pictures/start-menu.png in the build folder and
// compared with the checked-in picture; then real input, SDL events pushed into the
// window backend's queue, opens a window from its button and closes it with Escape.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "engine/View.h"
#include "engine/backend/window/WindowBackend.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 800;

class WindowManagerWindow : public testsupport::StartupTest
{
protected:
    WindowManagerWindow() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // Pushes a click at a design point, as window pixels.
    void pushClick(const engine::Vec2& design)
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
    void pushKey(SDL_Keycode key)
    {
        for (Uint32 type : { SDL_KEYDOWN, SDL_KEYUP }) {
            SDL_Event event {};
            event.type = type;
            event.key.keysym.sym = key;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }
    engine::Vec2 centreOf(menuui::WindowManager& windows, const std::string& window, const std::string& name)
    {
        auto* controller = windows.getWindowController<wincontrollers::WindowController>(window);
        engine::Node* node
            = controller ? t2d::utils::findNodeByName(controller->getRootNode(), name) : nullptr;
        if (!node)
            return engine::Vec2(-1, -1);
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    engine::Application application { engine::createWindowBackend() };
};

} // namespace

TEST_F(WindowManagerWindow, TheStartMenuIsDrawnAndItsButtonsOpenTheirWindows)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& windows = *game->windowManager;
    ASSERT_EQ(windows.getOpenWindows(), std::vector<std::string> { "start-menu" });

    std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
    const std::string actualPath = (testsupport::binaryDir() / "pictures" / "start-menu.png").string();
    ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
    engine::Image frame;
    ASSERT_TRUE(frame.initWithImageFile(actualPath));
    ASSERT_EQ(frame.getWidth(), kPictureWidth);
    ASSERT_EQ(frame.getHeight(), kPictureHeight);
    engine::Image expected;
    ASSERT_TRUE(
        expected.initWithImageFile(testsupport::fixturePath("windows/pictures/start-menu.png").string()))
        << "look at " << actualPath
        << " by eye before checking it in as tests/fixtures/windows/pictures/start-menu.png";
    const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;

    // A real click on "Settings" opens the settings; Escape closes them again.
    pushClick(centreOf(windows, "start-menu", "btnSettings"));
    ASSERT_TRUE(application.runFrame());
    EXPECT_EQ(windows.getOpenWindows(), (std::vector<std::string> { "start-menu", "settings" }));
    pushKey(SDLK_ESCAPE);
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
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    menuui::WindowManager& windows = *game->windowManager;

    const engine::Vec2 about = centreOf(windows, "start-menu", "btnAbout");
    const engine::View& view = *application.getView();
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<int>(view.getViewportRect().origin.x + about.x * view.getScaleX());
    event.motion.y = static_cast<int>(view.getViewportRect().origin.y
        + (view.getDesignResolutionSize().height - about.y) * view.getScaleY());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ASSERT_TRUE(application.runFrame());
    ASSERT_TRUE(application.runFrame());
    ASSERT_NE(windows.getHighlightedButton(), nullptr);

    std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
    const std::string actualPath = (testsupport::binaryDir() / "pictures" / "start-menu-hover.png").string();
    ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
    engine::Image frame;
    ASSERT_TRUE(frame.initWithImageFile(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(
        testsupport::fixturePath("windows/pictures/start-menu-hover.png").string()))
        << "look at " << actualPath
        << " by eye before checking it in as tests/fixtures/windows/pictures/start-menu-hover.png";
    const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
}
