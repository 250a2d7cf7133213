// The reference windows as the player sees them, in the running game with real input:
// the weapons chart of the sample weapons, the documentation after a click on a link,
// the help pages turned by their button, and the about window with its log view
// opened by wheel reversals.
#include "scripting/CommandManager.h"
#include "support/LogCapture.h"
#include "support/WindowPictureTest.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/DocumentationController.h"
#include "wincontrollers/HowToController.h"
#include "wincontrollers/WeaponsChartController.h"

#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

// Suites carry the class they look at first, so a reader finds them by it.
class WeaponsChartControllerWindow : public testsupport::WindowPictureTest
{
};
class DocumentationControllerWindow : public testsupport::WindowPictureTest
{
};
class HowToControllerWindow : public testsupport::WindowPictureTest
{
};
class AboutControllerWindow : public testsupport::WindowPictureTest
{
};

TEST_F(WeaponsChartControllerWindow, TheSampleWeaponsAreCharted)
{
    ASSERT_TRUE(start());
    // The start menu's button opens it.
    pushClick(centreOf("start-menu", "btnWeapons"));
    frames(2);
    ASSERT_NE(windows().getWindowController<wincontrollers::WeaponsChartController>("chart-ranged-weapons"),
        nullptr);
    expectPicture("chart-ranged-weapons");
}

TEST_F(DocumentationControllerWindow, ALinkScrollsToItsSection)
{
    ASSERT_TRUE(start());
    pushClick(centreOf("start-menu", "btnDocumentation"));
    frames(1);
    auto* controller
        = windows().getWindowController<wincontrollers::DocumentationController>("documentation");
    ASSERT_NE(controller, nullptr);
    auto* content
        = t2d::utils::findOptionalControl<engine::ui::ListView>(controller->getRootNode(), "listContent");
    ASSERT_NE(content, nullptr);
    const float top = content->getInnerContainerPosition().y;
    // A real click on the second link (the combat section).
    pushClick(centreOf("documentation", "panelLink2"));
    frames(2);
    EXPECT_NE(content->getInnerContainerPosition().y, top);
    expectPicture("documentation");
}

TEST_F(HowToControllerWindow, TheNextButtonTurnsThePage)
{
    ASSERT_TRUE(start());
    windows().showWindow("how-to-overlay");
    frames(1);
    auto* controller = windows().getWindowController<wincontrollers::HowToController>("how-to-overlay");
    ASSERT_NE(controller, nullptr);
    auto* pages = t2d::utils::findOptionalControl<engine::ui::PageView>(controller->getRootNode(), "Portal");
    ASSERT_NE(pages, nullptr);
    pushClick(centreOf("how-to-overlay", "btnNext"));
    frames(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    expectPicture("how-to-overlay");
}

TEST_F(AboutControllerWindow, SixWheelMovementsOfAlternatingDirectionOpenTheLogView)
{
    ASSERT_TRUE(start());
    // A history of known lines, so the picture is the same on every machine.
    testsupport::LogCapture history;
    scripting::CommandManager& commands = delegate->getGame()->simulation->commandManager;
    commands.removeCommand("sysInfo");
    commands.addCommand("sysInfo", [] { logger_log(2, "System: test machine"); });
    for (int i = 1; i <= 60; ++i)
        logger_log(2, "Log line %d of the picture test", i);
    windows().showWindow("about");
    frames(1);
    auto* controller = windows().getWindowController<wincontrollers::AboutController>("about");
    ASSERT_NE(controller, nullptr);
    pushMove(engine::Vec2(640, 400));
    for (int steps : { 1, -1, 1, -1, 1, -1 }) {
        pushWheel(steps);
        frames(1);
    }
    ASSERT_NE(controller->getInfoView(), nullptr);
    frames(1);
    expectPicture("about");
}
