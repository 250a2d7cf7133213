// The unit window opened from the HUD on crossroads: "selectedUnitInfo" ("i") with the
// selected unit or with none, the force lists of both sides, the warnings for an entity
// the window cannot describe, and the HUD button that needs a selection and a player here.
#include "wincontrollers/UnitInfoController.h"

#include "components/SelectableComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SideBlueprintList.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "support/LogCapture.h"
#include "support/UnitPanelsBed.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class UnitInfoControllerTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bed.started); }
    wincontrollers::UnitInfoController* info()
    {
        return bed.h.windows.getWindowController<wincontrollers::UnitInfoController>("unit-info");
    }
    std::string title()
    {
        auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(info()->getRootNode(), "titleLabel");
        return label ? label->getString() : "?";
    }

    testsupport::UnitPanelsBed bed;
};

} // namespace

TEST_F(UnitInfoControllerTest, TheKeyOpensTheWindowOnTheSelectedUnitOrReportsNone)
{
    const uint32_t tank = bed.findUnit("medium-tank", 0);
    bed.h.ui.selectEntity(static_cast<int32_t>(tank), false, false);
    ASSERT_TRUE(bed.h.sim.commandManager.run("selectedUnitInfo();"));
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getShownEntity(), tank);
    EXPECT_EQ(title(), "Blue Army Medium tank");
    auto* picture = t2d::utils::findOptionalControl<engine::Sprite>(info()->getRootNode(), "unitSprite");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_NE(picture->getSpriteFrame(), nullptr);
    bed.h.windows.closeWindow("unit-info");

    bed.h.ui.refreshPanels(gameui::InGameUI::kNone);
    testsupport::LogCapture log;
    ASSERT_TRUE(bed.h.sim.commandManager.run("selectedUnitInfo();"));
    ASSERT_NE(info(), nullptr) << "the window opens all the same";
    EXPECT_TRUE(log.contains("UnitInfo: -1 lacks blueprint"));
    EXPECT_EQ(info()->getShownEntity(), wincontrollers::UnitInfoController::kNone);
}

TEST_F(UnitInfoControllerTest, AnEntityItCannotDescribeIsReportedAndChangesNothing)
{
    bed.h.windows.showWindow("unit-info");
    ASSERT_NE(info(), nullptr);
    const uint32_t tank = bed.findUnit("medium-tank", 0);
    info()->showEntity(static_cast<int32_t>(tank));
    const std::string shown = title();

    const uint32_t noSide = bed.makeUnit(42, {});
    const uint32_t noBlueprint = bed.makeUnit(0, {});
    state::EntityManager& entities = bed.h.sim.entityManager;
    const uint32_t noAllegiance = bed.nextId++;
    ASSERT_TRUE(entities.createEntity(noAllegiance, state::SpawnType::ScriptSpawn));
    struct Case {
        uint32_t entity;
        std::string warning;
    };
    for (const Case& c :
        { Case { noAllegiance, "UnitInfo: " + std::to_string(noAllegiance) + " lacks allegiance" },
            Case { noSide, "UnitInfo: " + std::to_string(noSide) + " lacks side" },
            Case { noBlueprint, "UnitInfo: " + std::to_string(noBlueprint) + " lacks blueprint" } }) {
        SCOPED_TRACE(c.warning);
        testsupport::LogCapture log;
        info()->showEntity(static_cast<int32_t>(c.entity));
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_EQ(info()->getShownEntity(), tank);
        EXPECT_EQ(title(), shown);
    }
}

TEST_F(UnitInfoControllerTest, TheForceListsOpenOnTheFirstKindOfEachSide)
{
    const gameui::SideBlueprintList list(0, bed.h.sim.entityManager);
    ASSERT_NE(list.getFirstOwn(), -1);
    ASSERT_NE(list.getFirstOther(), -1);
    ASSERT_TRUE(bed.h.sim.commandManager.run("showFriendlyForces();"));
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getShownEntity(), static_cast<uint32_t>(list.getFirstOwn()));
    ASSERT_TRUE(bed.h.sim.commandManager.run("showEnemyForces();"));
    EXPECT_EQ(info()->getShownEntity(), static_cast<uint32_t>(list.getFirstOther()));
}

TEST_F(UnitInfoControllerTest, TheHudButtonNeedsAUnitAndAPlayerHere)
{
    auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(bed.root(), "selectedUnitInfoButton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    const uint32_t tank = bed.findUnit("medium-tank", 0);
    bed.h.ui.selectEntity(static_cast<int32_t>(tank), false, false);
    EXPECT_TRUE(button->isVisible());
    gameui::SelectedUnitInfo& selected = bed.h.ui.getSelectedUnitInfo();
    selected.setLocalPlayer(nullptr);
    EXPECT_FALSE(button->isVisible()) << "only computer sides play";
    selected.setLocalPlayer(bed.h.sim.playerManager.getLocalPlayer());
    EXPECT_TRUE(button->isVisible());
    selected.setEntity(-1);
    EXPECT_FALSE(button->isVisible());
    // Without the HUD the command still works, on the unit last selected.
    selected.setEntity(static_cast<int32_t>(tank));
    selected.detach();
    ASSERT_TRUE(bed.h.sim.commandManager.run("selectedUnitInfo();"));
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getShownEntity(), tank);
}
