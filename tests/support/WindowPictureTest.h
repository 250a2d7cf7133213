// The base of the window picture tests: the game started with an offscreen window at
// 1280 x 800, windows opened and driven by SDL events pushed into the window backend's
// queue, and a frame written to pictures/<name>.png in the build folder and compared
// with the checked-in tests/fixtures/windows/pictures/<name>.png.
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
#include <memory>
#include <string>

namespace testsupport
{

class WindowPictureTest : public StartupTest
{
protected:
    static constexpr int kPictureWidth = 1280;
    static constexpr int kPictureHeight = 800;

    WindowPictureTest() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    // Starts the game on its start menu; false (with a failure) when it does not start.
    bool start()
    {
        delegate = std::make_unique<app::AppDelegate>(options({ "--windowed", "--screen-res", "1280x800" }));
        if (!delegate->applicationDidFinishLaunching(application)) {
            ADD_FAILURE() << "the game did not start";
            return false;
        }
        application.getDirector().startAnimation();
        if (!application.runFrame() || !delegate->getGame()) {
            ADD_FAILURE() << "no first frame";
            return false;
        }
        return true;
    }
    menuui::WindowManager& windows() { return *delegate->getGame()->windowManager; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }

    // A design point (y up) as window pixels.
    SDL_Point windowPixel(const engine::Vec2& design)
    {
        const engine::View& view = *application.getView();
        return SDL_Point { static_cast<int>(view.getViewportRect().origin.x + design.x * view.getScaleX()),
            static_cast<int>(view.getViewportRect().origin.y
                + (view.getDesignResolutionSize().height - design.y) * view.getScaleY()) };
    }
    void pushMove(const engine::Vec2& design)
    {
        const SDL_Point p = windowPixel(design);
        SDL_Event event {};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = p.x;
        event.motion.y = p.y;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void pushClick(const engine::Vec2& design)
    {
        pushMove(design);
        const SDL_Point p = windowPixel(design);
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            SDL_Event event {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = p.x;
            event.button.y = p.y;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
    }
    void pushWheel(int steps)
    {
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = steps;
        event.wheel.preciseY = static_cast<float>(steps);
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The centre of a control of an open window in design points; (-1, -1) when missing.
    engine::Vec2 centreOf(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<wincontrollers::WindowController>(window);
        engine::Node* node
            = controller ? t2d::utils::findNodeByName(controller->getRootNode(), name) : nullptr;
        if (!node)
            return engine::Vec2(-1, -1);
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // Writes the frame as pictures/<name>.png and compares it with the checked-in one.
    void expectPicture(const std::string& name)
    {
        std::filesystem::create_directories(binaryDir() / "pictures");
        const std::string actualPath = (binaryDir() / "pictures" / (name + ".png")).string();
        ASSERT_TRUE(application.getDirector().saveFrameToPng(actualPath));
        engine::Image frame;
        ASSERT_TRUE(frame.initWithImageFile(actualPath));
        ASSERT_EQ(frame.getWidth(), kPictureWidth);
        ASSERT_EQ(frame.getHeight(), kPictureHeight);
        engine::Image expected;
        ASSERT_TRUE(expected.initWithImageFile(fixturePath("windows/pictures/" + name + ".png").string()))
            << "look at " << actualPath << " by eye before checking it in as tests/fixtures/windows/pictures/"
            << name << ".png";
        const PictureDifference d = comparePictures(frame, expected);
        EXPECT_LT(d.meanAbsolute, 1.0) << actualPath;
        EXPECT_LT(d.farPixelShare, 0.005) << actualPath;
    }

    engine::Application application { engine::createWindowBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
};

} // namespace testsupport
