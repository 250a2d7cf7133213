/*
 * Fills weapon cards of the HUD with made-up weapons and compares what their rows show with values
 * taken from the weapon's own data. A test starts a rig, builds a panel on a named card, wraps a
 * JSON weapon in a WeaponRef and shows it; shownRows then turns the rows into a map from statistic
 * to text. Ranged and close panels are built alike and differ by a flag that decides which rows
 * they get and which kind of weapon they accept. The rig owns the component that the references
 * point to, so it has to outlive them.
 */
#include "gameui/WeaponStatsPanel.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "logic/CombatInfo.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "support/SpacePanelsBed.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>

namespace weaponstatspaneltest
{

using staticmodel::StatType;
using testsupport::SpacePanelsBed;

// Keeps the session and one weapon component together. The component is attached to no entity; it
// is there for the links that ref() adds.
struct PanelRig {
    SpacePanelsBed bed;
    components::RangedWeaponComponent weapons;

    // The patch names a file that changes the fixture's setup, and an empty string leaves it as it
    // is.
    explicit PanelRig(const std::string& patch = "")
        : bed(patch)
    {
    }
    engine::ui::ImageView* card(const char* name) const
    {
        return t2d::utils::findOptionalControl<engine::ui::ImageView>(bed.root(), name);
    }
    // Builds a new panel on a card of the overlay. The tooltips are reached through unchecked
    // pointers, so the bed must have started.
    std::unique_ptr<gameui::WeaponStatsPanel> panel(const char* cardName, int index, bool close) const
    {
        auto* tooltips
            = bed.h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay")
                  ->tooltips.get();
        return std::make_unique<gameui::WeaponStatsPanel>(bed.h->sim.mod, card(cardName),
            bed.h->rig.artFrames, index, bed.h->sim.mod.blockCapitalUnitStats(), close, *tooltips);
    }
    // Adds a link for the weapon and refers to it by its index: the first call gives 0, the second
    // 1. As no pointer to the link is kept, a later call does not disturb an earlier reference.
    logic::WeaponRef ref(const staticmodel::RangedWeaponSpec* spec, float masm = 1.0f)
    {
        components::RangedWeaponLink link;
        link.weaponSpec = spec;
        link.masm = masm;
        weapons.links.push_back(link);
        return { 0xFFFFFFFFu, &weapons, static_cast<int32_t>(weapons.links.size() - 1), false };
    }
};

// What each row shows: its visible value text, or its icon's picture, or "bar <fraction>".
std::map<StatType, std::string> shownRows(const gameui::WeaponStatsPanel& panel)
{
    // Rows are keyed by statistic, so if two rows showed the same one the later would win.
    std::map<StatType, std::string> shown;
    for (const gameui::ValueBar& row : panel.getRows()) {
        // The bar is tested before the icon because a bar row has a visible icon too, and would
        // otherwise be reported by its picture. The fraction is the cut width over the full frame
        // and comes out with six decimals, as in "bar 0.500000".
        std::string text = "hidden";
        if (row.getBar() && row.getIcon()->isVisible())
            text = "bar "
                + std::to_string(row.getBar()->getTextureRect().size.width
                    / row.getBar()->getSpriteFrame()->getRect().size.width);
        else if (row.getIcon() && row.getIcon()->isVisible())
            text = row.getIcon()->getRenderer().getName();
        else if (row.getValueText() && row.getValueText()->isVisible())
            text = row.getValueText()->getString();
        shown[row.getStatType()] = text;
    }
    return shown;
}

TEST(WeaponStatsPanel, RangedRowsAsATable)
{
    PanelRig rig;
    ASSERT_TRUE(rig.bed.started);
    auto panel = rig.panel("weapon0", 0, false);
    // Fixes the number of rows a ranged panel takes from the fixture's list.
    ASSERT_EQ(panel->getRows().size(), 10u);
    // Gives neither an ammunition level nor an anti-aircraft value, so those rows must fall back
    // to the words "Unlimited" and "None".
    const auto* rail = rig.bed.weapon("rail",
        R"({"displayname": "Rail gun", "rateoffire": 2, "armourpiercing": 3, "rending": true, "blast": "Small",
            "indirectfire": "OverUnits",
            "attacks": [{"byrange": [6, 5, 4, 3], "byrangevsarmoured": [4, 3, 2, 1]}]})");
    panel->showRangedWeapon(rig.ref(rail));
    EXPECT_EQ(panel->getTitle()->getString(), "Rail gun");
    EXPECT_TRUE(panel->getRoot()->isVisible());
    std::map<StatType, std::string> shown = shownRows(*panel);
    // The card shows strengths at the shortest range. Asking the weapon for them keeps the test
    // from depending on how the range table is laid out.
    const int32_t rMin = rail->getMinRange();
    const float soft = rail->getDefaultAttack()->getEffectiveness(rMin, false);
    const float armoured = rail->getDefaultAttack()->getEffectiveness(rMin, true);
    EXPECT_EQ(shown[StatType::Ammo], "Unlimited");
    EXPECT_EQ(shown[StatType::AntiAircraftEffectiveness], "None");
    // AP 3 of the maximum 6, ROF 2 of 4: both half a bar.
    EXPECT_EQ(shown[StatType::APFirepower], "bar 0.500000");
    EXPECT_EQ(shown[StatType::RateOfFire], "bar 0.500000");
    EXPECT_EQ(shown[StatType::DirectIndirect], "core-ingame/icon-indirectfire.png");
    EXPECT_EQ(shown[StatType::Range], std::to_string(rMin) + " - " + std::to_string(rail->getMaxRange()));
    // The blast has a size in the data, but the row names just the trait, joined to the others by
    // a comma without a space.
    EXPECT_EQ(shown[StatType::Special], "Rending,Blast");
    // Strength is measured against a maximum of 10, so a soft strength of 6 would give "bar
    // 0.600000".
    EXPECT_EQ(shown[StatType::StrengthSoft], "bar " + std::to_string(soft / 10.0f));
    // The armoured strength rides on the alternate bar below.
    for (const gameui::ValueBar& row : panel->getRows())
        if (row.getStatType() == StatType::StrengthArmoured) {
            // Read from the row directly, since shownRows looks at the main bar and would miss the
            // alternate one.
            EXPECT_FLOAT_EQ(row.getAlternateBar()->getTextureRect().size.width,
                row.getAlternateBar()->getSpriteFrame()->getRect().size.width * armoured / 10.0f);
        }
    // A text row of the strength pair prints the scaled soft strength.
    EXPECT_EQ(shown[StatType::StrengthArmouredAndSoft], fmt::format("{:.3g}", soft / 10.0f * 5.0f));

