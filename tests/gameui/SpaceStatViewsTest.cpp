/*
 * Checks what the unit panel, the weapon cards and the melee card show for a unit, and how the
 * weapon commands choose a weapon. Each test starts its own SpacePanelsBed, asserts that it
 * started, changes components of its units where the case needs it, and then fills the views with
 * bed.select() or a direct show(). Component changes come before that step, since the expectations
 * read the controls it filled. Results are read back through unitRow(), valueOf() and imageOf(),
 * or from WeaponButtons, which holds the chosen weapon that the commands change. Tests of messages
 * also read a LogCapture, whose place in the test decides which messages it sees.
 */
#include "gameui/SpaceStatViews.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "gameui/WeaponButtons.h"
#include "gameui/WeaponStatsPanel.h"
#include "menuui/TooltipCollection.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TransporterSpec.h"
#include "support/LogCapture.h"
#include "support/SpacePanelsBed.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace spacestatviewstest
{

using testsupport::SpacePanelsBed;

constexpr uint32_t kAssaultSquad = 14;
constexpr uint32_t kBattleTank = 17;
constexpr uint32_t kTrooperSquad = 10;

// Shared by the weapons a, b and c, so they differ by name and pointer but not by their figures.
// Tests therefore tell them apart by spec pointer or index, not by what the card prints.
const char* const kGun
    = R"({"displayname": "Gun", "attacks": [{"byrange": [4, 4, 4], "byrangevsarmoured": [2, 2, 2]}]})";

// A missing view gives "?", which matches no expected picture name, so the comparison fails with a
// readable message instead of dereferencing null.
std::string imageOf(const engine::ui::ImageView* view)
{
    return view ? view->getRenderer().getName() : "?";
}

// The row of the unit list showing this type.
const gameui::ValueBar* unitRow(const gameui::SpaceStatViews& views, staticmodel::StatType type)
{
    // The loop binds by reference because the address of the row is returned; a loop copy would be
    // gone by then. With two rows of one type the first wins.
    for (const gameui::ValueBar& row : views.getUnitRows())
        if (row.getStatType() == type)
            return &row;
    // Callers that use the row directly need a row of this type in the fixture; valueOf() also
    // accepts null.
    return nullptr;
}

// A missing row, a row without value text and a hidden value all read as "-". An expected "-"
// therefore proves that no value is seen, not that the row exists.
std::string valueOf(const gameui::ValueBar* row)
{
    return row && row->getValueText() && row->getValueText()->isVisible() ? row->getValueText()->getString()
                                                                          : "-";
}

TEST(SpaceStatViews, ShowWithNoneTurnsEverythingOff)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews* views = bed.views();
    ASSERT_NE(views, nullptr);
    ASSERT_EQ(views->getGroups().size(), 2u);
    EXPECT_TRUE(views->hasCommands());
    // A real unit is shown first, so that the later expectations see controls being turned off and
    // not a panel that never came on.
    bed.select(kAssaultSquad);
    ASSERT_TRUE(views->getUnitPanel()->isVisible());
    views->show(-1, 0, nullptr, false);
    EXPECT_EQ(views->getEntity(), -1);
    for (const gameui::ValueBar& row : views->getUnitRows())
        for (engine::Node* control :
            { static_cast<engine::Node*>(row.getTitleText()), static_cast<engine::Node*>(row.getValueText()),
                static_cast<engine::Node*>(row.getIcon()) }) {
            // A row need not have a title, a value and an icon, so null controls are skipped.
            if (control) {
                EXPECT_FALSE(control->isVisible()) << control->getName();
            }
        }
    for (const auto& group : views->getGroups()) {
        EXPECT_FALSE(group->hasWeapons());
        // An empty card keeps its place with the "off" picture, while the melee card below is
        // hidden altogether.
        EXPECT_EQ(imageOf(group->getCard()), "core-ingame/panel-weapon-off.png");
    }
    EXPECT_FALSE(views->getMeleeCard()->isVisible());
    EXPECT_FALSE(views->getUnitPanel()->isVisible());
    EXPECT_FALSE(views->getUnitImage()->isVisible());
    EXPECT_EQ(imageOf(views->getUnitInfo()), "core-ingame/panel-unitinfo-off.png");
    EXPECT_EQ(imageOf(views->getFactionPanel()), "core-ingame/panel-faction-off.png");
}

