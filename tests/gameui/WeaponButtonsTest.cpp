// The weapon row on crossroads with the shipped HUD: which weapons a unit lists and in what
// order, the chosen one and how it is clamped, kept and reset, the info panel of a unit with
// one weapon, the melee tooltip of the action-point sample, a missing picture and a click.
#include "gameui/WeaponButtons.h"

#include "app/SessionTestSupport.h"
#include "art/Frames.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/InGameUI.h"
#include "menuui/TooltipCollection.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/LogCapture.h"
#include "support/ModernMod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

// Crossroads' units: rifle squads (rifle and bayonet), the medium tank (its turret's gun) and an
// enemy tank.
constexpr uint32_t kRowSquad = 10;
// A second squad of the local player, used to see that a choice made for one unit does not pass to
// another.
constexpr uint32_t kRowOtherSquad = 11;
constexpr uint32_t kRowTank = 14;
// Belongs to another side than local player 0, so the row must list nothing for it.
constexpr uint32_t kRowEnemyTank = 23;

// Starts a whole session for each test and leaves it in the playing stage with the weapon row
// found. The helpers read the widgets and not the row's own state, so a test can compare what was
// chosen with what is on screen.
class WeaponButtonsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.emplace(testsupport::binaryDir().string() + "/",
            std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
        // Makes side 0 the local player: the squads and the tank of that side get their weapons
        // listed, the enemy tank does not.
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        // The stage is reached by running updates. Ten is a cap that keeps a stuck start from
        // looping for ever, and the assertion after the loop then reports it.
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_NE(row(), nullptr);
        // The tests index slots 0 to 3 and compare lists of four flags, so another number of
        // buttons in the layout would upset them all.
        ASSERT_EQ(row()->getButtons().size(), 4u);
    }
    gameui::WeaponButtons* row() { return h->ui.getWeaponButtons(); }
    // Null when the map overlay has no controller, unlike tooltips() below, which takes it for
    // granted.
    engine::Node* hud()
    {
        auto* overlay = h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay ? overlay->getRootNode() : nullptr;
    }
    menuui::TooltipCollection& tooltips()
    {
        return *h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay")->tooltips;
    }
    // A slot's index is also the index of the weapon it shows. at() throws for a slot that does
    // not exist.
    engine::ui::Button& button(size_t index) { return *row()->getButtons().at(index); }
    // The name of the normal picture is enough to tell the choice, because the chosen weapon's
    // picture ends in "-selected".
    std::string picture(size_t index) { return button(index).getRendererNormal().getName(); }
    // A missing label and a hidden one both give "<hidden>", which cannot be mistaken for a label
    // that is visible but empty.
    std::string info()
    {
        auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(hud(), "weaponInfoLabel");
        return label && label->isVisible() ? label->getString() : "<hidden>";
    }
    // One flag per button in slot order, hidden buttons included, so the result has the same
    // length whatever the unit carries.
    std::vector<bool> shown()
    {
        std::vector<bool> visible;
        for (engine::ui::Button* b : row()->getButtons())
            visible.push_back(b->isVisible());
        return visible;
    }
    // The squad gets the tank's gun and the howitzer besides its rifle: four weapons, the
    // bayonet last.
    void arm(uint32_t unit)
    {
        // The links go straight into the unit's component. The row does not learn of them by
        // itself, so the tests call setEntity after arm().
        auto* own = h->sim.entityManager.get<components::RangedWeaponComponent>(unit);
        for (const char* name : { "tank-gun", "howitzer" }) {
            components::RangedWeaponLink link;
            link.weaponSpec = h->sim.weaponSpecs.getRangedWeaponSpec(name);
            own->links.push_back(link);
        }
    }

    // Optional because the harness is built in SetUp, where a failed start can be asserted, and
    // not when the fixture is constructed.
    std::optional<sessiontest::SessionHarness> h;
};

} // namespace

