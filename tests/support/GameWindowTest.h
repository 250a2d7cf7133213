// The base of the tests of what the player sees: the game started as the program starts
// it, in an offscreen window (SDL's offscreen driver on the software renderer), driven
// only by SDL events pushed into the window backend's queue, its frames written to
// pictures/<name> in the build folder and compared with the checked-in picture, which a
// person looked at before checking it in. For the GL test program only.
#pragma once

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/View.h"
#include "engine/backend/window/WindowBackend.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"
#include "t2d/utils/PresentationRandom.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace testsupport
{

class GameWindowTest : public StartupTest
{
protected:
    GameWindowTest()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // What is drawn at random comes out the same whichever tests ran before.
        t2d::utils::presentationRandom().setSeed(1);
    }

    // Starts the game in a window of the size ("1280x800") and runs its first frame;
    // null when it did not start. The die has a fixed seed: the sides' action points,
    // rolled at each turn's start, are in the event log of every picture of a game.
    // `root` ("<folder>/") holds data/, cs/, art/ and fonts/ in place of the build folder's.
    app::GameObjects* startGame(const char* size = "1280x800", const std::string& root = std::string())
    {
        const core::LaunchOptions& args = options({ "--windowed", "--screen-res", size, "--seed", "7" });
        delegate = root.empty() ? std::make_unique<app::AppDelegate>(args)
                                : std::make_unique<app::AppDelegate>(args, root);
        if (!delegate->applicationDidFinishLaunching(application))
            return nullptr;
        application.getDirector().startAnimation();
        if (!application.runFrame())
            return nullptr;
        return delegate->getGame();
    }

    // The window pixel (y down) of a design point (y up).
    SDL_Point windowPixel(const engine::Vec2& design) const
    {
        const engine::View& view = *application.getView();
        return { static_cast<int>(view.getViewportRect().origin.x + design.x * view.getScaleX()),
            static_cast<int>(view.getViewportRect().origin.y
                + (view.getDesignResolutionSize().height - design.y) * view.getScaleY()) };
    }

    // The centre of a node, in design points.
    static engine::Vec2 centreOf(const engine::Node& node)
    {
        const engine::Size size = node.getContentSize();
        return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    void pushMove(const engine::Vec2& design)
    {
        const SDL_Point at = windowPixel(design);
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = at.x;
        event.motion.y = at.y;
        push(event);
    }

    // The pointer moved there, then a press and release of the button (the left one unless
    // said).
    void pushClick(const engine::Vec2& design, Uint8 button = SDL_BUTTON_LEFT)
    {
        pushMove(design);
        const SDL_Point at = windowPixel(design);
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            SDL_Event event {};
            event.type = type;
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = at.x;
            event.button.y = at.y;
            push(event);
        }
    }

    // type: SDL_KEYDOWN or SDL_KEYUP.
    static void pushKey(Uint32 type, SDL_Keycode key)
    {
        SDL_Event event {};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(event);
    }

    static void pushKeyPress(SDL_Keycode key)
    {
        pushKey(SDL_KEYDOWN, key);
        pushKey(SDL_KEYUP, key);
    }

    static void pushText(const std::string& text)
    {
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text.c_str(), sizeof event.text.text - 1);
        push(event);
    }

    static void pushWheel(int steps)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        event.wheel.preciseY = static_cast<float>(steps);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        push(event);
    }

    // Writes the current frame to pictures/<name> in the build folder and compares it
    // with tests/fixtures/windows/pictures/<name>.
    void expectPicture(const std::string& name)
    {
        std::filesystem::create_directories(binaryDir() / "pictures");
        const std::string actualPath = (binaryDir() / "pictures" / name).string();
        ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath)) << actualPath;
        engine::Image frame;
        ASSERT_TRUE(frame.initWithImageFile(actualPath)) << actualPath;
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(fixturePath("windows/pictures/" + name).string()))
            << "look at " << actualPath << " by eye before checking it in as tests/fixtures/windows/pictures/"
            << name;
        ASSERT_EQ(frame.getWidth(), expected.getWidth()) << actualPath;
        ASSERT_EQ(frame.getHeight(), expected.getHeight()) << actualPath;
        const PictureDifference d = comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::Application application { engine::createWindowBackend(engine::FrameTime::Stepped) };
    // Destroyed before the application, as a program's delegate is.
    std::unique_ptr<app::AppDelegate> delegate;

private:
    static void push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

} // namespace testsupport
