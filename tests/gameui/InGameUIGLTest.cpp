// The map screen in a real window on the offscreen driver: crossroads started through the
// application delegate with the test "map-overlay" layout, three notifications sent
// while it runs, and the frame compared with the checked-in picture.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "engine/Image.h"
#include "engine/backend/window/WindowBackend.h"
#include "gameui/NotificationView.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "state/NewGameSetup.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "t2d/utils/PresentationRandom.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

class InGameUIGLTest : public testsupport::StartupTest
{
protected:
    InGameUIGLTest()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        // Which chimneys smoke is drawn from the presentation's own source, which the
        // tests run before this one have moved on.
        t2d::utils::presentationRandom().setSeed(1);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            application.getDirector().mainLoop();
    }

    // Writes <name>-actual.png into the build folder and compares it with tests/fixtures/gameui/<name>.png.
    void capture(const std::string& name)
    {
        engine::Image frame;
        ASSERT_TRUE(application.getDirector().captureFrame(frame));
        const std::string actualPath = (testsupport::binaryDir() / (name + "-actual.png")).string();
        ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(testsupport::fixturePath("gameui/" + name + ".png").string()))
            << "compare " << actualPath << " by eye before checking it in as tests/fixtures/gameui/" << name
            << ".png";
        const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::Application application { engine::createWindowBackend(engine::FrameTime::Stepped) };
};

} // namespace

TEST_F(InGameUIGLTest, NotificationsShowInTheHudWhileCrossroadsRuns)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800", "--ai-sides", "1" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    // The test layout of "map-overlay" comes before the game's own.
    std::vector<std::string> paths = delegate.getFiles().getSearchPaths();
    paths.insert(paths.begin(), testsupport::fixturePath("layouts").string() + "/");
    delegate.getFiles().setSearchPaths(paths);
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    application.getDirector().startAnimation();
    frames(2);

    bool started = false;
    game->simulation->session.startGame("data/scenarios/crossroads/state.json", "", state::NewGameSetup {},
        [&started](bool ok) { started = ok; });
    for (int i = 0; i < 300 && !started; ++i)
        frames(1);
    ASSERT_TRUE(started);
    // The player closes the objectives the HUD opens at the start.
    game->windowManager->closeWindow("objectives");
    frames(5);
    scripting::CommandManager& commands = game->simulation->commandManager;
    ASSERT_TRUE(commands.run("notify(\"Hold the bridge\")"));
    ASSERT_TRUE(commands.run("notify(\"Reinforcements arrive at dawn\")"));
    ASSERT_TRUE(commands.run("notifyTimed(\"Rain\", 30)"));
    frames(2);
    ASSERT_NE(game->notificationView->getTextControl(), nullptr);
    EXPECT_EQ(game->notificationView->getLines().size(), 4u);
    capture("notifications");
}
