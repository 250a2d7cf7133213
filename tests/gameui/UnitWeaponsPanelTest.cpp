// The compact weapon list on crossroads with the shipped HUD: rows with help icons and
// names laid out from the top, the ammunition icon by what the unit carries, and no icon
// for an enemy whose ammunition limited information hides.
#include "gameui/UnitWeaponsPanel.h"

#include "components/InventoryComponent.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gamerules/LimitedInformation.h"
#include "gameui/FullWeaponsView.h"
#include "support/LoadedMod.h"
#include "support/UnitPanelsBed.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Gives the frame name the view is drawing, which lets a test compare pictures as text. The
// pointer is not checked, so the row must really have that widget.
std::string imageOf(const engine::ui::ImageView* view)
{
    return view->getRenderer().getName();
}

} // namespace

// Units go to the full table and not to the list: the table holds the list and passes the unit on,
// so the list's rows appear as a side effect of setEntity.
TEST(UnitWeaponsPanel, RowsStackFromTheTopWithTheirHelpIcons)
{
    testsupport::UnitPanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::UnitWeaponsPanel& list = *bed.h.ui.getUnitWeaponsPanel();
    ASSERT_TRUE(list.isUsable());
    EXPECT_FALSE(list.getPanel()->isVisible()) << "hidden until a unit is shown";
    // Taken while the panel is still hidden, so that the later check compares the laid-out panel
    // with its width before any unit was shown.
    const float width = list.getPanel()->getContentSize().width;

    // The two ranged weapons come first in the order given, and the bayonet, passed separately,
    // takes the row after them.
    bed.h.ui.getFullWeaponsView()->setEntity(
        static_cast<int32_t>(bed.makeUnit(0, { "ten-entries", "mortar-direct" }, bed.bayonet.get())));
    ASSERT_TRUE(list.getPanel()->isVisible());
    // This must stop the test, since rows 0 to 2 are indexed below. More than three are allowed
    // because unused rows stay in the list and are merely hidden.
    ASSERT_GE(list.getRows().size(), 3u);
    const auto& rows = list.getRows();
    EXPECT_EQ(rows[0].name->getString(), "Ten entries");
    EXPECT_EQ(rows[1].name->getString(), "Mortar");
    EXPECT_EQ(rows[2].name->getString(), "Bayonets");
    EXPECT_EQ(imageOf(rows[0].icon), "help/weapon-help-rifle.png");
    EXPECT_EQ(imageOf(rows[1].icon), "help/weapon-help-mortar.png");
    EXPECT_TRUE(rows[2].icon->isVisible());
    EXPECT_FALSE(rows[2].status->isVisible()) << "a close weapon has no ammunition";
    // The panel grows by a row height per row and keeps its width.
    const float rowHeight = rows[0].name->getPositionY() - rows[1].name->getPositionY();
    // Heights count upwards, so a positive difference means that the second row lies below the
    // first.
    EXPECT_GT(rowHeight, 0.0f);
    EXPECT_FLOAT_EQ(rows[1].name->getPositionY() - rows[2].name->getPositionY(), rowHeight);
    EXPECT_FLOAT_EQ(list.getPanel()->getContentSize().width, width);
    const float threeRows = list.getPanel()->getContentSize().height;

    // Going from three weapons to one takes away exactly two row heights. The widgets of rows 1
    // and 2 still exist and must be hidden, or the last unit's weapons would stay on show.
    bed.h.ui.getFullWeaponsView()->setEntity(static_cast<int32_t>(bed.makeUnit(0, { "short-a" })));
    EXPECT_FLOAT_EQ(list.getPanel()->getContentSize().height, threeRows - 2 * rowHeight);
    EXPECT_FALSE(rows[1].name->isVisible());
    EXPECT_FALSE(rows[2].icon->isVisible());
}

TEST(UnitWeaponsPanel, TheStatusIconSaysWhetherTheWeaponCanStillFire)
{
    testsupport::UnitPanelsBed bed;
    ASSERT_TRUE(bed.started);
    // An empty image means that no status icon is expected.
    struct Case {
        const char* weapon;
        int32_t carried;
        const char* image;
    };
    // With nothing carried, the first weapon gets the out-of-ammunition picture and the second the
    // low one. Two rounds clear the second's icon, and "ten-entries" has none even at zero, so the
    // count alone does not decide.
    for (const Case& c : { Case { "no-fire-without-ammo", 0, "core-ingame/out-of-ammo-no-padding.png" },
             Case { "needs-ammo", 0, "core-ingame/low-ammo-no-padding.png" }, Case { "needs-ammo", 2, "" },
             Case { "ten-entries", 0, "" } }) {
        SCOPED_TRACE(std::string(c.weapon) + " " + std::to_string(c.carried));
        const uint32_t unit = bed.makeUnit(0, { c.weapon });
        auto inventory = std::make_unique<components::InventoryComponent>();
        // Ammunition is keyed by the weapon's name. The count is set before the component is moved
        // to the entity manager, as the local pointer must not be used afterwards, and before
        // setEntity fills the rows.
        inventory->ammunition[c.weapon] = c.carried;
        bed.h.sim.entityManager.addComponent(std::move(inventory), unit);
        bed.h.ui.getFullWeaponsView()->setEntity(static_cast<int32_t>(unit));
        const engine::ui::ImageView* status = bed.h.ui.getUnitWeaponsPanel()->getRows()[0].status;
        EXPECT_EQ(status->isVisible(), *c.image != '\0');
        if (*c.image) {
            EXPECT_EQ(imageOf(status), c.image);
        }
        const engine::ui::ImageView* tableStatus = bed.h.ui.getFullWeaponsView()->getRows()[0]->statusIcon;
        EXPECT_EQ(tableStatus->isVisible(), *c.image != '\0') << "the table shows the same";
    }
}

TEST(UnitWeaponsPanel, LimitedInformationHidesAnEnemysAmmunition)
{
    testsupport::UnitPanelsBed bed;
    ASSERT_TRUE(bed.started);
    // The bed's own HUD is left aside here: the list and the table are built anew below with a
    // LimitedInformation that reads this mod's setting.
    testsupport::LoadedMod hiding(testsupport::modWith(R"({"hideEnemyAmmo": true})"));
    gamerules::LimitedInformation limited(
        bed.h.sim.entityManager, bed.h.sim.eventManager, bed.h.sim.playerManager, *hiding);
    limited.refresh();
    // The loop relies on this: side 0 is the viewer's own and side 1 the enemy.
    ASSERT_EQ(limited.getViewingSide(), 0u);
    engine::ui::Widget* root = bed.root();
    ASSERT_NE(root, nullptr);
    // The table takes the list by reference, so the list is declared first and is destroyed last.
    gameui::UnitWeaponsPanel list(
        *root, bed.h.sim.combatInfo, bed.h.sim.entityManager, "core-ingame", limited);
    gameui::FullWeaponsView table(
        *root, bed.h.sim.combatInfo, bed.h.sim.entityManager, list, "core-ingame", limited);
    // The test gives neither unit an inventory, and side 0 does show the icon. Its absence for
    // side 1 therefore comes from the hidden information and not from the ammunition.
    for (uint32_t side : { 0u, 1u }) {
        SCOPED_TRACE(side);
        table.setEntity(static_cast<int32_t>(bed.makeUnit(side, { "no-fire-without-ammo" })));
        EXPECT_EQ(list.getRows()[0].status->isVisible(), side == 0);
        EXPECT_EQ(table.getRows()[0]->statusIcon->isVisible(), side == 0);
    }
}