// Follows one unit through selection in the UI, the buttons, the label and the getters, first with
// the rifle chosen and then with the bayonet.
TEST_F(WeaponButtonsTest, ASquadListsItsRifleThenItsBayonetWithTheFirstChosen)
{
    h->ui.selectEntity(kRowSquad, false, false);
    ASSERT_EQ(row()->getEntity(), static_cast<int32_t>(kRowSquad));
    ASSERT_EQ(row()->getWeaponCount(), 2u);
    // Two weapons fill the first two slots; the other buttons stay in the layout, hidden.
    EXPECT_EQ(shown(), (std::vector<bool> { true, true, false, false }));
    EXPECT_TRUE(row()->getNextButton()->isVisible());
    EXPECT_EQ(picture(0), "core-ingame/weapon-button-rifle-selected.png");
    EXPECT_EQ(picture(1), "core-ingame/weapon-button-bayonet.png");
    EXPECT_EQ(info(), "Rifles");
    ASSERT_NE(row()->getSelectedRangedWeapon(), nullptr);
    EXPECT_EQ(row()->getSelectedRangedWeapon()->getName(), "rifle");
    EXPECT_EQ(row()->getSelectedCloseWeapon(), nullptr);
    // The component returned is the one holding the chosen ranged weapon's link, here the squad's
    // own.
    EXPECT_EQ(row()->getSelectedWeaponComponent(),
        h->sim.entityManager.get<components::RangedWeaponComponent>(kRowSquad));
    // Both searches answer with an index into the row's list, or -1 when there is none. Ranged
    // weapons come first, so the bayonet has index 1.
    EXPECT_EQ(row()->findRangedWeapon(), 0);
    EXPECT_EQ(row()->findCloseWeapon(), 1);
    EXPECT_EQ(row()->findWeapon(kRowSquad, row()->getSelectedRangedWeapon()), 0);
    // The same weapon asked for under another unit is not found: the row answers for the unit it
    // is showing.
    EXPECT_EQ(row()->findWeapon(kRowOtherSquad, row()->getSelectedRangedWeapon()), -1);

    // The ranged and the close getter exclude each other. Choosing the bayonet must clear the
    // rifle, the picture of slot 0 and the label in one go.
    row()->selectWeapon(1);
    EXPECT_EQ(picture(0), "core-ingame/weapon-button-rifle.png");
    EXPECT_EQ(picture(1), "core-ingame/weapon-button-bayonet-selected.png");
    EXPECT_EQ(info(), "Bayonets");
    EXPECT_EQ(row()->getSelectedRangedWeapon(), nullptr);
    ASSERT_NE(row()->getSelectedCloseWeapon(), nullptr);
    EXPECT_EQ(row()->getSelectedCloseWeapon()->getName(), "bayonet");
    EXPECT_EQ(row()->getSelectedWeaponComponent(), nullptr) << "the close weapon has no owner";
}

TEST_F(WeaponButtonsTest, OneWeaponShowsItsNameAndOtherSidesOrNoUnitShowNothing)
{
    struct Case {
        const char* what;
        int32_t entity;
        size_t weapons;
        const char* info;
    };
    // The expected count separates the cases: with one weapon the label carries its name, with
    // none the label goes too.
    for (const Case& c : {
             Case { "the tank's gun in its turret", kRowTank, 1, "75 mm gun" },
             Case { "an enemy tank", kRowEnemyTank, 0, "<hidden>" },
             Case { "no unit", -1, 0, "<hidden>" },
         }) {
        // The row is filled with the squad's two weapons first. Without this step a case could
        // pass because the row had been empty all along, and leftovers would go unseen.
        row()->setEntity(kRowSquad);
        row()->setEntity(c.entity);
        EXPECT_EQ(row()->getWeaponCount(), c.weapons) << c.what;
        // Even the tank's single gun gets no button, since there is nothing to choose between; the
        // next button goes for the same reason.
        EXPECT_EQ(shown(), (std::vector<bool> { false, false, false, false })) << c.what;
        EXPECT_FALSE(row()->getNextButton()->isVisible()) << c.what;
        EXPECT_EQ(info(), c.info) << c.what;
        // An empty row must hand out no pointers from the squad shown before: the getters give
        // null, the group 0 and the searches -1.
        if (c.weapons == 0) {
            EXPECT_EQ(row()->getSelectedRangedWeapon(), nullptr) << c.what;
            EXPECT_EQ(row()->getSelectedCloseWeapon(), nullptr) << c.what;
            EXPECT_EQ(row()->getSelectedWeaponComponent(), nullptr) << c.what;
            EXPECT_EQ(row()->getSelectedWeaponGroup(), 0) << c.what;
            EXPECT_EQ(row()->findRangedWeapon(), -1) << c.what;
            EXPECT_EQ(row()->findCloseWeapon(), -1) << c.what;
        }
    }
    // The tank's gun belongs to its turret, an attached child.
    row()->setEntity(kRowTank);
    ASSERT_NE(row()->getSelectedWeaponComponent(), nullptr);
    // The owner found is not the tank's own component, so code that acts on the chosen weapon has
    // to use this getter and not look the component up on the selected unit.
    EXPECT_NE(row()->getSelectedWeaponComponent(),
        h->sim.entityManager.get<components::RangedWeaponComponent>(kRowTank));
}

