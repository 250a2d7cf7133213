// The input scripts' driver for a game in a window: window pixels and keys become SDL events
// in the window's queue, which the game's own SDL backend reads at the start of the next frame.
// For the GL test program only.
#pragma once

#include "engine/Application.h"
#include "engine/KeyCode.h"
#include "support/InputScriptRunner.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace testsupport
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

} // namespace testsupport