TEST(SpaceStatViews, AUnitWithoutSpaceDefenceIsClearedAndReported)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    // Selecting while the component is still there fills the rows, which gives the later show()
    // something to clear.
    bed.select(kAssaultSquad);
    bed.entities().removeComponent(kAssaultSquad, components::ComponentType::SpaceDefence);
    // Captured from here on, so the message can only come from the show() below and not from the
    // start or the selection.
    testsupport::LogCapture log;
    // show() takes a signed entity because -1 stands for no unit, hence the casts from the
    // unsigned ids.
    views.show(static_cast<int32_t>(kAssaultSquad), 0, nullptr, false);
    EXPECT_TRUE(log.contains("UnitInfo: 14 lacks space defence"));
    const gameui::ValueBar* allegiance = unitRow(views, staticmodel::StatType::Allegiance);
    ASSERT_NE(allegiance, nullptr);
    EXPECT_FALSE(allegiance->getValueText()->isVisible());
}

TEST(SpaceStatViews, OneGroupShowsTheAttachedChildrenWeaponsBeforeTheUnitsOwn)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    // The trooper squad 10 rides along as an attached child of the tank.
    auto links = std::make_unique<components::ChildLinksComponent>();
    components::ChildLink link;
    link.entity = kTrooperSquad;
    link.permanent = true;
    links->links.push_back(link);
    // The tank's link component is replaced as a whole, which leaves the squad as its one child.
    bed.entities().removeComponent(kBattleTank, components::ComponentType::ChildLinks);
    bed.entities().addComponent(std::move(links), kBattleTank);
    bed.select(kBattleTank);
    const auto& weapons = views.getGroups()[0]->getWeapons();
    // One weapon of the squad and two of the tank. The order matters as much as the count: the
    // child's weapon takes index 0 and moves the tank's own to 1 and 2.
    ASSERT_EQ(weapons.size(), 3u);
    EXPECT_EQ(weapons[0].entity, kTrooperSquad);
    EXPECT_EQ(weapons[1].entity, kBattleTank);
    EXPECT_EQ(weapons[2].entity, kBattleTank);
    EXPECT_FALSE(views.getGroups()[1]->hasWeapons());
}

TEST(SpaceStatViews, ThreeGroupsFillTheTwoCardsInOrder)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    const auto* a = bed.weapon("a", kGun);
    const auto* b = bed.weapon("b", kGun);
    const auto* c = bed.weapon("c", kGun);
    // The second list gives the group of the weapon at the same position: group 0 holds index 0,
    // group 1 holds indices 1 and 3, group 2 holds index 2. Two cards have room for the first two
    // groups.
    bed.setWeapons(kBattleTank, { a, b, c, a }, { 0, 1, 2, 1 });
    bed.select(kBattleTank);
    gameui::SpaceStatViews& views = *bed.views();
    ASSERT_EQ(views.getGroups()[0]->getWeapons().size(), 1u);
    ASSERT_EQ(views.getGroups()[1]->getWeapons().size(), 2u);
    // The index is the weapon's place in the unit's whole list, not on the card, so the second
    // card holds 1 and 3 rather than 0 and 1.
    EXPECT_EQ(views.getGroups()[1]->getWeapons()[0].index, 1);
    EXPECT_EQ(views.getGroups()[1]->getWeapons()[1].index, 3);
}

