// The mouse settings window driven by taps and drags through the platform input, read
// back from "config.json": the sensitivity shown as a slider percentage, a slider stored
// only when it was moved, its ends, the reset that keeps the wheel zoom, and a layout with
// half of a pair.
#include "wincontrollers/MouseSettingsController.h"

#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "scripting/CommandManager.h"
#include "support/TestSupport.h"
#include "wincontrollers/SettingsWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using settingswindowstest::SettingsWindows;
using wincontrollers::MouseSettingsController;

namespace
{

// A point of a slider, at a fraction of its length, in design points.
engine::Vec2 mouseSliderPoint(engine::ui::Slider& slider, float fraction)
{
    // The point lies halfway up the slider. A fraction below 0 or above 1 is not clamped: it gives
    // a point beyond the end, which the drags below use to overshoot.
    const engine::Size size = slider.getContentSize();
    return slider.convertToWorldSpace(engine::Vec2(size.width * fraction, size.height / 2));
}

} // namespace

// The expected numbers fit a straight line on which sensitivity 1 is 0 percent and 100 is 100
// percent.
TEST(MouseSettingsController, TheSensitivityShowsAsAPercentage)
{
    struct Case {
        const char* stored;
        int percent;
    };
    // 40 gives 39 / 99, or 39.4 percent, shown as 39. 0.5 and 250 lie outside the range and show
    // as its ends. Text that is no number shows the same 39 as the default of 40.
    for (const Case& c : { Case { "40", 39 }, Case { "0.5", 0 }, Case { "250", 100 }, Case { "1", 0 },
             Case { "100", 100 }, Case { "50.5", 50 }, Case { "not a number", 39 } }) {
        SCOPED_TRACE(c.stored);
        // A fresh set of windows per case; the value is stored before the window opens, because
        // the slider is expected to show it right after opening.
        SettingsWindows w;
        w.sample.config.setString("scroll-sensitivity-x", c.stored);
        w.open("settings-mouse");
        auto* slider = w.node<engine::ui::Slider>("settings-mouse", "slider-x-scroll");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getPercent(), c.percent);
    }
    // Halves go to the even neighbour; back in single precision.
    EXPECT_EQ(MouseSettingsController::sensitivityToPercent(50.5f), 50);
    // 1 + 39 * 0.99 = 39.61. The way back therefore does not return the 40 that was shown as 39,
    // which is why an unmoved slider must not be stored.
    EXPECT_FLOAT_EQ(MouseSettingsController::percentToSensitivity(39), 39.61f);
}

TEST(MouseSettingsController, AnUntouchedSliderLeavesTheStoredValueAlone)
{
    SettingsWindows w;
    // A file to read back: the defaults stored once.
    w.sample.config.setString("sound-enabled", "1");
    // Writing the slider back on closing would turn 40 into 39.61 in the first pass. The later
    // passes check that opening the window again does not count as moving the slider either.
    for (int opening = 0; opening < 3; ++opening) {
        w.open("settings-mouse");
        auto* slider = w.node<engine::ui::Slider>("settings-mouse", "slider-y-scroll");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->getPercent(), 39);
        ASSERT_TRUE(w.run("closeCurrentWindow();"));
        // One frame lets the close be carried out before the window and the file are checked.
        w.frame();
        EXPECT_FALSE(w.rig.windows.isWindowOpen("settings-mouse"));
        EXPECT_EQ(w.stored("scroll-sensitivity-x"), "40");
        EXPECT_EQ(w.stored("scroll-sensitivity-y"), "40");
    }
}

TEST(MouseSettingsController, ASliderDraggedToItsEndsStoresOneAndAHundred)
{
    SettingsWindows w;
    w.open("settings-mouse");
    auto* x = w.node<engine::ui::Slider>("settings-mouse", "slider-x-scroll");
    auto* y = w.node<engine::ui::Slider>("settings-mouse", "slider-y-scroll");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // 0.4 of the length is next to the knob at 39 percent, so the drag starts there. 1.3 and -0.3
    // lie beyond the ends, and the percentages must stop at 100 and 0.
    w.drag(mouseSliderPoint(*x, 0.4f), mouseSliderPoint(*x, 1.3f));
    w.drag(mouseSliderPoint(*y, 0.4f), mouseSliderPoint(*y, -0.3f));
    EXPECT_EQ(x->getPercent(), 100);
    EXPECT_EQ(y->getPercent(), 0);
    // Stored on closing only.
    EXPECT_EQ(w.sample.config.getString("scroll-sensitivity-x"), "40");
    ASSERT_TRUE(w.run("closeCurrentWindow();"));
    w.frame();
    // Compared as numbers, so the test does not depend on how many decimals the file holds. The
    // low end is stored as 1, not 0, since the scale begins at 1.
    EXPECT_FLOAT_EQ(std::stof(w.stored("scroll-sensitivity-x")), 100.0f);
    EXPECT_FLOAT_EQ(std::stof(w.stored("scroll-sensitivity-y")), 1.0f);
    // Opening again reads the stored 100 and 1, which must lead back to the same two ends.
    w.open("settings-mouse");
    EXPECT_EQ(w.node<engine::ui::Slider>("settings-mouse", "slider-x-scroll")->getPercent(), 100);
    EXPECT_EQ(w.node<engine::ui::Slider>("settings-mouse", "slider-y-scroll")->getPercent(), 0);
}

