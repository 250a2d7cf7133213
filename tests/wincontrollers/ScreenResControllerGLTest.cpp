// The screen-resolution window as the player sees it; then a size is picked and confirmed
// by real clicks: the offscreen window takes the new size and the window closes.
#include "core/Config.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "support/WindowPictureTest.h"
#include "wincontrollers/ScreenResController.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{

class ScreenResControllerWindow : public testsupport::WindowPictureTest
{
};

} // namespace

TEST_F(ScreenResControllerWindow, TheWindowAndANewSizeApplied)
{
    ASSERT_TRUE(start());
    windows().showWindow("screen-res");
    frames(1);
    auto* controller = windows().getWindowController<wincontrollers::ScreenResController>("screen-res");
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->getOfferedSizes().empty());
    pushMove(engine::Vec2(2, 798));
    frames(2);
    expectPicture("screen-res");

    // The first size offered, windowed (the game was started windowed).
    auto* list = dynamic_cast<engine::ui::ListView*>(
        t2d::utils::findNodeByName(controller->getRootNode(), "listResolutions"));
    ASSERT_NE(list, nullptr);
    pushClick(GameWindowTest::centreOf(*list->getItem(0)));
    frames(2);
    EXPECT_EQ(controller->getChosenRow(), 0);
    // Read before OK: the window closes once the new size is applied.
    const wincontrollers::ScreenResController::ScreenSize first = controller->getOfferedSizes()[0];
    pushClick(centreOf("screen-res", "btnOk"));
    frames(3);
    core::Config& settings = delegate->getGame()->settings;
    EXPECT_EQ(
        settings.getString("screen-res"), std::to_string(first.width) + "x" + std::to_string(first.height));
    EXPECT_EQ(settings.getString("full-screen"), "0");
    EXPECT_FALSE(windows().isWindowOpen("screen-res"));
    EXPECT_EQ(application.getBackend().getFrameSize(),
        engine::Size(static_cast<float>(first.width), static_cast<float>(first.height)));
}