    const auto* plain = rig.bed.weapon(
        "plain", R"({"displayname": "Plain", "maxammolevel": 12, "antiaircrafteffectiveness": 3,
            "attacks": [{"byrange": [2], "byrangevsarmoured": [1]}]})");
    // The same panel is used again, so whatever the rail gun left behind has to be overwritten:
    // without any trait the special row is hidden, and the indirect-fire picture goes back to
    // direct.
    panel->showRangedWeapon(rig.ref(plain));
    shown = shownRows(*panel);
    EXPECT_EQ(shown[StatType::Ammo], "12");
    EXPECT_EQ(shown[StatType::AntiAircraftEffectiveness], "3");
    EXPECT_EQ(shown[StatType::Special], "hidden");
    EXPECT_EQ(shown[StatType::DirectIndirect], "core-ingame/icon-directfire.png");
    // No spec, or a close panel, empties the card.
    panel->showRangedWeapon(logic::WeaponRef {});
    EXPECT_EQ(panel->getTitle()->getString(), "");
    EXPECT_EQ(shownRows(*panel)[StatType::Ammo], "hidden");
}

TEST(WeaponStatsPanel, RangesAndTheMovingRateOfFireAsText)
{
    // The patch turns the rate and strength rows from bars into text, which brings out the ranges
    // that a bar cannot show.
    PanelRig rig("spacepanels/stat-ranges.json");
    ASSERT_TRUE(rig.bed.started);
    auto panel = rig.panel("weapon0", 0, false);
    const auto* gun = rig.bed.weapon("gun",
        R"({"displayname": "Gun", "rateoffire": 3, "attacks": [{"byrange": [6.7, 5, 4.2], "byrangevsarmoured": [3, 2, 1.9]}]})");
    // The 0.5 is the link's masm, the factor for the second number of the rate of fire.
    panel->showRangedWeapon(rig.ref(gun, 0.5f));
    const std::map<StatType, std::string> shown = shownRows(*panel);
    const staticmodel::RangedWeaponAttack& attack = *gun->getDefaultAttack();
    // Strengths are cut to whole numbers and not rounded: 6.7 reads 6 and 1.9 reads 1. The moving
    // rate of fire below is rounded, so the two must not share a helper.
    const auto whole = [](float value) { return std::to_string(static_cast<int>(value)); };
    const int32_t rMin = gun->getMinRange(), rMax = gun->getMaxRange();
    // 0.5 x 3 = 1.5 rounds away from zero.
    EXPECT_EQ(shown.at(StatType::RateOfFire), "3 / 2");
    EXPECT_EQ(shown.at(StatType::StrengthSoft),
        whole(attack.getEffectiveness(rMin, false)) + " - " + whole(attack.getEffectiveness(rMax, false)));
    EXPECT_EQ(shown.at(StatType::StrengthArmoured),
        whole(attack.getEffectiveness(rMin, true)) + " - " + whole(attack.getEffectiveness(rMax, true)));
}

