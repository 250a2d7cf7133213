// The selected unit's panel on crossroads with the shipped HUD: picture, movement, armour
// (emptied for a unit without armour values), the side's flag with its fallback, the
// ground tile, and the height that follows the unit's name.
#include "gameui/SelectedUnitPanel.h"

#include "components/MobilityComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/UnitWeaponsPanel.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"
#include "support/UnitPanelsBed.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Drives the selected unit's panel through the real in-game UI and reads the outcome from the
// layout's named widgets. SetUp must succeed first: it proves that the bed started and the panel
// exists before panel() dereferences the pointer, and it looks up the medium tank of side 0 that
// several tests share. The tests then change components in the simulation directly, and a changed
// unit is given to setEntity again before the widgets are read. Each test gets a fresh bed, so
// altered components do not leak into the next one.
class SelectedUnitPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.started);
        ASSERT_NE(bed.h.ui.getSelectedUnitPanel(), nullptr);
        ASSERT_TRUE(panel().isUsable());
        tank = bed.findUnit("medium-tank", 0);
    }
    gameui::SelectedUnitPanel& panel() { return *bed.h.ui.getSelectedUnitPanel(); }
    template <typename T> T* control(const char* name)
    {
        T* found = t2d::utils::findOptionalControl<T>(bed.root(), name);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A missing widget is reported by its name and null still goes back to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    std::string text(const char* name) { return control<engine::ui::Text>(name)->getString(); }
    bool shown(const char* name) { return control<engine::ui::Widget>(name)->isVisible(); }

    testsupport::UnitPanelsBed bed;
    uint32_t tank = 0;
};

} // namespace

TEST_F(SelectedUnitPanelTest, AClickOnTheTankFillsThePanel)
{
    auto* unitPanel = control<engine::ui::ImageView>("panelUnitModern");
    EXPECT_FALSE(unitPanel->isVisible());
    bed.h.ui.selectEntity(static_cast<int32_t>(tank), false, true);
    EXPECT_TRUE(unitPanel->isVisible());
    auto* picture = control<engine::Sprite>("selectedUnitImage");
    EXPECT_TRUE(picture->isVisible());
    EXPECT_NE(picture->getSpriteFrame(), nullptr);
    EXPECT_EQ(text("textMoveAllowance"), "6");
    EXPECT_TRUE(shown("iconMoveAllowance"));
    // The tank's armour is of another kind: the panel shows none.
    for (const char* name : { "armourFront", "armourFlank", "armourRear" })
        EXPECT_EQ(text(name), "") << name;
    for (const char* name : { "iconArmourFront", "iconArmourFlank", "iconArmourRear" })
        EXPECT_FALSE(shown(name)) << name;
    // Refreshing with kNone stands for an empty selection, and the whole panel must close again.
    bed.h.ui.refreshPanels(gameui::InGameUI::kNone);
    EXPECT_FALSE(unitPanel->isVisible());
}

TEST_F(SelectedUnitPanelTest, MovementShowsBothAllowancesOrNothing)
{
    auto* mobility = bed.h.sim.entityManager.get<components::MobilityComponent>(tank);
    ASSERT_NE(mobility, nullptr);
    struct Case {
        float a;
        float sa;
        const char* shown;
    };
    // A zero sa drops the second part, so 4 and 0 give "4" while 4 and 2 give "4 + 2". A fraction
    // is kept, as in "2.5". With both at zero the text and its icon are hidden, which the null
    // string marks.
    for (const Case& c :
        { Case { 4, 0, "4" }, Case { 4, 2, "4 + 2" }, Case { 2.5f, 0, "2.5" }, Case { 0, 0, nullptr } }) {
        SCOPED_TRACE(c.a);
        mobility->allowance = c.a;
        mobility->sa = c.sa;
        // The component is changed behind the panel's back, so the unit is set again to make the
        // panel read the new values.
        panel().setEntity(static_cast<int32_t>(tank));
        EXPECT_EQ(shown("textMoveAllowance"), c.shown != nullptr);
        EXPECT_EQ(shown("iconMoveAllowance"), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(text("textMoveAllowance"), c.shown);
        }
    }
    panel().setEntity(static_cast<int32_t>(bed.makeUnit(0, {})));
    EXPECT_FALSE(shown("textMoveAllowance")) << "no Mobility";
}