TEST_F(WeaponButtonsTest, TheChoiceIsClampedStopsAtTheLastAndIsKeptForTheSameUnitOnly)
{
    // Gives the order rifle 0, tank gun 1, howitzer 2, bayonet 3, on which the indices below
    // depend.
    arm(kRowSquad);
    row()->setEntity(kRowSquad);
    ASSERT_EQ(row()->getWeaponCount(), 4u);
    EXPECT_EQ(row()->findCloseWeapon(), 3) << "the bayonet comes after the ranged weapons";
    struct Case {
        int32_t asked;
        int32_t chosen;
    };
    // With four weapons the valid range is 0 to 3: -5 is raised to 0, while 99 and 4, one past the
    // end, are lowered to 3.
    for (const Case& c : { Case { -5, 0 }, Case { 99, 3 }, Case { 2, 2 }, Case { 4, 3 } }) {
        row()->selectWeapon(c.asked);
        EXPECT_EQ(row()->getSelected(), c.chosen) << c.asked;
    }
    row()->selectWeapon(2);
    // Runs the command as script text, which also checks that the row's function is registered
    // under this name. From 2 it moves to 3; the second run must stay there and not wrap round to
    // 0.
    ASSERT_TRUE(h->sim.commandManager.run("selectNextWeapon();"));
    EXPECT_EQ(row()->getSelected(), 3);
    ASSERT_TRUE(h->sim.commandManager.run("selectNextWeapon();"));
    EXPECT_EQ(row()->getSelected(), 3) << "stops at the last";
    EXPECT_EQ(picture(3), "core-ingame/weapon-button-bayonet-selected.png");

    // Setting the same unit again refreshes the row and must not lose the player's choice. A
    // different unit resets it, as index 3 would mean nothing for a squad with two weapons.
    row()->setEntity(kRowSquad);
    EXPECT_EQ(row()->getSelected(), 3) << "the same unit keeps its choice";
    row()->setEntity(kRowOtherSquad);
    EXPECT_EQ(row()->getSelected(), 0) << "another unit starts at the first";
    // Without a unit the commands change nothing.
    row()->setEntity(-1);
    // There is no valid index in an empty row, so asking for 2 or for the next one has to leave
    // the choice at 0.
    row()->selectWeapon(2);
    row()->selectNextWeapon();
    EXPECT_EQ(row()->getEntity(), -1);
    EXPECT_EQ(row()->getSelected(), 0);
}

TEST_F(WeaponButtonsTest, AWeaponThatCanReachATargetIsChosenOverOneThatCannot)
{
    arm(kRowSquad);
    row()->setEntity(kRowSquad);
    // The names are those of the weapons that can reach something. The rifle at 0 is chosen but
    // not named, so the choice moves to the howitzer at 2.
    row()->selectWeaponWithTarget({ "howitzer" });
    EXPECT_EQ(row()->getSelected(), 2);
    // The rifle comes earlier in the row and is named as well, yet the choice does not jump back
    // to it.
    row()->selectWeaponWithTarget({ "rifle", "howitzer" });
    EXPECT_EQ(row()->getSelected(), 2) << "the chosen one can reach: kept";
    // When no listed weapon matches, the choice stays where it is and is not reset.
    row()->selectWeaponWithTarget({ "nothing" });
    EXPECT_EQ(row()->getSelected(), 2);
    // The bayonet is chosen by hand and is not among the names. A ranged weapon with a target must
    // not take its place.
    row()->selectWeapon(3);
    row()->selectWeaponWithTarget({ "rifle" });
    EXPECT_EQ(row()->getSelected(), 3) << "the close weapon stays";
}

