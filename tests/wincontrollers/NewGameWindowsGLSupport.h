// The game started with an offscreen window at 1280 x 800 for the new-game window tests:
// real input as SDL events pushed into the window backend's queue, and each window's
// picture written to pictures/<window>.png in the build folder and compared with the
// checked-in one, which a person looked at first.
#pragma once

#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "engine/Image.h"
#include "engine/View.h"
#include "engine/backend/window/WindowBackend.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowManager.h"
#include "support/PictureCompare.h"
#include "support/StartupTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace newgamegl
{

class NewGameWindowTest : public testsupport::StartupTest
{
protected:
    NewGameWindowTest() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // Starts the game on the start menu; false when it could not.
    bool startGame()
    {
        if (!delegate.applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        if (!application.runFrame() || !application.runFrame())
            return false;
        return delegate.getGame() != nullptr;
    }
    menuui::WindowManager& windows() { return *delegate.getGame()->windowManager; }
    app::SimulationObjects& sim() { return *delegate.getGame()->simulation; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }

    template <typename T = engine::Node> T* node(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<menuui::WindowController>(window);
        return controller ? dynamic_cast<T*>(t2d::utils::findNodeByName(controller->getRootNode(), name))
                          : nullptr;
    }
    engine::Vec2 centreOf(const std::string& window, const std::string& name)
    {
        engine::Node* found = node(window, name);
        if (!found)
            return engine::Vec2(-1, -1);
        const engine::Size size = found->getContentSize();
        return found->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // A click on the named control's centre, and the frame that handles it.
    void click(const std::string& window, const std::string& name)
    {
        const engine::Vec2 design = centreOf(window, name);
        ASSERT_GE(design.x, 0) << "no control " << name << " in " << window;
        const engine::View& view = *application.getView();
        const int x = static_cast<int>(view.getViewportRect().origin.x + design.x * view.getScaleX());
        const int y = static_cast<int>(view.getViewportRect().origin.y
            + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            event = {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        ASSERT_TRUE(application.runFrame());
    }
    void pressKey(SDL_Keycode key)
    {
        for (Uint32 type : { SDL_KEYDOWN, SDL_KEYUP }) {
            SDL_Event event {};
            event.type = type;
            event.key.keysym.sym = key;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        ASSERT_TRUE(application.runFrame());
    }
    // Moves the pointer off every control, so no hover light is in the picture.
    void parkPointer()
    {
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = 2;
        event.motion.y = 2;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ASSERT_TRUE(application.runFrame());
        ASSERT_TRUE(application.runFrame());
    }
    // Writes the frame as pictures/<name>.png and compares it with the checked-in picture.
    void checkPicture(const std::string& name)
    {
        std::filesystem::create_directories(testsupport::binaryDir() / "pictures");
        const std::string actualPath = (testsupport::binaryDir() / "pictures" / (name + ".png")).string();
        ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
        engine::Image frame;
        ASSERT_TRUE(frame.initWithImageFile(actualPath));
        ASSERT_EQ(frame.getWidth(), 1280);
        ASSERT_EQ(frame.getHeight(), 800);
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(
            testsupport::fixturePath("windows/pictures/" + name + ".png").string()))
            << "look at " << actualPath << " by eye before checking it in as tests/fixtures/windows/pictures/"
            << name << ".png";
        const testsupport::PictureDifference d = testsupport::comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::Application application { engine::createWindowBackend(engine::FrameTime::Stepped) };
    app::AppDelegate delegate { options({ "--windowed", "--screen-res", "1280x800" }) };
};

} // namespace newgamegl
