// Crossroads against the computer in an offscreen window, started as
// "tessel --startlocal scenarios/crossroads --ai-sides 1 --seed 7" starts it, and played by
// the same input script as the headless whole-game test, every step pushed as SDL events
// into the window's queue for the game's own SDL backend to read. The whole HUD in the
// second turn is compared with the checked-in picture.
#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "engine/KeyCode.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "orders/OrderDispatcher.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "support/GameWindowTest.h"
#include "support/InputScriptRunner.h"
#include "support/WindowInputDriver.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class WholeGameGL : public testsupport::GameWindowTest
{
};

} // namespace

TEST_F(WholeGameGL, CrossroadsPlaysThroughSdlEventsWithTheWholeHudInTurnTwo)
{
    const testsupport::InputScript script
        = testsupport::InputScript::parseFile(testsupport::fixturePath("play/crossroads.input").string());
    ASSERT_EQ(script.error, "") << "crossroads.input line " << script.errorLine;
    delegate = std::make_unique<app::AppDelegate>(options({ "--windowed", "--screen-res", "1280x800",
        "--startlocal", "scenarios/crossroads", "--ai-sides", "1", "--seed", "7" }));
    ASSERT_TRUE(delegate->applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    app::GameObjects* game = delegate->getGame();
    ASSERT_NE(game, nullptr);

    std::vector<uint32_t> endTurns;
    game->simulation->orderDispatcher.addListener(
        this, [&endTurns](const orders::Order& order, uint32_t side, int) {
            if (order.type() == orders::OrderType::EndTurn)
                endTurns.push_back(side);
        });
    testsupport::WindowInputDriver driver(application, *game);
    testsupport::InputScriptRunner runner(driver);
    bool pictured = false;
    // The picture once the player's second turn has begun and Space has brought the tank up.
    runner.setAfterStep([&](const testsupport::InputStep& step) {
        if (pictured || step.op != testsupport::InputStep::Op::KeyUntil || runner.gameTurn() != 2)
            return;
        pictured = true;
        // The pulse at rest, whatever the frames' pace was.
        game->inGameUI->getPulse().reset();
        application.getDirector().startAnimation();
        application.runFrame();
        expectPicture("whole-hud-turn-2.png");
    });
    const bool ran = runner.run(script);
    game->simulation->orderDispatcher.removeListener(this);
    std::string transcript;
    for (const std::string& line : runner.transcript())
        transcript += line + "\n";
    if (!ran) {
        // What the window showed when the step failed, to look at.
        std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
        const std::string path = (testsupport::binaryDir() / "pictures" / "whole-game-failed.png").string();
        application.getDirector().saveFrameToPng(path);
        FAIL() << runner.failure() << "\nthe window then: " << path << "\n" << transcript;
    }
    EXPECT_TRUE(pictured);
    // The player's three turns and the computer's three were all ended.
    EXPECT_EQ(endTurns, (std::vector<uint32_t> { 0, 1, 0, 1, 0, 1 }));
}
