// The about window opened by the window manager over its own layout, driven headless
// through the platform input: the version label, reversals of the wheel and of pinches
// that open the log view, scrolling it, and the tap that closes the window a frame later.
#include "wincontrollers/AboutController.h"

#include "app/WindowPointerListener.h"
#include "engine/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using wincontrollers::AboutController;

namespace
{

struct AboutWindow {
    AboutWindow()
    {
        // The game's test command; here it only marks that it ran.
        sample.commands.addCommand("sysInfo", [this] {
            ++systemInfoRuns;
            logger_log(2, "system information");
        });
        for (int i = 0; i < 200; ++i)
            logger_log(2, "history line %d", i);
        open();
    }
    void open()
    {
        rig.windows.showWindow("about");
        rig.frame();
    }
    AboutController* controller() { return rig.windows.getWindowController<AboutController>("about"); }
    // A frame of the game: the scheduler, then the frame's timers.
    void frame()
    {
        rig.frame();
        sample.graph.timer.tickFrame();
    }
    void wheel(float steps) { rig.app.getInput().handleMouseWheel(0, steps); }
    void pinch(float scale) { rig.app.getInput().handlePinch(engine::Vec2(240, 160), scale); }
    // The middle of the part of the log view that lies on the screen.
    engine::Vec2 viewPoint()
    {
        engine::ui::ScrollView* view = controller()->getInfoView();
        const engine::Size size = view->getContentSize();
        const engine::Vec2 low = view->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 high = view->convertToWorldSpace(engine::Vec2(size.width, size.height));
        const float left = std::max(low.x, 0.0f);
        const float right = std::min(high.x, static_cast<float>(testsupport::WindowRig::kWidth));
        const float bottom = std::max(low.y, 0.0f);
        const float top = std::min(high.y, static_cast<float>(testsupport::WindowRig::kHeight));
        return engine::Vec2((left + right) / 2, (bottom + top) / 2);
    }

    testsupport::LogCapture log;
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::WindowRig rig { sample.graph, sample.config,
        { (testsupport::binaryDir() / "cs").string() + "/" } };
    app::WindowPointerListener pointer { rig.app.getDirector(), rig.app.getInput(), rig.windows };
    int systemInfoRuns = 0;
};

} // namespace

TEST(AboutController, TheLabelNamesThePlatformAndTheVersion)
{
    for (const auto& [version, text] : std::vector<std::pair<std::string, std::string>> {
             { "1.0.0+1", "Linux v1.0.0+1" }, { "", "Linux" }, { "2.3", "Linux v2.3" } })
        EXPECT_EQ(AboutController::versionText(version), text) << version;
    AboutWindow w;
    ASSERT_NE(w.controller(), nullptr);
    auto* label
        = t2d::utils::findOptionalControl<engine::ui::Text>(w.controller()->getRootNode(), "versionLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(
        label->getString(), AboutController::versionText(t2d::utils::VersionNumber::appVersionString()));
}

TEST(AboutController, FiveReversalsOfTheWheelOrAPinchOpenTheLogViewOnce)
{
    AboutWindow w;
    AboutController* about = w.controller();
    ASSERT_NE(about, nullptr);
    // +1 sets the direction; -1, +1, -1, +1 are four reversals.
    for (float steps : { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f })
        w.wheel(steps);
    EXPECT_EQ(about->getDirectionChanges(), 4);
    EXPECT_EQ(about->getInfoView(), nullptr);
    // A pinch of scale 1 neither counts nor resets; one towards the user (with ctrl,
    // the wheel is a pinch) counts as the fifth.
    w.pinch(1.0f);
    EXPECT_EQ(about->getDirectionChanges(), 4);
    EXPECT_EQ(about->getInfoView(), nullptr);
    w.rig.app.getInput().handleKeyDown(engine::KeyCode::KEY_LEFT_CTRL);
    w.wheel(-1.0f);
    w.rig.app.getInput().handleKeyUp(engine::KeyCode::KEY_LEFT_CTRL);
    EXPECT_EQ(w.systemInfoRuns, 1);
    ASSERT_NE(about->getInfoView(), nullptr);
    EXPECT_EQ(about->getDirectionChanges(), -1);

    // The view replaced the picture's content, the newest lines at its bottom in view.
    engine::ui::ScrollView* view = about->getInfoView();
    auto* picture = dynamic_cast<engine::ui::ImageView*>(view->getParent());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(view->getPosition(), engine::Vec2(120, 60));
    EXPECT_EQ(view->getContentSize(),
        engine::Size(picture->getContentSize().width - 120, picture->getContentSize().height - 120));
    for (const engine::RefPtr<engine::Node>& child : picture->getChildren())
        EXPECT_EQ(child->isVisible(), child.get() == view) << child->getName();
    auto* text = dynamic_cast<engine::ui::Text*>(view->getInnerContainer()->getChildren().at(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("history line 199"), std::string::npos);
    EXPECT_NE(text->getString().find("system information"), std::string::npos);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0.0f);

    // More reversals do nothing more.
    for (float steps : { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f })
        w.wheel(steps);
    w.pinch(1.5f);
    w.pinch(0.5f);
    EXPECT_EQ(w.systemInfoRuns, 1);
    EXPECT_EQ(about->getInfoView(), view);
    // The wheel now scrolls the view, within its content.
    const float lowest = view->getContentSize().height - view->getInnerContainerSize().height;
    ASSERT_LT(lowest, 0.0f);
    w.wheel(-1.0f);
    EXPECT_EQ(view->getInnerContainerPosition().y, -menuui::WindowManager::kWheelNotchPoints);
    w.wheel(1000000.0f);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0.0f);
    w.wheel(-1000000.0f);
    EXPECT_EQ(view->getInnerContainerPosition().y, lowest);

    // A new window counts from 0 again.
    w.rig.windows.closeCurrentWindow();
    w.frame();
    w.open();
    ASSERT_NE(w.controller(), nullptr);
    EXPECT_EQ(w.controller()->getDirectionChanges(), 0);
    EXPECT_EQ(w.controller()->getInfoView(), nullptr);
}