TEST(SpaceStatViews, TabAndGroupCommandsChooseTheHubsWeapon)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    const auto* a = bed.weapon("a", kGun);
    const auto* b = bed.weapon("b", kGun);
    const auto* c = bed.weapon("c", kGun);
    // Weapons a and b share group 0 and become two tabs of the first card; c is alone on the
    // second.
    bed.setWeapons(kBattleTank, { a, b, c }, { 0, 0, 1 });
    bed.select(kBattleTank);
    gameui::SpaceStatViews& views = *bed.views();
    gameui::WeaponButtons& buttons = *bed.ui().getWeaponButtons();
    // The commands below count the melee card as card 2, so the test makes no sense without it.
    ASSERT_TRUE(views.getMeleeCard()->isVisible());
    ASSERT_TRUE(bed.run("weaponTab(0, 1)"));
    EXPECT_EQ(buttons.getSelected(), buttons.findWeapon(kBattleTank, b));
    EXPECT_EQ(views.getGroups()[0]->getCurrentTab(), 1);
    EXPECT_EQ(buttons.getSelectedRangedWeapon(), b);
    // The card count names the melee card; past it nothing changes.
    ASSERT_TRUE(bed.run("weaponTab(2, 0)"));
    EXPECT_NE(buttons.getSelectedCloseWeapon(), nullptr);
    EXPECT_EQ(imageOf(views.getMeleeCard()), "core-ingame/panel-weapon-selected.png");
    // Remembered so that the two commands out of range can be compared with it: card 3 lies past
    // the melee card, and tab 7 past the two tabs of card 0. Both still run successfully and leave
    // the choice alone.
    const int32_t chosen = buttons.getSelected();
    ASSERT_TRUE(bed.run("weaponTab(3, 0)"));
    ASSERT_TRUE(bed.run("weaponTab(0, 7)"));
    EXPECT_EQ(buttons.getSelected(), chosen);
    // Going back to a ranged weapon matters for the next step: the close weapon found after
    // weaponGroup(2) must then come from that command and not from the earlier tab.
    ASSERT_TRUE(bed.run("weaponTab(1, 0)"));
    EXPECT_EQ(buttons.getSelectedRangedWeapon(), c);
    // Group 2 of a unit with two groups and a close weapon is the melee card.
    ASSERT_TRUE(bed.run("weaponGroup(2)"));
    EXPECT_NE(buttons.getSelectedCloseWeapon(), nullptr);
    EXPECT_TRUE(views.isGroupMode());
    const int32_t melee = buttons.getSelected();
    // A group number past the last one is ignored in the same way as a card or tab out of range.
    ASSERT_TRUE(bed.run("weaponGroup(9)"));
    EXPECT_EQ(buttons.getSelected(), melee);
}

TEST(SpaceStatViews, TheMeleeCardShowsOnlyForChargersWithACloseWeaponSpec)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    bed.select(kAssaultSquad);
    EXPECT_TRUE(views.getMeleeCard()->isVisible());
    // For this unit the melee card stands exactly where the second weapon card does.
    EXPECT_EQ(views.getMeleeCard()->getPosition(), views.getGroups()[1]->getPosition());
    ASSERT_NE(views.getMeleePanel()->getTitle(), nullptr);
    EXPECT_EQ(views.getMeleePanel()->getTitle()->getString(), "Power fist");
    bed.entities().get<components::CloseWeaponComponent>(kAssaultSquad)->weaponSpec = nullptr;
    // Selecting another unit and coming back makes the views show the squad afresh, now without
    // its close weapon spec.
    bed.select(kTrooperSquad);
    bed.select(kAssaultSquad);
    EXPECT_FALSE(views.getMeleeCard()->isVisible());
    // Without a behaviour tree no charge is possible.
    bed.entities().removeComponent(kTrooperSquad, components::ComponentType::BehaviourTree);
    views.show(static_cast<int32_t>(kTrooperSquad), 0, nullptr, false);
    EXPECT_FALSE(views.getMeleeCard()->isVisible());
}

