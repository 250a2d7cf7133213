// The mouse settings as the player sees them, opened from the settings window by a real
// click; a drag of the horizontal slider to its end is stored when the window closes.
#include "core/Config.h"
#include "engine/ui/Slider.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/MouseSettingsController.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

// Adds nothing to the picture fixture it derives from but the suite name; the game start, the
// windows, the frame stepping and the pointer helpers are inherited. Input is pushed as SDL events
// and takes effect while frames run, so the order push, frames, expectation has to be kept. The
// test then compares what the slider shows with what the live settings hold.
class MouseSettingsControllerWindow : public testsupport::WindowPictureTest
{
};

} // namespace

TEST_F(MouseSettingsControllerWindow, TheWindowAndADraggedSlider)
{
    ASSERT_TRUE(start());
    windows().showWindow("settings");
    frames(1);
    pushClick(centreOf("settings", "mouseButton"));
    frames(2);
    auto* controller
        = windows().getWindowController<wincontrollers::MouseSettingsController>("settings-mouse");
    ASSERT_NE(controller, nullptr);
    // Moves the pointer off the clicked button before the comparison, since the picture would also
    // hold whatever a hover draws.
    pushMove(engine::Vec2(2, 798));
    frames(2);
    expectPicture("settings-mouse");

    auto* slider = dynamic_cast<engine::ui::Slider*>(
        t2d::utils::findNodeByName(controller->getRootNode(), "slider-x-scroll"));
    ASSERT_NE(slider, nullptr);
    // The stored 40 on a scale from 1 to 100: 39 / 99 is 39.4 percent, shown as 39.
    EXPECT_EQ(slider->getPercent(), 39);
    const engine::Size size = slider->getContentSize();
    const engine::Vec2 from = slider->convertToWorldSpace(engine::Vec2(size.width * 0.4f, size.height / 2));
    // Past the right end by a fifth of the length, so the percentage has to be clamped to 100.
    const engine::Vec2 to = slider->convertToWorldSpace(engine::Vec2(size.width * 1.2f, size.height / 2));
    const SDL_Point a = windowPixel(from);
    const SDL_Point b = windowPixel(to);
    pushMove(from);
    // Press and release are built by hand because they fall on different points. Their x and y are
    // window pixels, while pushMove() takes the unconverted point.
    SDL_Event event {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = a.x;
    event.button.y = a.y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    pushMove(to);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    event.button.x = b.x;
    event.button.y = b.y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    frames(2);
    EXPECT_EQ(slider->getPercent(), 100);
    core::Config& settings = delegate->getGame()->settings;
    // The slider already shows 100, but the setting keeps its old text until the window closes.
    EXPECT_EQ(settings.getString("scroll-sensitivity-x"), "40");
    pushClick(centreOf("settings-mouse", "btnBack"));
    frames(3);
    EXPECT_FALSE(windows().isWindowOpen("settings-mouse"));
    EXPECT_FLOAT_EQ(settings.getFloat("scroll-sensitivity-x"), 100.0f);
    // The y slider was not moved, so its text stays exactly "40" and does not become the 39.61
    // that 39 percent would give.
    EXPECT_EQ(settings.getString("scroll-sensitivity-y"), "40");
}
