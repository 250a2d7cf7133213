// The windowed start-up on the offscreen driver: the first frame is the cleared window
// scene at the asked size, and full screen opens a desktop-sized window.
#include "app/AppDelegate.h"

#include "engine/Image.h"
#include "engine/View.h"
#include "engine/backend/window/WindowBackend.h"
#include "support/StartupTest.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

class AppDelegateGLTest : public testsupport::StartupTest
{
protected:
    AppDelegateGLTest() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

    engine::Application application { engine::createWindowBackend() };
};

} // namespace

TEST_F(AppDelegateGLTest, TheFirstFrameIsTheStartMenuOfTheAskedSize)
{
    app::AppDelegate delegate(options({ "--windowed", "--screen-res", "640x400" }));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    application.getDirector().startAnimation();
    application.getDirector().mainLoop();

    engine::Image frame;
    ASSERT_TRUE(application.getDirector().captureFrame(frame));
    ASSERT_EQ(frame.getWidth(), 640);
    ASSERT_EQ(frame.getHeight(), 400);
    // The start menu fills the window: its background in every corner, its panel in the middle.
    const std::vector<uint8_t>& pixels = frame.getData();
    auto pixelAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 4;
        return std::vector<int> { pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3] };
    };
    for (const auto& [x, y] :
        { std::pair { 0, 0 }, std::pair { 639, 0 }, std::pair { 0, 399 }, std::pair { 639, 399 } })
        EXPECT_EQ(pixelAt(x, y), (std::vector<int> { 24, 28, 36, 255 })) << x << ", " << y;
    EXPECT_NE(pixelAt(320, 200), (std::vector<int> { 24, 28, 36, 255 }));
    // 640 x 400 is 16:10, laid out at 1280 x 800 and shown at half size.
    EXPECT_EQ(application.getView()->getDesignResolutionSize(), engine::Size(1280, 800));
    EXPECT_EQ(application.getView()->getViewportRect(), engine::Rect(0, 0, 640, 400));
}

TEST_F(AppDelegateGLTest, FullScreenOpensADesktopSizedWindow)
{
    // The setting "full-screen" is on by default.
    app::AppDelegate delegate(options({}));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching(application));
    SDL_DisplayMode desktop {};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
    EXPECT_EQ(application.getView()->getFrameSize(),
        engine::Size(static_cast<float>(desktop.w), static_cast<float>(desktop.h)));
}