TEST(WeaponStatsPanel, TheClosePanelKeepsCloseRowsAndItsOverlayFollowsTheFlag)
{
    PanelRig rig;
    ASSERT_TRUE(rig.bed.started);
    // The last argument makes this a close panel, which takes just the rows marked for it.
    auto panel = rig.panel("weaponClose0", 0, true);
    // Only the three strength rows are marked "close" in the fixture's list.
    ASSERT_EQ(panel->getRows().size(), 3u);
    rapidjson::Document json;
    json.Parse(R"({"strength": "user"})");
    // The weapon's strength is that of its user, so the number has to come from the caller: the 6
    // given to showCloseWeapon.
    const staticmodel::CloseWeaponSpec fist(json, "fist", "", "Fist");
    ASSERT_NE(panel->getOutOfRangeOverlay(), nullptr);
    // Repeats true, then goes off and on again. An overlay that toggled on each call, or was never
    // hidden again, would fail one of these steps.
    for (const bool outOfRange : { true, true, false, true }) {
        panel->showCloseWeapon(&fist, 6, outOfRange);
        EXPECT_EQ(panel->getOutOfRangeOverlay()->isVisible(), outOfRange);
    }
    EXPECT_EQ(panel->getTitle()->getString(), "Fist");
    // The user's strength 6 of the maximum 10, on five segments.
    const std::map<StatType, std::string> shown = shownRows(*panel);
    // 6 of 10 gives 0.6. A user's strength makes no difference between soft and armoured targets,
    // so both rows agree.
    EXPECT_EQ(shown.at(StatType::StrengthSoft), "bar 0.600000");
    EXPECT_EQ(shown.at(StatType::StrengthArmoured), "bar 0.600000");
    // A ranged panel never shows a close weapon.
    auto ranged = rig.panel("weapon0", 0, false);
    // The call is ignored on a ranged panel, and the empty title shows that nothing was written to
    // the card.
    ranged->showCloseWeapon(&fist, 6, false);
    EXPECT_EQ(ranged->getTitle()->getString(), "");
}

} // namespace weaponstatspaneltest