TEST_F(SelectedUnitPanelTest, ArmourValuesOfTheUnitShownBeforeDoNotStay)
{
    const uint32_t armoured = bed.makeUnit(0, {});
    // The values are filled in before the component is moved into the entity manager, since the
    // local pointer is empty afterwards.
    auto defence = std::make_unique<components::SpaceDefenceComponent>();
    defence->armoured = true;
    defence->frontArmour = 12.5f;
    defence->flankArmour = 40.0f;
    defence->rearArmour = 3.0f;
    bed.h.sim.entityManager.addComponent(std::move(defence), armoured);
    panel().setEntity(static_cast<int32_t>(armoured));
    // Fractions are printed only where there are any: 12.5 stays "12.5", while 40.0 becomes "40".
    EXPECT_EQ(text("armourFront"), "12.5");
    EXPECT_EQ(text("armourFlank"), "40");
    EXPECT_EQ(text("armourRear"), "3");
    EXPECT_TRUE(shown("iconArmourFront"));
    // The second unit has no armour component. Its texts must be emptied and its icons hidden, or
    // the first unit's 12.5 and 40 would still be read as its own.
    panel().setEntity(static_cast<int32_t>(bed.makeUnit(0, {})));
    EXPECT_EQ(text("armourFront"), "");
    EXPECT_EQ(text("armourFlank"), "");
    EXPECT_FALSE(shown("iconArmourRear"));
}

TEST_F(SelectedUnitPanelTest, TheFlagFallsBackAndAMissingOneIsReportedOnce)
{
    // The last argument is the fallback flag code. Green has no flag picture of its own, so the
    // panel takes flag-blue, whereas the other side's fallback "nothing" has no picture either.
    const staticmodel::SideSpec green("green", "Green", "the Greens", "blue");
    const staticmodel::SideSpec nowhere("nowhere", "Nowhere", "nobody", "nothing");
    auto* allegiance = bed.h.sim.entityManager.get<components::AllegianceComponent>(tank);
    auto* flag = control<engine::ui::ImageView>("iconSide");
    allegiance->nation = &green;
    panel().setEntity(static_cast<int32_t>(tank));
    EXPECT_EQ(flag->getRenderer().getName(), "core-ingame/flag-blue.png");
    allegiance->nation = &nowhere;
    // Capturing starts after the green flag was set, so the count below covers only the side whose
    // fallback is missing too.
    testsupport::LogCapture log;
    panel().setEntity(static_cast<int32_t>(tank));
    size_t warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.find("Missing frame") != std::string::npos;
    // Every "Missing frame" line is counted, so one warning in all also means that the side's own
    // missing flag is not reported beside its fallback.
    EXPECT_EQ(warnings, 1u);
    EXPECT_TRUE(log.contains("Missing frame 'core-ingame/flag-nothing.png'"));
    EXPECT_EQ(flag->getRenderer().getName(), "core-ingame/flag-blue.png") << "left as it was";
}

TEST_F(SelectedUnitPanelTest, TheNameSetsThePanelsHeightAndTheWeaponPanelsHangBelow)
{
    auto* name = control<engine::ui::Text>("selectedEntityName");
    auto* back = control<engine::ui::ImageView>("selectedUnitImageBack");
    auto* unitPanel = control<engine::ui::ImageView>("panelUnitModern");
    // The gap above the name, measured before any resize. The checks below expect the same gap
    // again under the name, hence twice the margin.
    const float margin = name->getParent()->getContentSize().height - name->getTopBoundary();
    for (float h : { 32.0f, 60.0f }) {
        SCOPED_TRACE(h);
        bed.h.ui.onWidgetResized(name, h);
        // The panel holds the picture's backing, the two margins and the name, so going from 32 to
        // 60 must make it exactly 28 taller.
        EXPECT_FLOAT_EQ(unitPanel->getContentSize().height, back->getTopBoundary() + 2 * margin + h);
        EXPECT_FLOAT_EQ(
            control<engine::ui::ImageView>("tipPanelBackground")->getContentSize().height, 2 * margin + h);
        EXPECT_FLOAT_EQ(panel().getBottom(), unitPanel->getBottomBoundary());
        // Both weapon views take their top position from the panel's bottom, so they have to move
        // with every change of the name's height.
        EXPECT_FLOAT_EQ(bed.h.ui.getUnitWeaponsPanel()->getPanel()->getPositionY(), panel().getBottom());
        EXPECT_FLOAT_EQ(bed.h.ui.getFullWeaponsView()->getTable()->getPositionY(), panel().getBottom());
    }
    // Another text leaves the panel alone.
    const float height = unitPanel->getContentSize().height;
    // The handler is called directly with a widget that is not the name; the height of the last
    // round, made with 60, has to survive.
    panel().onNameResized(control<engine::ui::Text>("armourFront"), 200.0f);
    EXPECT_FLOAT_EQ(unitPanel->getContentSize().height, height);
}