TEST_F(WeaponButtonsTest, TheMeleeCostGoesOnTheCloseWeaponsButtonWherever)
{
    // Two weapons: the bayonet on the second button.
    row()->setEntity(kRowSquad);
    EXPECT_EQ(tooltips().getTooltip(&button(1)), "Melee (2AP)");
    // The layout's own text is read from the first button and kept, to be compared later with the
    // second button's.
    const std::string plain = tooltips().getTooltip(&button(0));
    EXPECT_NE(plain.find("weapon"), std::string::npos) << plain;
    // Four weapons: the second is a gun now and keeps the layout's text.
    arm(kRowSquad);
    // Slot 1 carried the melee text a moment ago. Refreshing the row has to put the layout's text
    // back there as well as write the cost on slot 3.
    row()->setEntity(kRowSquad);
    EXPECT_EQ(tooltips().getTooltip(&button(1)), plain);
    EXPECT_EQ(tooltips().getTooltip(&button(3)), "Melee (2AP)");
}

TEST_F(WeaponButtonsTest, AMovedUnitKeepsItsMeleeInTheSampleAndAMissingPictureIsNamed)
{
    // The sample shows every weapon of a unit that has moved ("showAllWeaponsInGroup").
    h->sim.entityManager.get<components::MobilityComponent>(kRowSquad)->movedThisTurn
        = components::MovedThisTurn::Normal;
    // The move is recorded before the unit is set, because the row's list is built here. Both
    // weapons must still be counted, the rifle as well as the bayonet.
    row()->setEntity(kRowSquad);
    ASSERT_TRUE(h->sim.mod.showAllWeaponsInGroup());
    EXPECT_EQ(row()->getWeaponCount(), 2u);

    // The bomb has no button picture: the button is shown plain and the fault named.
    auto* own = h->sim.entityManager.get<components::RangedWeaponComponent>(kRowSquad);
    components::RangedWeaponLink bomb;
    bomb.weaponSpec = h->sim.weaponSpecs.getRangedWeaponSpec("air-bomb");
    ASSERT_NE(bomb.weaponSpec, nullptr);
    // The bomb is appended to the ranged links, so it lands between the rifle and the bayonet:
    // indices 0, 1 and 2.
    own->links.push_back(bomb);
    // Capturing starts before the row is refilled, as the message is written while the buttons are
    // being dressed.
    testsupport::LogCapture log;
    // Going by way of the other squad makes the row start afresh with the first weapon, which is
    // why the label reads "Rifles" at the end.
    row()->setEntity(kRowOtherSquad);
    row()->setEntity(kRowSquad);
    ASSERT_EQ(row()->getWeaponCount(), 3u);
    // The bomb's picture name is empty, so the path is just the prefix and the ending: "weapon-"
    // followed by ".png". The message names the weapon as well, since that path alone would not
    // tell which one is meant.
    EXPECT_TRUE(log.contains("Missing weapon button image: 'core-ingame/weapon-.png' (weapon 'air-bomb')"));
    EXPECT_TRUE(button(1).isVisible()) << "shown plain";
    EXPECT_EQ(picture(2), "core-ingame/weapon-button-bayonet.png") << "the others are dressed";
    EXPECT_EQ(info(), "Rifles");
}

TEST_F(WeaponButtonsTest, AFiredWeaponGetsNoOverlayInThisEra)
{
    row()->setEntity(kRowSquad);
    // The flag is set on the link itself, and the unit is set again so that the button is dressed
    // with the flag in place.
    h->sim.entityManager.get<components::RangedWeaponComponent>(kRowSquad)->links.at(0).fired = true;
    row()->setEntity(kRowSquad);
    // The overlay must not exist at all here, which is stricter than being hidden.
    EXPECT_EQ(button(0).getChildByName(gameui::WeaponButtons::kOverlayName), nullptr);
}

