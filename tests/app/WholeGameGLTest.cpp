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
#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderType.h"
#include "support/GameWindowTest.h"
#include "support/InputScriptRunner.h"

#include <SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Window pixels and keys as SDL events in the window's queue; the backend reads them at the
// start of the next frame.
class WindowInputDriver : public testsupport::InputDriver
{
public:
    WindowInputDriver(engine::Application& application, app::GameObjects& game)
        : application_(application)
        , game_(game)
    {
    }

    void frame() override { application_.runFrame(); }
    void mouseMove(engine::Vec2 pixel) override
    {
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Sint32>(pixel.x);
        event.motion.y = static_cast<Sint32>(pixel.y);
        event.motion.state = down_ ? SDL_BUTTON_LMASK : 0;
        push(event);
    }
    void mouseDown(engine::Vec2 pixel) override { button(SDL_MOUSEBUTTONDOWN, pixel); }
    void mouseUp(engine::Vec2 pixel) override { button(SDL_MOUSEBUTTONUP, pixel); }
    void wheel(int notches) override
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        event.wheel.preciseY = static_cast<float>(notches);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(event);
    }
    void keyDown(engine::KeyCode key) override { this->key(SDL_KEYDOWN, key); }
    void keyUp(engine::KeyCode key) override { this->key(SDL_KEYUP, key); }
    app::GameObjects& game() override { return game_; }
    engine::Application& application() override { return application_; }

    // The SDL key of a key the scripts name.
    static SDL_Keycode sdlKey(engine::KeyCode key)
    {
        using engine::KeyCode;
        const int code = static_cast<int>(key);
        if (code >= static_cast<int>(KeyCode::KEY_A) && code <= static_cast<int>(KeyCode::KEY_A) + 25)
            return SDLK_a + (code - static_cast<int>(KeyCode::KEY_A));
        if (code >= static_cast<int>(KeyCode::KEY_0) && code <= static_cast<int>(KeyCode::KEY_0) + 9)
            return SDLK_0 + (code - static_cast<int>(KeyCode::KEY_0));
        switch (key) {
        case KeyCode::KEY_SPACE:
            return SDLK_SPACE;
        case KeyCode::KEY_ENTER:
            return SDLK_RETURN;
        case KeyCode::KEY_ESCAPE:
            return SDLK_ESCAPE;
        case KeyCode::KEY_BACKSPACE:
            return SDLK_BACKSPACE;
        case KeyCode::KEY_LEFT_ARROW:
            return SDLK_LEFT;
        case KeyCode::KEY_RIGHT_ARROW:
            return SDLK_RIGHT;
        case KeyCode::KEY_UP_ARROW:
            return SDLK_UP;
        case KeyCode::KEY_DOWN_ARROW:
            return SDLK_DOWN;
        default:
            return SDLK_UNKNOWN;
        }
    }

private:
    void button(Uint32 type, engine::Vec2 pixel)
    {
        SDL_Event event {};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(pixel.x);
        event.button.y = static_cast<Sint32>(pixel.y);
        down_ = type == SDL_MOUSEBUTTONDOWN;
        push(event);
    }
    void key(Uint32 type, engine::KeyCode code)
    {
        SDL_Event event {};
        event.type = type;
        event.key.keysym.sym = sdlKey(code);
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(event);
    }
    static void push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    engine::Application& application_;
    app::GameObjects& game_;
    bool down_ = false;
};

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
    WindowInputDriver driver(application, *game);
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
