// The input-script driver of the headless game: window pixels go to the engine's platform input
// as the window backend would hand them on (the frame is the window at 1280 x 800), and every
// frame is one frame interval on the backend's manual clock.
#pragma once

#include "app/GameObjects.h"
#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/PlatformInput.h"
#include "support/InputScriptRunner.h"

namespace testsupport
{

class HeadlessInputDriver : public InputDriver
{
public:
    HeadlessInputDriver(engine::Application& application, app::GameObjects& game)
        : application_(application)
        , game_(game)
    {
    }

    void frame() override { ok_ = application_.runFrame() && ok_; }
    void mouseMove(engine::Vec2 pixel) override { input().handleMouseMove(pixel); }
    void mouseDown(engine::Vec2 pixel) override
    {
        input().handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    void mouseUp(engine::Vec2 pixel) override
    {
        input().handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    void wheel(int notches) override { input().handleMouseWheel(0.0f, static_cast<float>(notches)); }
    void keyDown(engine::KeyCode key) override { input().handleKeyDown(key); }
    void keyUp(engine::KeyCode key) override { input().handleKeyUp(key); }
    app::GameObjects& game() override { return game_; }
    engine::Application& application() override { return application_; }

    // False once a frame asked the program to end.
    bool isRunning() const { return ok_; }

private:
    engine::PlatformInput& input() { return application_.getInput(); }

    engine::Application& application_;
    app::GameObjects& game_;
    bool ok_ = true;
};

} // namespace testsupport
