/*
 * Drives single statistic rows of the HUD and reads back what their widgets show: a bar cut to a
 * fraction, a printed number, a text or an icon. A rig starts the session and finds the row's
 * layout by name, a ValueBar is then built on that node, and the setters are checked through the
 * bar's own widgets and the overlay's shared tooltip collection. The rig has to have started
 * before a row or the tooltips are asked for, and it is declared before the bars because they work
 * on its nodes, frames and tooltips.
 */
#include "gameui/ValueBar.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menuui/TooltipCollection.h"
#include "support/SpacePanelsBed.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace valuebartest
{

using testsupport::SpacePanelsBed;

// Fills in the statistic and the way it is displayed; the other fields of the entry keep their
// defaults.
staticmodel::StatDisplayEntry valueBarEntry(staticmodel::StatType type, staticmodel::DisplayType display)
{
    staticmodel::StatDisplayEntry entry;
    entry.statType = type;
    entry.displayType = display;
    return entry;
}

struct ValueBarRig {
    SpacePanelsBed bed;
    // The collection belongs to the map overlay's controller. Neither pointer on the way is
    // checked, so call this after bed.started has been asserted.
    menuui::TooltipCollection& tooltips()
    {
        return *bed.h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay")
                    ->tooltips;
    }
    // Finds a layout by its numbered name in the overlay: row(4) looks for "unitStats4".
    engine::Node* row(int index)
    {
        return t2d::utils::findOptionalControl<engine::ui::Layout>(
            bed.root(), "unitStats" + std::to_string(index));
    }
    art::Frames& frames() { return bed.h->rig.artFrames; }
};

TEST(ValueBar, BarsFillTheLeftFractionOfTheIconAndNeverPassIt)
{
    ValueBarRig rig;
    ASSERT_TRUE(rig.bed.started);
    // Row 4 of the fixture is a bar row with an "icon".
    gameui::ValueBar bar(rig.row(4), rig.frames(), false, 8, rig.tooltips(),
        valueBarEntry(staticmodel::StatType::ArmourFront, staticmodel::DisplayType::Bar));
    ASSERT_NE(bar.getBar(), nullptr);
    ASSERT_NE(bar.getAlternateBar(), nullptr);
    // The width of the uncut frame is what the fractions below are measured against.
    const float frameWidth = bar.getBar()->getSpriteFrame()->getRect().size.width;
    const float iconWidth = bar.getIcon()->getContentSize().width;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        float maximum;
        float fraction;
    };
    // The fraction is value over maximum, held between 0 and 1: 4/8 gives 0.5, 12/8 would be 1.5
    // and gives 1, and -2/8 gives 0. NaN counts as empty, and so does a maximum of 0, where 3/0
    // would otherwise be infinite.
    for (const Case& c : { Case { 4, 8, 0.5f }, Case { 8, 8, 1 }, Case { 0, 8, 0 }, Case { nan, 8, 0 },
             Case { -2, 8, 0 }, Case { 12, 8, 1 }, Case { 3, 0, 0 } }) {
        bar.setBars("Front", "Front Armour", c.value, 2, c.maximum);
        const engine::Sprite* sprite = bar.getBar();
        EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, frameWidth * c.fraction)
            << c.value << "/" << c.maximum;
        // The drawn quad starts at the icon's left edge, whatever the fraction.
        const float left = sprite->getPosition().x + sprite->getOffsetPosition().x * sprite->getScaleX();
        // The sprite's position plus its scaled offset is the left edge of the cut picture. The
        // tolerance allows for float rounding.
        EXPECT_NEAR(left, 0.0f, 1e-3f) << c.value;
        // The scale does not follow the fraction, so the picture is cropped and not squeezed. At 4
        // of 8 the drawn width is half the frame times icon/frame, which is half the icon.
        EXPECT_FLOAT_EQ(sprite->getScaleX(), iconWidth / frameWidth);
        EXPECT_TRUE(std::isfinite(sprite->getTextureRect().size.width));
    }
    EXPECT_EQ(bar.getTitleText()->getString(), "Front");
    EXPECT_EQ(rig.tooltips().getTooltip(bar.getTitleText()), "Front Armour");
}

