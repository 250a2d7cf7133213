// A load at 40 % as the player sees it, over the start menu: the game started with an
// offscreen window at 1280 x 800; a load screen on the game's window scene driven by a
// test clock and its own scheduler, written to pictures/load-screen.png in the build
// folder and compared with the checked-in picture.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "core/ResourceManager.h"
#include "engine/Clock.h"
#include "engine/Scheduler.h"
#include "engine/backend/window/WindowBackend.h"
#include "menuui/LoadScreen.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Each sheet takes 60 ms of the test clock and loads nothing.
class LoadScreenPictureResources : public core::ResourceManager
{
public:
    LoadScreenPictureResources(app::GameObjects& game, engine::ManualClock& clock)
        : core::ResourceManager(game.simulation->commandManager, game.simulation->modelResources,
            *game.spriteFrames, *game.textures)
        , clock_(clock)
    {
    }
    void addSpriteSheet(const std::string&) override { clock_.advanceMilliseconds(60); }

private:
    engine::ManualClock& clock_;
};

class LoadScreenWindow : public testsupport::StartupTest
{
protected:
    LoadScreenWindow() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    engine::Application application { engine::createWindowBackend() };
};

} // namespace

TEST_F(LoadScreenWindow, ALoadAtFortyPercentShowsItsBarOverTheWindow)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);

    engine::ManualClock clock;
    engine::Scheduler scheduler;
    LoadScreenPictureResources resources(*game, clock);
    menuui::LoadScreen screen(scheduler, clock, *game->windowScene, game->simulation->mod, &resources,
        [this] { return application.getDirector().getVisibleSize().width; });
    std::vector<std::string> sheets;
    for (int i = 0; i < 10; ++i)
        sheets.push_back("sheet" + std::to_string(i) + ".plist");
    ASSERT_TRUE(screen.start(sheets, [] {}));
    scheduler.update(0.016f);
    clock.advanceMilliseconds(1001);
    scheduler.update(0.016f); // two sheets
    scheduler.update(0.016f); // two more: 40 %
    ASSERT_TRUE(screen.getOutlineNode()->isVisible());
    ASSERT_TRUE(application.runFrame());

    std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
    const std::string actualPath = (testsupport::binaryDir() / "pictures" / "load-screen.png").string();
    ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
    engine::Image frame;
    ASSERT_TRUE(frame.initWithImageFile(actualPath));
    engine::Image expected;
    ASSERT_TRUE(
        expected.initWithImageFile(testsupport::fixturePath("windows/pictures/load-screen.png").string()))
        << "look at " << actualPath
        << " by eye before checking it in as tests/fixtures/windows/pictures/load-screen.png";
    const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
}