TEST(SpaceStatViews, UnitRowsAsATable)
{
    SpacePanelsBed bed("spacepanels/unit-types.json");
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    state::EntityManager& entities = bed.entities();
    const staticmodel::InterpenetrationTypeList& types = bed.h->sim.mod.getInterpenetrationTypeList();
    using staticmodel::StatType;
    // The quality and the victory points are set before the selection, because the rows are filled
    // from the components at that moment.
    auto quality = std::make_unique<components::QualityComponent>();
    quality->quality = components::TroopQuality::Veteran;
    entities.addComponent(std::move(quality), kAssaultSquad);
    entities.get<components::VictoryPointsComponent>(kAssaultSquad)->value = 5;
    bed.select(kAssaultSquad);
    // A unit that carries nothing still gets a number here, unlike the rows below that are hidden.
    EXPECT_EQ(valueOf(unitRow(views, StatType::Transport)), "0");
    EXPECT_EQ(imageOf(unitRow(views, StatType::Quality)->getIcon()), "core-ingame/icon-quality-veteran.png");
    // The number 5 appears with six decimals, the form std::to_string gives a floating value.
    EXPECT_EQ(valueOf(unitRow(views, StatType::VictoryPoints)), "5.000000");
    EXPECT_EQ(valueOf(unitRow(views, StatType::Allegiance)), "Blue Legion");
    EXPECT_EQ(imageOf(unitRow(views, StatType::Faction)->getIcon()), "core-ingame/icon-faction-blue.png");
    EXPECT_EQ(valueOf(unitRow(views, StatType::Speed)), "6");
    EXPECT_EQ(valueOf(unitRow(views, StatType::Nightvision)), "NV");
    // Rows of weapon types, and armour of a soft unit, are hidden.
    EXPECT_EQ(valueOf(unitRow(views, StatType::Ammo)), "-");
    EXPECT_FALSE(unitRow(views, StatType::ArmourFront)->getIcon()->isVisible());
    // Toughness 4 of the maximum 10 on eight segments: 3.2 / 8 of the bar.
    const gameui::ValueBar* toughness = unitRow(views, StatType::UnitToughness);
    ASSERT_NE(toughness->getBar(), nullptr);
    EXPECT_TRUE(toughness->getIcon()->isVisible());
    EXPECT_FLOAT_EQ(toughness->getBar()->getTextureRect().size.width,
        toughness->getBar()->getSpriteFrame()->getRect().size.width * 0.4f);

    // Type by the interpenetration type.
    struct TypeCase {
        bool armoured;
        const char* kind;
        const char* shown;
    };
    // Both pointers lead into the squad's own components, so the cases below edit the unit in
    // place and only have to show it again.
    auto* obstruction = entities.get<components::ObstructionComponent>(kAssaultSquad);
    auto* defence = entities.get<components::SpaceDefenceComponent>(kAssaultSquad);
    // The armour flag and the kind decide the name together: "vehicle" reads "Tank" when armoured
    // and "Vehicle" when not.
    for (const TypeCase& c : { TypeCase { true, "walker", "Walker" }, TypeCase { true, "vehicle", "Tank" },
             TypeCase { false, "infantry", "Infantry" }, TypeCase { false, "artillery", "Artillery" },
             TypeCase { false, "vehicle", "Vehicle" } }) {
        defence->armoured = c.armoured;
        obstruction->interpenetrationType = types.get(c.kind);
        // Stops on a kind the list does not know, before a null type reaches the views.
        ASSERT_NE(obstruction->interpenetrationType, nullptr) << c.kind;
        views.show(static_cast<int32_t>(kAssaultSquad), 0, nullptr, false);
        EXPECT_EQ(valueOf(unitRow(views, StatType::UnitType)), c.shown) << c.kind;
    }
    // The rear armour row has no bar picture: its number has three significant digits.
    defence->armoured = true;
    defence->rearArmour = 11;
    views.show(static_cast<int32_t>(kAssaultSquad), 0, nullptr, false);
    // The row shows the armour scaled, not the raw 11, and rounds it to two decimals here.
    EXPECT_EQ(valueOf(unitRow(views, StatType::ArmourRear)), "6.29");
    // The reverse of the soft unit above: once the squad is armoured, its toughness row
    // disappears.
    EXPECT_FALSE(unitRow(views, StatType::UnitToughness)->getIcon()->isVisible());
}

