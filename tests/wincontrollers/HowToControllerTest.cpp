// The help pages window opened by the window manager over its own layout: the two
// commands turn the pages of "Portal" within its ends and go with the window.
#include "wincontrollers/HowToController.h"

#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "scripting/CommandManager.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/UiResources.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>

using wincontrollers::HowToController;

TEST(HowToController, TheCommandsTurnThePagesWithinTheirEnds)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::WindowRig rig { sample.graph, sample.config,
        { (testsupport::binaryDir() / "cs").string() + "/" } };
    rig.windows.showWindow("how-to-overlay");
    rig.frame();
    auto* controller = rig.windows.getWindowController<HowToController>("how-to-overlay");
    ASSERT_NE(controller, nullptr);
    auto* pages = t2d::utils::findOptionalControl<engine::ui::PageView>(controller->getRootNode(), "Portal");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getItems().size(), 3u);

    struct Step {
        const char* command;
        ssize_t page;
    };
    for (const Step& s : { Step { "howToPrevious();", 0 }, // the first page: nothing
             Step { "howToNext();", 1 }, Step { "howToNext();", 2 },
             Step { "howToNext();", 2 }, // the last page: nothing
             Step { "howToPrevious();", 1 }, Step { "howToPrevious();", 0 } }) {
        EXPECT_TRUE(sample.commands.run(s.command)) << s.command;
        EXPECT_EQ(pages->getCurrentPageIndex(), s.page) << s.command;
    }
    // The page view reports no page only while it has none; the turn from there is to
    // the second page.
    EXPECT_EQ(HowToController::nextPageIndex(-1), 1);
    EXPECT_EQ(HowToController::nextPageIndex(0), 1);
    EXPECT_EQ(HowToController::nextPageIndex(2), 3);

    // The window's buttons run the same commands.
    rig.click(
        testsupport::WindowRig::centreOf(*t2d::utils::findNodeByName(controller->getRootNode(), "btnNext")));
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);

    rig.windows.closeCurrentWindow();
    rig.frame();
    EXPECT_EQ(sample.commands.findCommand("howToNext"), nullptr);
    EXPECT_EQ(sample.commands.findCommand("howToPrevious"), nullptr);
}

TEST(HowToController, WithoutPagesTheCommandsDoNothing)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    {
        HowToController controller(root.get(), sample.commands);
        EXPECT_TRUE(sample.commands.run("howToNext(); howToPrevious();"));
        // An empty page view: no page to turn to.
        engine::RefPtr<engine::ui::PageView> empty = engine::ui::PageView::create(ui.widgets);
        empty->setName("Portal");
        root->addChild(empty.get());
        EXPECT_TRUE(sample.commands.run("howToNext();"));
        EXPECT_EQ(empty->getCurrentPageIndex(), -1);
    }
    EXPECT_EQ(sample.commands.findCommand("howToNext"), nullptr);
}
