// The developer console as the player sees it over the start menu: the game started with an
// offscreen window at 1280 x 800, the console opened by a grave key and a line typed, both
// pushed as SDL events into the window backend's queue, over history lines of three levels.
// Written to pictures/console.png in the build folder and compared with the checked-in picture.
#include "app/GameObjects.h"
#include "engine/Label.h"
#include "menuui/CommandInterface.h"
#include "support/GameWindowTest.h"
#include "t2d/utils/LogHistory.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class CommandInterfaceWindow : public testsupport::GameWindowTest
{
};

} // namespace

TEST_F(CommandInterfaceWindow, TheConsoleOverTheStartMenuShowsLinesOfThreeLevels)
{
    app::GameObjects* game = startGame();
    ASSERT_NE(game, nullptr);
    t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    ASSERT_NE(history, nullptr);

    pushKey(SDL_KEYDOWN, SDLK_BACKQUOTE);
    pushText("`");
    pushKey(SDL_KEYUP, SDLK_BACKQUOTE);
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
        pushText(typed);
    ASSERT_TRUE(application.runFrame());
    ASSERT_EQ(console.getInputLine(), "showW");
    ASSERT_TRUE(application.runFrame());

    expectPicture("console.png");

    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    ASSERT_TRUE(application.runFrame());
    EXPECT_FALSE(console.isShown());
}