TEST(AboutController, ADragScrollsTheLogViewAndATapClosesTheWindowAFrameLater)
{
    AboutWindow w;
    w.controller()->showSystemInfo();
    engine::ui::ScrollView* view = w.controller()->getInfoView();
    ASSERT_NE(view, nullptr);
    engine::PlatformInput& input = w.rig.app.getInput();
    const engine::Vec2 point = testsupport::WindowRig::pixel(w.viewPoint());

    const float before = view->getInnerContainerPosition().y;
    input.handleMouseMove(point);
    input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, point);
    // Downwards: the view stands at the bottom of its content.
    input.handleMouseMove(point + engine::Vec2(0, 60));
    input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, point + engine::Vec2(0, 60));
    EXPECT_NE(view->getInnerContainerPosition().y, before);
    w.frame();
    w.frame();
    EXPECT_EQ(w.rig.windows.getOpenWindows(), std::vector<std::string> { "about" });

    w.rig.click(w.viewPoint());
    EXPECT_EQ(w.rig.windows.getOpenWindows(), std::vector<std::string> { "about" });
    w.frame();
    // Nothing else was open: the start menu comes back.
    EXPECT_EQ(w.rig.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });
}

TEST(AboutController, AWindowClosedBeforeTheTapsFrameRunsNothing)
{
    AboutWindow w;
    w.controller()->showSystemInfo();
    w.rig.click(w.viewPoint());
    w.rig.windows.closeCurrentWindow();
    w.frame();
    w.frame();
    // Only what Back from the last window opens: the tap closes nothing more.
    EXPECT_EQ(w.rig.windows.getOpenWindows(), std::vector<std::string> { "start-menu" });

    // With a window left below, the tap closes only the about window.
    w.rig.windows.showWindow("settings");
    w.open();
    w.controller()->showSystemInfo();
    w.rig.click(w.viewPoint());
    w.frame();
    EXPECT_EQ(w.rig.windows.getOpenWindows(), (std::vector<std::string> { "start-menu", "settings" }));
}

TEST(AboutController, ALongHistoryShowsItsNewestLinesThatFitOneLabel)
{
    std::string history;
    for (int i = 0; i < 50000; ++i)
        history += (i ? "\n" : "") + std::string("line ") + std::to_string(i);
    const std::string kept = AboutController::newestLines(history, 400);
    EXPECT_EQ(kept.substr(0, 11), "line 49600\n");
    EXPECT_EQ(kept.substr(kept.size() - 10), "line 49999");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 399);
    struct Case {
        const char* text;
        size_t lines;
        const char* kept;
    };
    for (const Case& c :
        { Case { "a\nb\nc", 2, "b\nc" }, Case { "a\nb\nc", 3, "a\nb\nc" }, Case { "a\nb\nc", 9, "a\nb\nc" },
            Case { "a\nb\nc", 0, "" }, Case { "", 4, "" }, Case { "a\n\nc", 2, "\nc" } })
        EXPECT_EQ(AboutController::newestLines(c.text, c.lines), c.kept) << c.text << " " << c.lines;

    // Through the window: a label of every line would be taller than a text picture can
    // be; the one shown ends with the newest line and fits.
    AboutWindow w;
    for (int i = 0; i < 50000; ++i)
        logger_log(2, "long history %d", i);
    w.controller()->showSystemInfo();
    auto* text = dynamic_cast<engine::ui::Text*>(
        w.controller()->getInfoView()->getInnerContainer()->getChildren().at(0).get());
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->getContentSize().height, static_cast<float>(engine::Label::MAX_SIDE));
    const std::string shown = text->getString();
    EXPECT_EQ(shown.substr(shown.size() - std::string("system information").size()), "system information");
    EXPECT_NE(shown.find("long history 49999"), std::string::npos);
}
