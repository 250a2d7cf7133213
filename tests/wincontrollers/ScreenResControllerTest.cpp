// The screen-resolution window driven by taps and the wheel through the platform input:
// the sizes offered, cancelling, confirming an unchanged choice, confirming a new one (which closes it too)
// (stored in the settings' formats and handed to the backend), the caption with and
// without capitals, and a layout without controls.
#include "wincontrollers/ScreenResController.h"

#include "app/SessionTestSupport.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "staticmodel/Mod.h"
#include "support/TestSupport.h"
#include "wincontrollers/SettingsWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using settingswindowstest::SettingsWindows;
using wincontrollers::ScreenResController;

namespace
{

// Taps the row that shows the size, scrolling the list by the wheel until it is in view.
void tapScreenResRow(SettingsWindows& w, const std::string& shown)
{
    auto* list = w.node<engine::ui::ListView>("screen-res", "listResolutions");
    ASSERT_NE(list, nullptr);
    for (int attempt = 0; attempt < 20; ++attempt) {
        for (engine::ui::Widget* row : list->getItems()) {
            auto* label = dynamic_cast<engine::ui::Text*>(row->getChildByName("label"));
            if (!label || label->getString() != shown)
                continue;
            const engine::Vec2 centre = testsupport::WindowRig::centreOf(*row);
            const engine::Vec2 low = list->convertToWorldSpace(engine::Vec2(0, 0));
            const engine::Vec2 high = list->convertToWorldSpace(
                engine::Vec2(list->getContentSize().width, list->getContentSize().height));
            if (centre.y > low.y + 5 && centre.y < high.y - 5) {
                w.tapAt(centre);
                return;
            }
            w.wheelOver(testsupport::WindowRig::centreOf(*list), centre.y < low.y ? 1.0f : -1.0f);
            w.frame();
        }
    }
    FAIL() << "no row shows " << shown;
}

} // namespace

TEST(ScreenResController, CancelAndAnUnchangedOkCloseAndStoreNothing)
{
    for (const char* button : { "btnCancel", "btnOk" }) {
        SCOPED_TRACE(button);
        SettingsWindows w;
        w.open("screen-res");
        auto* controller = w.controller<ScreenResController>("screen-res");
        ASSERT_NE(controller, nullptr);
        // No display to measure headless: every size is offered, the current one chosen.
        EXPECT_EQ(controller->getOfferedSizes().size(), 6u);
        EXPECT_EQ(controller->getChosenRow(), 2);
        auto* target = w.node<engine::ui::Widget>("screen-res", button);
        ASSERT_NE(target, nullptr);
        w.tap(*target);
        EXPECT_FALSE(w.rig.windows.isWindowOpen("screen-res"));
        EXPECT_EQ(w.storedFile(), "<no file>");
        EXPECT_TRUE(w.backend().getResizeRequests().empty());
    }
}

TEST(ScreenResController, ANewSizeIsStoredAndAppliedAndTheWindowCloses)
{
    SettingsWindows w;
    w.open("screen-res");
    auto* box = w.node<engine::ui::CheckBox>("screen-res", "checkFullScreen");
    auto* ok = w.node<engine::ui::Widget>("screen-res", "btnOk");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(ok, nullptr);
    // The default is full screen.
    EXPECT_TRUE(box->isSelected());
    tapScreenResRow(w, "1600 x 900");
    w.tap(*box);
    EXPECT_FALSE(box->isSelected());
    w.tap(*ok);
    EXPECT_EQ(w.stored("screen-res"), "1600x900");
    EXPECT_EQ(w.stored("full-screen"), "0");
    EXPECT_FALSE(w.rig.windows.isWindowOpen("screen-res"));
    ASSERT_EQ(w.backend().getResizeRequests().size(), 1u);
    EXPECT_EQ(w.backend().getResizeRequests()[0].width, 1600);
    EXPECT_EQ(w.backend().getResizeRequests()[0].height, 900);
    EXPECT_FALSE(w.backend().getResizeRequests()[0].fullScreen);
    // The next opening starts from the stored choice, box and size; OK then changes nothing.
    w.open("screen-res");
    auto* storedBox = w.node<engine::ui::CheckBox>("screen-res", "checkFullScreen");
    ASSERT_NE(storedBox, nullptr);
    EXPECT_FALSE(storedBox->isSelected());
    w.tap(*w.node<engine::ui::Widget>("screen-res", "btnOk"));
    EXPECT_FALSE(w.rig.windows.isWindowOpen("screen-res"));
    EXPECT_EQ(w.backend().getResizeRequests().size(), 1u);
    w.open("screen-res");
    EXPECT_EQ(w.controller<ScreenResController>("screen-res")->getChosenRow(), 3);
    EXPECT_FALSE(w.node<engine::ui::CheckBox>("screen-res", "checkFullScreen")->isSelected());
}

