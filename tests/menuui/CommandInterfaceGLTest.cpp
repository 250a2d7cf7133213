// The developer console as the player sees it over the start menu: the game started with an
// offscreen window at 1280 x 800, the console opened by a grave key and a line typed, both
// pushed as SDL events into the window backend's queue, over history lines of three levels.
// Written to pictures/console.png in the build folder and compared with the checked-in picture.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "engine/Label.h"
#include "engine/backend/window/WindowBackend.h"
#include "menuui/CommandInterface.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "t2d/utils/LogHistory.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{

class CommandInterfaceWindow : public testsupport::StartupTest
{
protected:
    CommandInterfaceWindow() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    engine::Application application { engine::createWindowBackend() };
};

void pushConsoleKey(Uint32 type, SDL_Keycode key)
{
    SDL_Event event {};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushConsoleText(const std::string& text)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text.c_str(), sizeof event.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

} // namespace

TEST_F(CommandInterfaceWindow, TheConsoleOverTheStartMenuShowsLinesOfThreeLevels)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "1280x800" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    ASSERT_TRUE(application.runFrame());
    app::GameObjects* game = delegate.getGame();
    ASSERT_NE(game, nullptr);
    t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    ASSERT_NE(history, nullptr);

    pushConsoleKey(SDL_KEYDOWN, SDLK_BACKQUOTE);
    pushConsoleText("`");
    pushConsoleKey(SDL_KEYUP, SDLK_BACKQUOTE);
    ASSERT_TRUE(application.runFrame());
    menuui::CommandInterface& console = *game->commandInterface;
    ASSERT_TRUE(console.isShown());

    // Enough lines of the test's own that no start-up line (paths, memory) is left on screen.
    const int rowCount = console.getRowCount();
    ASSERT_GT(rowCount, 5);
    for (int i = 0; i < rowCount; ++i) {
        const std::string text = "Loaded sheet " + std::to_string(i) + " of the crossroads map";
        if (i % 5 == 3)
            history->add(("Unit sheet " + std::to_string(i) + " has no shadow frame; drawn without").c_str(), 3);
        else if (i % 5 == 4)
            history->add(("Can't read sound " + std::to_string(i) + ".ogg: no such file").c_str(), 4);
        else
            history->add(text.c_str(), 2);
    }
    for (const char* typed : { "s", "h", "o", "w", "W" })
        pushConsoleText(typed);
    ASSERT_TRUE(application.runFrame());
    ASSERT_EQ(console.getInputLine(), "showW");
    ASSERT_TRUE(application.runFrame());

    std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
    const std::string actualPath = (testsupport::binaryDir() / "pictures" / "console.png").string();
    ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
    engine::Image frame;
    ASSERT_TRUE(frame.initWithImageFile(actualPath));
    engine::Image expected;
    ASSERT_TRUE(expected.initWithImageFile(testsupport::fixturePath("windows/pictures/console.png").string()))
        << "look at " << actualPath
        << " by eye before checking it in as tests/fixtures/windows/pictures/console.png";
    const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
    EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
    EXPECT_LT(d.farPixelShare, 0.005) << actualPath;

    pushConsoleKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushConsoleKey(SDL_KEYUP, SDLK_ESCAPE);
    ASSERT_TRUE(application.runFrame());
    EXPECT_FALSE(console.isShown());
}
