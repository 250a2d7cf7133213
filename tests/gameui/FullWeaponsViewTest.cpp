// The weapon table on crossroads with the shipped HUD and the weapons of
// tests/fixtures/unitpanels/weapons.json: range columns by armoured entries, indirect twins
// folded or kept, the best weapon first, short rows packed in pairs, rows that keep nothing
// of the unit shown before, and the table closing when another unit is selected.
#include "gameui/FullWeaponsView.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gameui/UnitWeaponsPanel.h"
#include "scripting/CommandManager.h"
#include "support/UnitPanelsBed.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class FullWeaponsViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.started);
        ASSERT_NE(bed.h.ui.getFullWeaponsView(), nullptr);
        ASSERT_TRUE(view().isUsable());
        ASSERT_TRUE(compact().isUsable());
    }
    gameui::FullWeaponsView& view() { return *bed.h.ui.getFullWeaponsView(); }
    gameui::UnitWeaponsPanel& compact() { return *bed.h.ui.getUnitWeaponsPanel(); }
    const gameui::FullWeaponRow& row(size_t k) { return *view().getRows().at(k); }

    // The visible range (or strength) texts of a row, left to right.
    static std::vector<std::string> shown(const std::vector<engine::ui::Text*>& texts)
    {
        std::vector<std::string> out;
        for (const engine::ui::Text* text : texts)
            if (text->isVisible())
                out.push_back(text->getString());
        return out;
    }
    // The names the compact list shows, top to bottom.
    std::vector<std::string> compactNames()
    {
        std::vector<std::string> out;
        for (const auto& entry : compact().getRows())
            if (entry.name->isVisible())
                out.push_back(entry.name->getString());
        return out;
    }

    testsupport::UnitPanelsBed bed;
};

} // namespace

TEST_F(FullWeaponsViewTest, ColumnsFollowTheArmouredEntriesFromTheNearestEffectiveRange)
{
    struct Case {
        const char* weapon;
        std::vector<std::string> ranges;
        std::vector<std::string> strengths;
    };
    for (const Case& c : {
             // Step 3 from range 1: 9 would be a fourth step, only the last range follows.
             Case { "ten-entries", { "1", "3", "6", "10" }, { "0.9", "0.7", "0.4", "0.125" } },
             // Step 1 from range 2: range 1 is a multiple of the step too.
             Case { "three-entries-from-two", { "1", "2", "3" }, { "0", "0.4", "0.3" } },
             // More than ten entries: step 4.
             Case { "twelve-entries", { "1", "4", "8", "12" }, { "0.9", "0.9", "0.9", "0.9" } },
         }) {
        SCOPED_TRACE(c.weapon);
        view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { c.weapon })));
        ASSERT_EQ(view().getUsedRowCount(), 1u);
        EXPECT_EQ(shown(row(0).rangeTexts), c.ranges);
        EXPECT_EQ(shown(row(0).strengthTexts), c.strengths);
        EXPECT_EQ(row(0).columnCount, static_cast<int32_t>(c.ranges.size()));
        EXPECT_FALSE(row(0).secondArmourPiercingValue->isVisible()) << "no twin";
        EXPECT_FALSE(view().getTable()->isVisible()) << "only the disclosure triangle opens it";
    }
    // The columns stand one range text's width apart.
    const float step = row(0).rangeTexts[0]->getContentSize().width;
    EXPECT_FLOAT_EQ(row(0).rangeTexts[3]->getPositionX() - row(0).rangeTexts[0]->getPositionX(), 3 * step);
}

TEST_F(FullWeaponsViewTest, AFlatIndirectTwinFoldsIntoItsDirectRowAndAVaryingOneKeepsItsOwn)
{
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "gun-direct", "gun-indirect" })));
    ASSERT_EQ(view().getUsedRowCount(), 1u);
    EXPECT_EQ(row(0).weaponName->getString(), "Gun");
    EXPECT_EQ(shown(row(0).rangeTexts), (std::vector<std::string> { "1", "3", "6", "10", "", "", "4-20" }));
    EXPECT_EQ(row(0).strengthTexts[6]->getString(), "0.2");
    EXPECT_TRUE(row(0).secondArmourPiercingValue->isVisible());
    EXPECT_EQ(row(0).secondArmourPiercingValue->getString(), "2");
    EXPECT_EQ(row(0).armourPiercingValue->getString(), "6");
    // The twin's headers stand beside its column.
    const float d = row(0).rangeTexts[6]->getPositionX() - row(0).rangeTexts[0]->getPositionX();
    EXPECT_TRUE(row(0).secondRangeIcon->isVisible());
    EXPECT_FLOAT_EQ(row(0).secondRangeIcon->getPositionX(), row(0).rangeIcon->getPositionX() + d);
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Gun" }));

    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "mortar-direct", "mortar-indirect" })));
    ASSERT_EQ(view().getUsedRowCount(), 2u);
    EXPECT_FALSE(row(0).secondRangeIcon->isVisible()) << "the last unit's twin headers went";
    // The indirect mortar reaches further and hits armour harder: the best, so first.
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Mortar (indirect)", "Mortar" }));
}

