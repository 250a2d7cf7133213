// The window controller base: the window parameters read from the root, the standard
// window's wheel, and the timers a controller leaves behind.
#include "menuui/WindowController.h"

#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "menuui/StandardWindowController.h"
#include "menuui/WindowParameters.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "support/UiResources.h"

#include <gtest/gtest.h>

TEST(WindowParameters, ComeFromTheRootsCustomProperty)
{
    struct Case {
        const char* text;
        const char* continueAction;
        const char* cancelAction;
    };
    for (const Case& c : {
             Case { R"({"continueAction": "a();", "cancelAction": "b();"})", "a();", "b();" },
             // A member of another type is passed over, the other still read.
             Case { R"({"continueAction": 5, "cancelAction": "x"})", "", "x" },
             Case { R"({"continueAction": "go();"})", "go();", "" },
             Case { R"({"cancelAction": null, "continueAction": ["a"]})", "", "" },
             Case { "", "", "" },
             Case { "not json at all", "", "" },
             Case { R"({"continueAction": "a();")", "", "" },
             Case { R"(["continueAction", "a();"])", "", "" },
             Case { R"("a string")", "", "" },
         }) {
        const menuui::WindowParameters parameters = menuui::WindowParameters::parse(c.text);
        EXPECT_EQ(parameters.continueAction, c.continueAction) << c.text;
        EXPECT_EQ(parameters.cancelAction, c.cancelAction) << c.text;
    }
    // A root without the property, and no root at all, give none.
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> bare = engine::ui::Layout::create(ui.widgets);
    EXPECT_EQ(menuui::WindowParameters::read(bare.get()).cancelAction, "");
    EXPECT_EQ(menuui::WindowParameters::read(nullptr).continueAction, "");
}

TEST(WindowController, TheStandardWindowsWheelScrollsItsMainViewWithinTheContent)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    engine::RefPtr<engine::ui::ScrollView> view = engine::ui::ScrollView::create(ui.widgets);
    view->setName("mainScrollView");
    view->setContentSize(engine::Size(100, 100));
    view->setInnerContainerSize(engine::Size(100, 400));
    view->jumpToTop();
    root->addChild(view.get());
    engine::RefPtr<engine::ui::Slider> slider = engine::ui::Slider::create(ui.widgets);
    slider->setName("mainSlider");
    root->addChild(slider.get());

    menuui::StandardWindowController window(root.get());
    EXPECT_FALSE(slider->isVisible());
    const engine::Vec2 anywhere(10, 10);
    struct Step {
        float delta;
        bool used;
        float percent;
    };
    // The content is 300 points taller than the view: 0 % at the top, 100 % at the bottom.
    for (const Step& s : {
             Step { 0, false, 0 },
             Step { -50, true, 0 }, // already at the top, moved further up
             Step { 150, true, 50 },
             Step { 75, true, 75 },
             Step { 1000, true, 100 }, // beyond the bottom
             Step { 1, true, 100 },
             Step { -300, true, 0 },
         }) {
        EXPECT_EQ(window.onMouseScroll(anywhere, engine::Vec2(0, s.delta)), s.used) << s.delta;
        EXPECT_NEAR(view->getScrolledPercentVertical(), s.percent, 0.01) << s.delta;
    }

    // Nothing to scroll: content no taller than the view, or no view at all.
    view->setInnerContainerSize(engine::Size(100, 100));
    EXPECT_FALSE(window.onMouseScroll(anywhere, engine::Vec2(0, 20)));
    engine::RefPtr<engine::ui::Layout> plain = engine::ui::Layout::create(ui.widgets);
    menuui::StandardWindowController viewless(plain.get());
    EXPECT_EQ(viewless.getMainScrollView(), nullptr);
    EXPECT_FALSE(viewless.onMouseScroll(anywhere, engine::Vec2(0, 20)));
}

namespace
{

// A controller that queues a frame callback, as the start menu's change-log check does.
class QueuingController : public menuui::StandardWindowController
{
public:
    QueuingController(engine::ui::Widget* root, scripting::Timer& timer, int& runs)
        : StandardWindowController(root)
    {
        addFrameCallback(timer, 2, [&runs] { ++runs; });
    }
};

} // namespace

TEST(WindowController, TimersAControllerQueuedGoWithIt)
{
    scripting::ScriptMethodFactory parser;
    scripting::CommandManager commands(parser);
    scripting::Timer timer(commands);
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);

    int keptRuns = 0;
    int goneRuns = 0;
    auto kept = std::make_unique<QueuingController>(root.get(), timer, keptRuns);
    auto gone = std::make_unique<QueuingController>(root.get(), timer, goneRuns);
    timer.tickFrame();
    // Closed within the frames before its timer: the timer must not call into it.
    gone.reset();
    timer.tickFrame();
    timer.tickFrame();
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(goneRuns, 0);
    // A controller whose timer ran already goes quietly.
    kept.reset();
    timer.tickFrame();
    EXPECT_EQ(keptRuns, 1);
}
