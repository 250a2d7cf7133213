/*
 * Checks how one weapon card lays out its tabs, picks the current one and chooses pictures for
 * chosen and destroyed weapons. Most tests use GroupRig, which passes show() weapon references
 * built by hand, so the card's state can be set without a unit. The card remembers its current tab
 * between calls of show(), and several steps depend on the call before them. The last test instead
 * gives a real unit its weapons, because it follows a mouse click through to the weapon chosen in
 * WeaponButtons.
 */
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "art/Frames.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/WeaponButtons.h"
#include "support/LogCapture.h"
#include "support/SpacePanelsBed.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace spaceweaponstatviewgrouptest
{

using testsupport::SpacePanelsBed;

const char* const kCardGun
    = R"({"displayname": "Gun", "attacks": [{"byrange": [4, 4], "byrangevsarmoured": [2, 2]}]})";

// Owns the weapons that the references point to. The references from refs() hold the address of
// the weapons member, so the rig has to outlive their use and must not be moved in between.
struct GroupRig {
    SpacePanelsBed bed;
    components::RangedWeaponComponent weapons;
    // Runs parallel to weapons.links: specs[i] is the spec of link i, so a test can name the
    // weapon of tab i by specs[i].
    std::vector<const staticmodel::RangedWeaponSpec*> specs;

    GroupRig()
    {
        for (const char* name : { "a", "b", "c" }) {
            specs.push_back(bed.weapon(name, kCardGun));
            components::RangedWeaponLink link;
            link.weaponSpec = specs.back();
            weapons.links.push_back(link);
        }
    }
    gameui::SpaceWeaponStatViewGroup& group(size_t index) const { return *bed.views()->getGroups()[index]; }
    // Refers to the first count weapons, at most the three links of the rig. The weapon at index
    // destroyed is marked as such; the default -1 matches no index and marks none.
    std::vector<logic::WeaponRef> refs(size_t count, int destroyed = -1)
    {
        std::vector<logic::WeaponRef> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(
                { 0xFFFFFFFFu, &weapons, static_cast<int32_t>(i), static_cast<int>(i) == destroyed });
        return out;
    }
    // Compares the tab's frame with the cached frame by address. A name unknown to the cache fails
    // the test by itself, so a misspelt picture cannot pass for a mismatch.
    bool iconIs(const gameui::SpaceWeaponStatViewGroup& card, size_t tab, const std::string& name) const
    {
        engine::SpriteFrame* frame
            = bed.h->rig.artFrames.getSpriteFrameCache().getSpriteFrameByName("core-ingame/" + name + ".png");
        EXPECT_NE(frame, nullptr) << name;
        return frame && card.getTabs()[tab].icon->getSpriteFrame() == frame;
    }
};

std::string normalOf(engine::ui::Button* button)
{
    return button->getRendererNormal().getName();
}

TEST(SpaceWeaponStatViewGroup, ThreeWeaponsShareTheCardsWidthAndTheChosenTabIsMarked)
{
    GroupRig rig;
    ASSERT_TRUE(rig.bed.started);
    gameui::SpaceWeaponStatViewGroup& card = rig.group(0);
    ASSERT_EQ(card.getTabs().size(), 3u);
    // The widths below rest on these two values: 200 less a margin of 10 on both sides leaves 180,
    // which makes three tabs of 60 at x 10, 70 and 130.
    ASSERT_FLOAT_EQ(card.getCard()->getContentSize().width, 200.0f);
    ASSERT_FLOAT_EQ(card.getTabs()[0].tab->getPosition().x, 10.0f);
    // The current tab comes from the spec: specs[1] is the second weapon, hence tab 1.
    card.show(rig.refs(3), true, true, rig.specs[1]);
    EXPECT_EQ(card.getCurrentTab(), 1);
    for (size_t k = 0; k < 3; ++k) {
        engine::ui::Button* tab = card.getTabs()[k].tab;
        EXPECT_TRUE(tab->isVisible());
        EXPECT_FLOAT_EQ(tab->getContentSize().width, 60.0f) << k;
        EXPECT_FLOAT_EQ(tab->getPosition().x, 10.0f + 60.0f * static_cast<float>(k)) << k;
        EXPECT_EQ(normalOf(tab), k == 1 ? "core-ingame/tab-3-selected.png" : "core-ingame/tab-3.png");
        EXPECT_TRUE(rig.iconIs(card, k, k == 1 ? "icon-primary-shot-selected" : "icon-primary-shot")) << k;
    }
    EXPECT_EQ(card.getCard()->getRenderer().getName(), "core-ingame/panel-weapon-selected.png");
    EXPECT_EQ(card.getPanel().getTitle()->getString(), "Gun");
    // Two weapons: two tabs of 90, the third hidden; the second card says "secondary".
    gameui::SpaceWeaponStatViewGroup& second = rig.group(1);
    second.show(rig.refs(2), false, false, nullptr);
    EXPECT_FLOAT_EQ(second.getTabs()[1].tab->getContentSize().width, 90.0f);
    EXPECT_FALSE(second.getTabs()[2].tab->isVisible());
    // The number in the picture's name follows the count of weapons shown, not the three tabs the
    // card owns. Without a spec the first tab is the current one here.
    EXPECT_EQ(normalOf(second.getTabs()[0].tab), "core-ingame/tab-2-selected.png");
    EXPECT_TRUE(rig.iconIs(second, 1, "icon-secondary"));
    EXPECT_EQ(second.getCard()->getRenderer().getName(), "core-ingame/panel-weapon.png");
}

TEST(SpaceWeaponStatViewGroup, AWeaponNotInTheGroupKeepsTheCurrentTabClamped)
{
    GroupRig rig;
    ASSERT_TRUE(rig.bed.started);
    gameui::SpaceWeaponStatViewGroup& card = rig.group(0);
    card.show(rig.refs(3), false, true, rig.specs[2]);
    EXPECT_EQ(card.getCurrentTab(), 2);
    // A null spec matches no weapon, so tab 2 stays from the call before.
    card.show(rig.refs(3), false, true, nullptr);
    EXPECT_EQ(card.getCurrentTab(), 2);
    EXPECT_EQ(normalOf(card.getTabs()[2].tab), "core-ingame/tab-3-selected.png");
    // Two weapons leave 1 as the last valid tab, so the remembered 2 drops to 1.
    card.show(rig.refs(2), false, true, nullptr);
    EXPECT_EQ(card.getCurrentTab(), 1);
    // Outside the weapons nothing changes.
    for (int index : { 2, 5, -1 }) {
        card.selectTab(index);
        EXPECT_EQ(card.getCurrentTab(), 1) << index;
    }
    card.show({}, false, true, nullptr);
    EXPECT_FALSE(card.hasWeapons());
    EXPECT_FALSE(card.getTabs()[0].tab->isVisible());
    EXPECT_EQ(card.getCard()->getRenderer().getName(), "core-ingame/panel-weapon-off.png");
}

TEST(SpaceWeaponStatViewGroup, ADestroyedWeaponShowsItsIconUntilTheCardIsDeselected)
{
    GroupRig rig;
    ASSERT_TRUE(rig.bed.started);
    gameui::SpaceStatViews& views = *rig.bed.views();
    gameui::SpaceWeaponStatViewGroup& card = rig.group(0);
    // Weapon 0 is both destroyed and current, so its tab needs the picture that combines the two
    // states.
    card.show(rig.refs(2, 0), false, true, rig.specs[0]);
    EXPECT_TRUE(rig.iconIs(card, 0, "icon-destroyed-selected"));
    EXPECT_TRUE(rig.iconIs(card, 1, "icon-primary"));
    EXPECT_TRUE(card.getDestroyedOverlay()->isVisible());
    // The overlay belongs to the current weapon, not to the card: it goes when tab 1 with its
    // intact weapon is chosen, while tab 0 keeps its destroyed icon.
    views.selectWeaponTab(0, 1);
    EXPECT_EQ(card.getCurrentTab(), 1);
    EXPECT_TRUE(rig.iconIs(card, 0, "icon-destroyed"));
    EXPECT_TRUE(rig.iconIs(card, 1, "icon-primary-selected"));
    EXPECT_FALSE(card.getDestroyedOverlay()->isVisible());
    // Deselecting sets both icons back to the plain one, even that of the destroyed weapon.
    card.deselect();
    EXPECT_TRUE(rig.iconIs(card, 0, "icon-primary"));
    EXPECT_TRUE(rig.iconIs(card, 1, "icon-primary"));
    EXPECT_EQ(card.getCard()->getRenderer().getName(), "core-ingame/panel-weapon.png");
}

TEST(SpaceWeaponStatViewGroup, AClickOnATabChoosesItsWeaponForTheHub)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    const auto* a = bed.weapon("a", kCardGun);
    const auto* b = bed.weapon("b", kCardGun);
    // Both weapons go into group 0, so they share the first card and b sits behind its second tab.
    bed.setWeapons(17, { a, b }, { 0, 0 });
    bed.select(17);
    gameui::SpaceWeaponStatViewGroup& card = *bed.views()->getGroups()[0];
    engine::ui::Button* tab = card.getTabs()[1].tab;
    bed.h->rig.click(testsupport::WindowRig::centreOf(*tab));
    bed.h->rig.frame();
    EXPECT_EQ(card.getCurrentTab(), 1);
    gameui::WeaponButtons& buttons = *bed.ui().getWeaponButtons();
    // The click has to reach further than the card: the weapon chosen for unit 17 must be b as
    // well.
    EXPECT_EQ(buttons.getSelected(), buttons.findWeapon(17, b));
}

} // namespace spaceweaponstatviewgrouptest