TEST(MouseSettingsController, TheBoxesAreStoredWhenTappedAndTheResetKeepsTheWheelZoom)
{
    SettingsWindows w;
    w.open("settings-mouse");
    struct Case {
        const char* box;
        const char* key;
        const char* stored;
    };
    // In a fresh config the two invert boxes are off and the wheel zoom is on, so one tap stores
    // "1" for the first two and "0" for the third. Unlike the sliders, a box is read back from the
    // file while the window is still open.
    for (const Case& c : { Case { "check-invert-x-scroll", "invert-scroll-x", "1" },
             Case { "check-invert-y-scroll", "invert-scroll-y", "1" },
             Case { "check-mouse-wheel-zoom", "mouse-wheel-zoom", "0" } }) {
        auto* box = w.node<engine::ui::CheckBox>("settings-mouse", c.box);
        ASSERT_NE(box, nullptr) << c.box;
        w.tap(*box);
        EXPECT_EQ(w.stored(c.key), c.stored) << c.box;
    }
    auto* x = w.node<engine::ui::Slider>("settings-mouse", "slider-x-scroll");
    ASSERT_NE(x, nullptr);
    // Leaves a moved slider that is not stored yet, so the reset has to undo the pending move as
    // well as the stored values.
    w.drag(mouseSliderPoint(*x, 0.4f), mouseSliderPoint(*x, 1.3f));
    auto* reset = w.node<engine::ui::Widget>("settings-mouse", "btnReset");
    ASSERT_NE(reset, nullptr);
    w.tap(*reset);
    EXPECT_EQ(w.stored("invert-scroll-x"), "0");
    EXPECT_EQ(w.stored("invert-scroll-y"), "0");
    // Still the "0" from the tap above, not the value it had before: the reset leaves this key
    // alone, and its box stays unticked.
    EXPECT_EQ(w.stored("mouse-wheel-zoom"), "0");
    EXPECT_FALSE(w.node<engine::ui::CheckBox>("settings-mouse", "check-invert-x-scroll")->isSelected());
    EXPECT_FALSE(w.node<engine::ui::CheckBox>("settings-mouse", "check-mouse-wheel-zoom")->isSelected());
    EXPECT_EQ(x->getPercent(), 39);
    ASSERT_TRUE(w.run("closeCurrentWindow();"));
    w.frame();
    // Neither 100 from the drag nor 39.61 from the 39 percent now shown: after the reset the
    // slider counts as unmoved, so closing leaves "40" as it is.
    EXPECT_EQ(w.stored("scroll-sensitivity-x"), "40");
}

TEST(MouseSettingsController, HalfAPairIsIgnored)
{
    SettingsWindows w;
    // The game's layout without the y slider and the y box.
    testsupport::TempDir folder;
    std::string layout
        = testsupport::readFile(testsupport::binaryDir() / "cs" / "settings-mouse.layout.json");
    // The quotes are part of the search, so a longer name that merely contains this one does not
    // match. A name that is not found ends the test, which would otherwise run on a layout that
    // still has the whole pair.
    for (const char* name : { "\"slider-y-scroll\"", "\"check-invert-y-scroll\"" }) {
        const size_t at = layout.find(name);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, std::string(name).size(), "\"renamed\"");
    }
    testsupport::writeFile(folder.path() / "settings-mouse.layout.json", layout);
    // The temporary folder comes first, so its edited layout is found before the one in "cs"; the
    // remaining folders supply the other files.
    w.rig.files.setSearchPaths({ folder.str() + "/", (testsupport::binaryDir() / "cs").string() + "/",
        testsupport::fixturePath("windows").string() + "/", "art/sd/", "art/" });
    // Both values differ from the defaults of 40 and off, so a control that was filled from the
    // config could be told from one that was not.
    w.sample.config.setString("scroll-sensitivity-x", "100");
    w.sample.config.setString("invert-scroll-x", "1");
    w.open("settings-mouse");
    auto* x = w.node<engine::ui::Slider>("settings-mouse", "slider-x-scroll");
    auto* box = w.node<engine::ui::CheckBox>("settings-mouse", "check-invert-x-scroll");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(box, nullptr);
    // Neither shown...
    EXPECT_NE(x->getPercent(), 100);
    EXPECT_FALSE(box->isSelected());
    // ...nor stored.
    w.drag(mouseSliderPoint(*x, 0.4f), mouseSliderPoint(*x, -0.3f));
    // Were the box bound, this tap would be stored at once, as the test of the boxes shows.
    w.tap(*box);
    ASSERT_TRUE(w.run("closeCurrentWindow();"));
    w.frame();
    // Both controls were moved, yet the file keeps the values from before the window opened.
    EXPECT_EQ(w.stored("scroll-sensitivity-x"), "100");
    EXPECT_EQ(w.stored("invert-scroll-x"), "1");
}