TEST_F(FullWeaponsViewTest, TheBestWeaponComesFirstAndShortRowsShareALine)
{
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "short-a", "ten-entries" })));
    ASSERT_EQ(view().getUsedRowCount(), 2u);
    EXPECT_EQ(row(0).weaponName->getString(), "Ten entries");
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Ten entries", "Pistol" }));

    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "ten-entries", "short-a", "short-b" })));
    ASSERT_EQ(view().getUsedRowCount(), 3u);
    const float rowHeight = row(2).frame->getContentSize().height;
    // Two rows of two columns: the first of them moves onto the second's line, beside it.
    EXPECT_FLOAT_EQ(view().getTable()->getContentSize().height, 2 * rowHeight);
    EXPECT_FLOAT_EQ(row(1).frame->getPositionY(), row(2).frame->getPositionY());
    EXPECT_FLOAT_EQ(row(1).frame->getPositionX(), row(2).frame->getPositionX() + row(2).width)
        << "after the width of the row it joins, not its own";
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Ten entries", "Grenades", "Pistol" }));

    // The next rebuild undoes the packing first.
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "ten-entries", "short-a" })));
    EXPECT_FLOAT_EQ(row(1).frame->getPositionX(), 0.0f);
    EXPECT_FLOAT_EQ(view().getTable()->getContentSize().height, 2 * rowHeight);
}

TEST_F(FullWeaponsViewTest, CloseAndAttacklessRowsKeepNothingOfTheUnitBefore)
{
    const auto twin = static_cast<int32_t>(bed.makeUnit(0, { "gun-direct", "gun-indirect", "needs-ammo" }));
    view().setEntity(twin);
    ASSERT_TRUE(row(0).secondArmourPiercingValue->isVisible());
    ASSERT_TRUE(row(1).statusIcon->isVisible()) << "no ammunition carried";

    // Only the bayonet: its row shows its name and nothing of a ranged weapon.
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, {}, bed.bayonet.get())));
    ASSERT_EQ(view().getUsedRowCount(), 1u);
    EXPECT_EQ(row(0).weaponIndex, -1);
    EXPECT_EQ(row(0).weaponName->getString(), "Bayonets");
    EXPECT_FALSE(row(0).statusIcon->isVisible());
    EXPECT_FALSE(row(0).secondArmourPiercingValue->isVisible());
    EXPECT_TRUE(shown(row(0).rangeTexts).empty());
    EXPECT_FALSE(row(1).weaponName->isVisible()) << "rows past the used ones are hidden";
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Bayonets" }));

    // A weapon without a usable attack: no columns, no soft strength left from before.
    view().setEntity(twin);
    for (const char* weapon : { "empty-attack", "no-attacks" }) {
        SCOPED_TRACE(weapon);
        view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { weapon })));
        ASSERT_EQ(view().getUsedRowCount(), 1u);
        EXPECT_TRUE(shown(row(0).rangeTexts).empty());
        // An attack with empty tables still has a strength against soft targets: none.
        EXPECT_EQ(row(0).strengthVsSoftValue->isVisible(), std::string(weapon) == "empty-attack");
        EXPECT_FALSE(row(0).secondArmourPiercingValue->isVisible());
        EXPECT_TRUE(row(0).frame->isVisible());
    }
}

TEST_F(FullWeaponsViewTest, TheDefaultMeleeAloneLeavesBothListsEmpty)
{
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, { "ten-entries" })));
    ASSERT_TRUE(compact().getPanel()->isVisible());
    view().setEntity(static_cast<int32_t>(bed.makeUnit(0, {}, bed.meleeDefault.get())));
    EXPECT_EQ(view().getUsedRowCount(), 0u);
    EXPECT_FALSE(compact().getPanel()->isVisible());
    EXPECT_FALSE(row(0).weaponName->isVisible());
}

TEST_F(FullWeaponsViewTest, SelectingAnotherUnitClosesTheTable)
{
    const auto first = static_cast<int32_t>(bed.makeUnit(0, { "ten-entries" }));
    const auto second = static_cast<int32_t>(bed.makeUnit(0, { "short-a" }));
    bed.h.ui.selectEntity(first, false, false);
    ASSERT_TRUE(bed.h.sim.commandManager.run("showFullWeaponsView();"));
    EXPECT_TRUE(view().getTable()->isVisible());
    EXPECT_FALSE(compact().getPanel()->isVisible());
    bed.h.ui.selectEntity(second, false, false);
    EXPECT_FALSE(view().getTable()->isVisible());
    EXPECT_TRUE(compact().getPanel()->isVisible());
    EXPECT_EQ(compactNames(), (std::vector<std::string> { "Pistol" }));
    ASSERT_TRUE(bed.h.sim.commandManager.run("showFullWeaponsView();"));
    ASSERT_TRUE(bed.h.sim.commandManager.run("hideFullWeaponsView();"));
    EXPECT_FALSE(view().getTable()->isVisible());
    EXPECT_TRUE(compact().getPanel()->isVisible());
    // A cleared selection hides both.
    bed.h.ui.refreshPanels(gameui::InGameUI::kNone);
    EXPECT_FALSE(view().getTable()->isVisible());
    EXPECT_FALSE(compact().getPanel()->isVisible());
}