TEST(ScreenResController, TheCaptionNamesWhatTheSizeMeans)
{
    for (const bool capitals : { false, true }) {
        SCOPED_TRACE(capitals);
        // The sample mod, with capitals when the case asks for them.
        std::optional<sessiontest::PatchedSampleRoot> patched;
        if (capitals)
            patched.emplace("hud/mod-capital-status.json");
        SettingsWindows w(patched ? patched->root() : testsupport::binaryDir().string() + "/");
        ASSERT_EQ(w.sample.mod.blockCapitalUnitStats(), capitals);
        w.open("screen-res");
        auto* caption = w.node<engine::ui::Text>("screen-res", "txtSizeCaption");
        auto* box = w.node<engine::ui::CheckBox>("screen-res", "checkFullScreen");
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(caption->getString(), capitals ? "SCREEN RESOLUTION" : "Screen Resolution");
        w.tap(*box);
        EXPECT_EQ(caption->getString(), capitals ? "WINDOW SIZE" : "Window Size");
        w.tap(*box);
        EXPECT_EQ(caption->getString(), capitals ? "SCREEN RESOLUTION" : "Screen Resolution");
    }
}

TEST(ScreenResController, TheWheelOverTheListScrollsIt)
{
    SettingsWindows w;
    w.open("screen-res");
    auto* list = w.node<engine::ui::ListView>("screen-res", "listResolutions");
    auto* slider = w.node<engine::ui::Slider>("screen-res", "sliderResolutions");
    auto* controller = w.controller<ScreenResController>("screen-res");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(controller, nullptr);
    ASSERT_GT(list->getInnerContainerSize().height, list->getContentSize().height);
    EXPECT_TRUE(slider->isVisible());
    const float before = list->getInnerContainerPosition().y;
    // Away from the list the wheel is not the window's.
    EXPECT_FALSE(controller->onMouseScroll(engine::Vec2(5, 5), engine::Vec2(0, 20)));
    w.wheelOver(testsupport::WindowRig::centreOf(*list), 1);
    w.frame();
    EXPECT_NE(list->getInnerContainerPosition().y, before);
    EXPECT_GT(slider->getPercent(), 0);
}

TEST(ScreenResController, WithoutControlsTheCommandsChangeNothing)
{
    SettingsWindows w;
    testsupport::TempDir folder;
    testsupport::writeFile(folder.path() / "screen-res.layout.json",
        R"({ "version": 1, "root": { "class": "Layout", "name": "root", "size": [1280, 800] } })");
    w.rig.files.setSearchPaths({ folder.str() + "/", (testsupport::binaryDir() / "cs").string() + "/",
        testsupport::fixturePath("windows").string() + "/", "art/sd/", "art/" });
    w.open("screen-res");
    auto* controller = w.controller<ScreenResController>("screen-res");
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(w.run("fullScreenCheckBox();"));
    EXPECT_FALSE(controller->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, 20)));
    // Nothing chosen differs from what is in use: OK only closes.
    ASSERT_TRUE(w.run("screenResOK();"));
    w.frame();
    EXPECT_FALSE(w.rig.windows.isWindowOpen("screen-res"));
    EXPECT_EQ(w.storedFile(), "<no file>");
}