TEST(SpaceStatViews, TransportCountsTheCarriedAgainstTheCapacity)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    rapidjson::Document spec;
    spec.Parse(R"({"capacity": 4})");
    // A local that the tank's component will point to. It is destroyed before the bed, which was
    // declared earlier.
    const staticmodel::TransporterSpec transporter(spec, "carrier");
    auto links = std::make_unique<components::ChildLinksComponent>();
    links->transporter = true;
    for (uint32_t carried : { kTrooperSquad, 11u }) {
        components::ChildLink link;
        link.entity = carried;
        link.permanent = false;
        links->links.push_back(link);
    }
    // An attached child is not cargo.
    components::ChildLink attached;
    // The permanent flag keeps its default here, whereas the two carried links set it to false.
    // With three links in the list, the row must still count 2.
    attached.entity = 12;
    links->links.push_back(attached);
    bed.entities().removeComponent(kBattleTank, components::ComponentType::ChildLinks);
    bed.entities().addComponent(std::move(links), kBattleTank);
    // The local pointer gave up its component in the move above, so the stored one is fetched
    // again for the cases.
    auto* stored = bed.entities().get<components::ChildLinksComponent>(kBattleTank);
    struct Case {
        const staticmodel::TransporterSpec* spec;
        const char* shown;
    };
    // With a specification the row reads carried/capacity; without one there is no capacity to
    // name, and the count stands alone.
    for (const Case& c : { Case { &transporter, "2/4" }, Case { nullptr, "2" } }) {
        stored->transporterSpec = c.spec;
        views.show(static_cast<int32_t>(kBattleTank), 0, nullptr, false);
        EXPECT_EQ(valueOf(unitRow(views, staticmodel::StatType::Transport)), c.shown);
    }
    // Leaves no pointer to the local specification in the component when the bed is taken down,
    // whichever case ran last.
    stored->transporterSpec = nullptr;
}

TEST(SpaceStatViews, ASideWithoutSpecificationHidesAllegianceAndFaction)
{
    SpacePanelsBed bed;
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    // Entity 0 carries the squad's side. Its specification is cleared before the selection, so the
    // rows are filled without it.
    bed.entities().get<components::SideComponent>(0)->sideSpec = nullptr;
    bed.select(kAssaultSquad);
    EXPECT_EQ(valueOf(unitRow(views, staticmodel::StatType::Allegiance)), "-");
    EXPECT_FALSE(unitRow(views, staticmodel::StatType::Faction)->getIcon()->isVisible());
    // The missing specification affects the rows that depend on it; the speed is still filled.
    EXPECT_EQ(valueOf(unitRow(views, staticmodel::StatType::Speed)), "6");
}

TEST(SpaceStatViews, CapitalsUpperCaseTitlesAndValuesButNotTooltips)
{
    SpacePanelsBed bed("spacepanels/capitals.json");
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    bed.select(kAssaultSquad);
    const gameui::ValueBar* allegiance = unitRow(views, staticmodel::StatType::Allegiance);
    EXPECT_EQ(allegiance->getTitleText()->getString(), "ALLEGIANCE");
    EXPECT_EQ(valueOf(allegiance), "BLUE LEGION");
    EXPECT_EQ(valueOf(unitRow(views, staticmodel::StatType::UnitType)), "INFANTRY");
    menuui::TooltipCollection* tooltips
        = bed.h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay")
              ->tooltips.get();
    // The tooltip is looked up by the title control itself and keeps its mixed case although the
    // control's text is in capitals.
    EXPECT_EQ(tooltips->getTooltip(allegiance->getTitleText()), "Allegiance");
    EXPECT_EQ(views.getMeleePanel()->getTitle()->getString(), "POWER FIST");
}