TEST(ValueBar, RowsWithoutABarPrintThreeSignificantDigits)
{
    ValueBarRig rig;
    ASSERT_TRUE(rig.bed.started);
    // Row 6 is a bar row without an "icon"; row 0 a text row whose entry is not a bar.
    for (int index : { 6, 0 }) {
        // Both ways of having no bar are tried: a bar entry on a row that lacks the icon, and a
        // text entry.
        gameui::ValueBar bar(rig.row(index), rig.frames(), false, 8, rig.tooltips(),
            valueBarEntry(staticmodel::StatType::ArmourRear,
                index == 6 ? staticmodel::DisplayType::Bar : staticmodel::DisplayType::Text));
        ASSERT_EQ(bar.getBar(), nullptr);
        struct Case {
            float value;
            const char* shown;
        };
        // 1234.5 has four digits before the point, so three significant digits turn it into an
        // exponent. NaN is printed as such here, whereas a bar draws it empty.
        for (const Case& c : { Case { 3.14159f, "3.14" }, Case { 1234.5f, "1.23e+03" }, Case { -2, "-2" },
                 Case { std::numeric_limits<float>::quiet_NaN(), "nan" } }) {
            // The maximum of 8 does not scale the printed number: 3.14159 appears as 3.14 and not
            // as a share of 8.
            bar.setValue("Rear", "", c.value, 8);
            EXPECT_EQ(bar.getValueText()->getString(), c.shown) << index;
            EXPECT_TRUE(bar.getValueText()->isVisible());
        }
    }
}

TEST(ValueBar, ContentShowsWhatIsGivenUpperCasedWhenAskedAndHideClearsTooltips)
{
    ValueBarRig rig;
    ASSERT_TRUE(rig.bed.started);
    menuui::TooltipCollection& tooltips = rig.tooltips();
    gameui::ValueBar text(rig.row(0), rig.frames(), true, 8, tooltips,
        valueBarEntry(staticmodel::StatType::Speed, staticmodel::DisplayType::Text));
    text.setContent("Speed", "core-ingame/icon-directfire.png", "Speed tip", "fast ü", "", "Value tip");
    EXPECT_EQ(text.getTitleText()->getString(), "SPEED");
    // Upper-casing changes the ASCII letters and leaves the "ü" as it was, so the UTF-8 text stays
    // whole.
    EXPECT_EQ(text.getValueText()->getString(), "FAST ü");
    EXPECT_EQ(tooltips.getTooltip(text.getTitleText()), "Speed tip");
    EXPECT_EQ(tooltips.getTooltip(text.getValueText()), "Value tip");
    EXPECT_TRUE(text.getTitleIcon()->isVisible());
    EXPECT_EQ(text.getTitleIcon()->getRenderer().getName(), "core-ingame/icon-directfire.png");
    // An empty title hides its label, and the icon from the earlier setContent must vanish with it
    // and not linger beside the new value.
    text.setText("", "", "5", "");
    EXPECT_FALSE(text.getTitleText()->isVisible());
    EXPECT_FALSE(text.getTitleIcon()->isVisible());
    text.hide();
    EXPECT_FALSE(text.getValueText()->isVisible());
    // getTooltip answers with an empty string for a widget that has no tooltip left.
    EXPECT_EQ(tooltips.getTooltip(text.getValueText()), "");

    // In an icon row the tooltip hangs on the icon itself, since both texts are hidden.
    gameui::ValueBar icon(rig.row(1), rig.frames(), false, 8, tooltips,
        valueBarEntry(staticmodel::StatType::Faction, staticmodel::DisplayType::Icon));
    icon.setIcon("core-ingame/icon-faction-red.png", "Red Host");
    EXPECT_TRUE(icon.getIcon()->isVisible());
    EXPECT_FALSE(icon.getTitleText()->isVisible());
    EXPECT_FALSE(icon.getValueText()->isVisible());
    EXPECT_EQ(tooltips.getTooltip(icon.getIcon()), "Red Host");
}

} // namespace valuebartest