TEST_F(WeaponButtonsTest, TheSecondButtonsScriptSelectsTheUnitAgainWithThatWeapon)
{
    h->ui.selectEntity(kRowSquad, false, false);
    ASSERT_TRUE(button(1).isVisible());
    // What a click on "weaponButton1" runs (the click itself is pushed in the window tests).
    ASSERT_TRUE(h->sim.commandManager.run("selectWeapon(1);"));
    EXPECT_EQ(row()->getSelected(), 1);
    // The script selects the unit again on its way, so this makes sure that the selection still
    // stands and that the new choice survived it.
    EXPECT_EQ(h->ui.getViewingPlayer()->getSelected(), static_cast<int32_t>(kRowSquad));
    EXPECT_EQ(picture(1), "core-ingame/weapon-button-bayonet-selected.png");
    EXPECT_EQ(info(), "Bayonets");
}

// Builds the row by hand on a bare root, without a session or the shipped HUD, and calls
// setupButton directly to follow the overlay through fired, not fired and fired again.
TEST(WeaponButtonsModern, AFiredWeaponIsMarkedWithAnOverlayMadeOncePerButton)
{
    testsupport::ModernBattlefield field;
    ASSERT_EQ(field.graph.mod.getEra(), staticmodel::Era::Modern);
    // The sample art's HUD sheet, on buttons of a bare root.
    engine::FileUtils files { testsupport::binaryDir().string() };
    files.setSearchPaths({ "art/sd/", "art/" });
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    engine::FontCache fonts { files };
    engine::ui::WidgetResources widgets { files, textures, spriteFrames, fonts };
    // The sheet has to be loaded before a button asks for a picture from it.
    ASSERT_TRUE(spriteFrames.addSpriteFramesWithFile("core-ingame/core-ingame.plist"));
    art::Frames frames { spriteFrames, 1.0f, 1.0f };
    engine::RefPtr<engine::Node> root = engine::Node::create();
    // The row finds its buttons by these names, so two names give two slots. The root holds on to
    // the children after the local pointer is gone.
    for (const char* name : { "weaponButton0", "weaponButton1" }) {
        engine::RefPtr<engine::ui::Button> made = engine::ui::Button::create(widgets);
        made->setName(name);
        root->addChild(made.get());
    }
    // The tooltips and the frames are handed to the row, and are therefore declared before it.
    menuui::TooltipCollection tips(root.get());
    gameui::WeaponButtons row(field.graph.mod, field.entities, *root, field.graph.combatInfo, frames, tips,
        field.graph.commandManager);
    ASSERT_EQ(row.getButtons().size(), 2u);
    const staticmodel::RangedWeaponSpec* rifle = field.weapon("rifle");
    ASSERT_NE(rifle, nullptr);
    engine::ui::Button& first = *row.getButtons()[0];
    // Counts the children that bear the overlay's name, each comparison adding 0 or 1. A search by
    // name would stop at the first and miss a duplicate.
    const auto overlays = [&first] {
        int count = 0;
        for (const auto& child : first.getChildren())
            count += child->getName() == gameui::WeaponButtons::kOverlayName;
        return count;
    };

    // The fifth argument is the fired flag, the one that changes between the calls on this button.
    row.setupButton(0, "button-rifle", rifle, nullptr, true, "Rifle", false);
    ASSERT_EQ(overlays(), 1);
    // The node is remembered so that the later calls can be checked to hide and show this same one
    // and not a replacement.
    engine::Node* overlay = first.getChildByName(gameui::WeaponButtons::kOverlayName);
    EXPECT_TRUE(overlay->isVisible());
    row.setupButton(0, "button-rifle", rifle, nullptr, false, "Rifle", false);
    EXPECT_FALSE(overlay->isVisible()) << "not fired: hidden";
    row.setupButton(0, "button-rifle", rifle, nullptr, true, "Rifle", false);
    EXPECT_EQ(overlays(), 1) << "made once, shown again";
    EXPECT_EQ(first.getChildByName(gameui::WeaponButtons::kOverlayName), overlay);
    EXPECT_TRUE(overlay->isVisible());
    // The second button has fired nothing: no overlay made.
    row.setupButton(1, "button-rifle", rifle, nullptr, false, "Rifle", true);
    // Dressing a button whose weapon has not fired must leave no hidden overlay behind: the node
    // is made on first need.
    EXPECT_EQ(row.getButtons()[1]->getChildByName(gameui::WeaponButtons::kOverlayName), nullptr);
}
