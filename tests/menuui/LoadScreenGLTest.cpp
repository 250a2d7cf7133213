// A load at 40 % as the player sees it, over the start menu: the game started with an
// offscreen window at 1280 x 800; a load screen on the game's window scene driven by a
// test clock and its own scheduler, written to pictures/load-screen.png in the build
// folder and compared with the checked-in picture.
#include "app/GameObjects.h"
#include "drawing/ResourceManager.h"
#include "engine/Clock.h"
#include "engine/Scheduler.h"
#include "menuui/LoadScreen.h"
#include "support/GameWindowTest.h"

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

class LoadScreenWindow : public testsupport::GameWindowTest
{
};

} // namespace

TEST_F(LoadScreenWindow, ALoadAtFortyPercentShowsItsBarOverTheWindow)
{
    app::GameObjects* game = startGame();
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

    expectPicture("load-screen.png");
}