TEST(SpaceStatViews, AZeroMaximumCountsAsTheDefaultWithOneWarning)
{
    // Declared before the bed, because the warning is written while the bed starts.
    testsupport::LogCapture log;
    SpacePanelsBed bed("spacepanels/stat-maximum-zero.json");
    ASSERT_TRUE(bed.started);
    int warnings = 0;
    // Each matching line adds one, so a repeated warning would fail the test just as a missing one
    // would.
    for (const std::string& line : log.lines())
        warnings += line.find("stat maximum 'unitToughness'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FLOAT_EQ(bed.h->sim.mod.getStatMaximum("unitToughness"), 5.0f);
    bed.select(kAssaultSquad);
    // Toughness 4 of the default 5: 6.4 of eight segments, a finite crop.
    const gameui::ValueBar* toughness = unitRow(*bed.views(), staticmodel::StatType::UnitToughness);
    const engine::Sprite* bar = toughness->getBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getTextureRect().size.width, bar->getSpriteFrame()->getRect().size.width * 0.8f);
}

TEST(SpaceStatViews, ActionButtonsFollowTheGroupsWhenEachGroupSharesOneCard)
{
    SpacePanelsBed bed("spacepanels/all-weapons.json", "spacepanels/all-weapons");
    ASSERT_TRUE(bed.started);
    gameui::SpaceStatViews& views = *bed.views();
    ASSERT_EQ(views.getGroups().size(), 1u);
    ASSERT_EQ(views.getActionButtons().size(), 3u);
    // No unit is selected yet, so there is nothing for the buttons to choose.
    for (engine::ui::Button* button : views.getActionButtons())
        EXPECT_FALSE(button->isEnabled());
    const auto* a = bed.weapon("a", kGun);
    const auto* b = bed.weapon("b", kGun);
    bed.setWeapons(kBattleTank, { a, b }, { 0, 1 });
    bed.select(kBattleTank);
    // Two groups and the close weapon: three buttons, the first chosen.
    for (engine::ui::Button* button : views.getActionButtons())
        EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(
        views.getActionButtons()[0]->getRendererNormal().getName(), "core-ingame/button-action-pressed.png");
    // The one card changes its contents: it held group 0 with weapon a and now holds group 1 with
    // weapon b alone. The pressed picture moves to the second button.
    ASSERT_TRUE(bed.run("weaponGroup(1)"));
    EXPECT_EQ(views.getGroups()[0]->getWeapons().size(), 1u);
    EXPECT_EQ(bed.ui().getWeaponButtons()->getSelectedRangedWeapon(), b);
    EXPECT_EQ(
        views.getActionButtons()[1]->getRendererNormal().getName(), "core-ingame/button-action-pressed.png");
}

} // namespace spacestatviewstest

namespace spacestatviewstest
{

TEST(SpaceStatViews, AnUnknownStatTypeIsReportedOnceAndShowsNothing)
{
    // Has to exist before the bed starts, since the unknown type is reported during the start.
    testsupport::LogCapture log;
    SpacePanelsBed bed("spacepanels/unknown-stat-type.json");
    ASSERT_TRUE(bed.started);
    int warnings = 0;
    for (const std::string& line : log.lines())
        warnings += line.find("Unrecognised stat type: Morale") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    gameui::SpaceStatViews& views = *bed.views();
    // The row of the unknown type stays in the list, so the rows are addressed by position here: 0
    // is the unknown one, and 1 shows that the row after it still works.
    ASSERT_EQ(views.getUnitRows().size(), 2u);
    bed.select(kAssaultSquad);
    EXPECT_EQ(valueOf(&views.getUnitRows()[0]), "-");
    EXPECT_FALSE(views.getUnitRows()[0].getTitleText()->isVisible());
    EXPECT_EQ(valueOf(&views.getUnitRows()[1]), "6");
}

} // namespace spacestatviewstest
