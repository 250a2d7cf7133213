// The unit window opened from the HUD on crossroads with the shipped layout: "selectedUnitInfo"
// ("i") with the selected unit or with none, the force lists of both sides, the warnings for
// an entity the window cannot describe, the HUD button that needs a selection and a player
// here; movement, armour and defence, the weapon table with its cloned rows, the help text,
// paging through the kinds on the map, a bare blueprint and the wheel.
#include "wincontrollers/UnitInfoController.h"

#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "gameui/SelectedUnitInfo.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/LogCapture.h"
#include "support/UnitPanelsBed.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/SideBlueprintList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Each test runs on its own bed, because GoogleTest builds a new fixture object per test, so
// windows, selection and entities do not carry over. The helpers look controls up by name at each
// call instead of keeping pointers, so they read what the window shows at that moment. They go
// through info(), so the window has to be open before they are called.
class UnitInfoControllerTest : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a bed
    // that did not start.
    void SetUp() override { ASSERT_TRUE(bed.started); }
    // Asked of the window manager afresh each time, since a test may close the window and have a
    // command open it again. The tests check the result for null after opening the window.
    wincontrollers::UnitInfoController* info()
    {
        return bed.h.windows.getWindowController<wincontrollers::UnitInfoController>("unit-info");
    }
    std::string title() { return text("titleLabel"); }
    std::string text(const std::string& name)
    {
        // A lookup that finds nothing gives "<missing ...>" instead of an empty string, so a
        // comparison with "" passes only for a label that exists and is empty.
        auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(info()->getRootNode(), name);
        return label ? label->getString() : "<missing " + name + ">";
    }
    engine::Node* control(const std::string& name)
    {
        return t2d::utils::findNodeByName(info()->getRootNode(), name);
    }
    bool visible(const std::string& name)
    {
        // An absent control counts as hidden, the same as one that exists and is switched off.
        engine::Node* node = control(name);
        return node && node->isVisible();
    }
    // Opens the window on the entity.
    wincontrollers::UnitInfoController& open(uint32_t entity)
    {
        bed.h.windows.showWindow("unit-info");
        // EXPECT and not ASSERT: a fatal assertion returns void, which does not compile in a
        // function that returns a reference.
        EXPECT_NE(info(), nullptr);
        info()->showEntity(static_cast<int32_t>(entity));
        return *info();
    }
    // A weapon of the bed's list, read from its JSON text.
    void addWeapon(const std::string& name, const std::string& json)
    {
        // A failed parse leaves this helper but not the calling test, which is how ASSERT works
        // outside the test body. The bed owns the finished spec under its name, and adding the
        // same name again replaces and destroys the earlier one, so a weapon is added before the
        // unit that names it.
        rapidjson::Document document;
        document.Parse(json.c_str());
        ASSERT_FALSE(document.HasParseError()) << name;
        bed.weapons[name] = std::make_unique<staticmodel::RangedWeaponSpec>(document, name, true);
    }
    const components::Blueprint* blueprint(const std::string& name)
    {
        return bed.h.sim.blueprintManager.get(name, true);
    }
    // The texts of the weapon table's rows, top to bottom: the first row's controls and their
    // clones, placed one control height apart.
    std::vector<std::string> rowTexts(const char* column)
    {
        std::vector<std::string> texts;
        // A missing column gives an empty list, which is not the same as an emptied table: that
        // still has the layout's own row and gives one empty string.
        auto* first = dynamic_cast<engine::ui::Text*>(control(column));
        if (!first || !first->getParent())
            return texts;
        // Clones share both name and parent with the first row's control, so the siblings are
        // filtered by name. Y grows upwards, so the negated y is the sort key: rows at y 200, 180
        // and 160 get the keys -200, -180 and -160, and ascending order is then top to bottom.
        std::vector<std::pair<float, std::string>> cells;
        for (const engine::RefPtr<engine::Node>& child : first->getParent()->getChildren())
            if (child->getName() == column)
                cells.emplace_back(
                    -child->getPositionY(), static_cast<engine::ui::Text&>(*child).getString());
        std::sort(cells.begin(), cells.end());
        for (const auto& cell : cells)
            texts.push_back(cell.second);
        return texts;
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
    // Closed here so that the second run of the command has to open the window itself and cannot
    // inherit the tank from the first.
    bed.h.windows.closeWindow("unit-info");

    // Refreshing the panels with kNone leaves no unit selected; the command then hands on -1, the
    // number found in the warning below.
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
    // A good unit is shown first so that there is a state to keep: the refused entities below must
    // leave both its id and its title in place.
    info()->showEntity(static_cast<int32_t>(tank));
    const std::string shown = title();

    // Each entity lacks more than its warning names. The one created directly gets no components
    // here, and the one on side 42 has no blueprint either. The three warnings therefore also fix
    // the order of the checks: allegiance, then side, then blueprint.
    const uint32_t noSide = bed.makeUnit(42, {});
    const uint32_t noBlueprint = bed.makeUnit(0, {});
    state::EntityManager& entities = bed.h.sim.entityManager;
    // The id comes from the bed's own counter and advances it, so this entity does not share an id
    // with the two units made above.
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
        // A new capture for each case, so a warning from an earlier case cannot satisfy a later
        // one.
        testsupport::LogCapture log;
        info()->showEntity(static_cast<int32_t>(c.entity));
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_EQ(info()->getShownEntity(), tank);
        EXPECT_EQ(title(), shown);
    }
}

TEST_F(UnitInfoControllerTest, TheForceListsOpenOnTheFirstKindOfEachSide)
{
    // The expected ids are worked out from the bed's living entities with the list class and not
    // written down, so the units on the map may change. -1 stands for a side without any kind; the
    // casts below would turn it into 4294967295, hence the two asserts first.
    const wincontrollers::SideBlueprintList list(0, bed.h.sim.entityManager);
    ASSERT_NE(list.getFirstOwn(), -1);
    ASSERT_NE(list.getFirstOther(), -1);
    ASSERT_TRUE(bed.h.sim.commandManager.run("showFriendlyForces();"));
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getShownEntity(), static_cast<uint32_t>(list.getFirstOwn()));
    // The window is still open from the first command, so this one has to switch the shown entity
    // in place.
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
    // The tank stays selected while the player is taken away and given back, so the player alone
    // decides here. Clearing the entity afterwards tests the other condition with the player
    // present.
    selected.setLocalPlayer(nullptr);
    EXPECT_FALSE(button->isVisible()) << "only computer sides play";
    selected.setLocalPlayer(bed.h.sim.playerManager.getLocalPlayer());
    EXPECT_TRUE(button->isVisible());
    selected.setEntity(-1);
    EXPECT_FALSE(button->isVisible());
    // Without the HUD the command still works, on the unit last selected.
    selected.setEntity(static_cast<int32_t>(tank));
    // The entity is set before detaching, and the command must still find it afterwards, so
    // detaching may drop the HUD controls but not the remembered unit.
    selected.detach();
    ASSERT_TRUE(bed.h.sim.commandManager.run("selectedUnitInfo();"));
    ASSERT_NE(info(), nullptr);
    EXPECT_EQ(info()->getShownEntity(), tank);
}

TEST_F(UnitInfoControllerTest, TheTankShowsItsMovementDefenceWeaponTableAndHelp)
{
    const uint32_t tank = bed.findUnit("medium-tank", 0);
    open(tank);
    EXPECT_EQ(title(), "Blue Army Medium tank");
    EXPECT_EQ(text("speedLabel"), "Movement: 6");
    EXPECT_EQ(text("armourLabel"), "Armour: Armoured");
    EXPECT_EQ(text("defenceLabel"), "Defence (front): 5");
    EXPECT_EQ(text("defenceLabel2"), "Defence (flank): 3");
    // The turret's gun: ranges 1 to 8, the default attack's effectiveness in shortest form.
    EXPECT_EQ(text("weaponNameLabel"), "75 mm gun");
    EXPECT_TRUE(visible("weaponSprite"));
    EXPECT_TRUE(visible("weaponColHeader1") && visible("weaponColHeader2") && visible("weaponColHeader3"));
    EXPECT_EQ(
        rowTexts("weaponRow1Col1"), (std::vector<std::string> { "1", "2", "3", "4", "5", "6", "7", "8" }));
    // Shortest form means no padding: 0.45 keeps two decimals, 0.5 one, and zero is a plain "0".
    // The row for range 8 is listed although its value is 0.
    EXPECT_EQ(rowTexts("weaponRow1Col2"),
        (std::vector<std::string> { "0.5", "0.5", "0.45", "0.4", "0.3", "0.2", "0.1", "0" }));
    EXPECT_EQ(rowTexts("weaponRow1Col3"),
        (std::vector<std::string> { "0.8", "0.75", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2" }));
    EXPECT_EQ(info()->getAddedRowCount(), 21u) << "seven further rows of three clones";
    EXPECT_EQ(text("weaponAfterMovingLabel"), "Can shoot after moving, with 50% effectiveness");
    EXPECT_EQ(text("mainHelpLabel"), "A medium tank with a 75 mm gun.");
    auto* picture = dynamic_cast<engine::Sprite*>(control("unitSprite"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FLOAT_EQ(picture->getScaleX(), 1.5f) << "the art scale 1 times the help image scale";
    // The help text lies below the after-moving line, which lies below the last row.
    auto* afterMoving = control("weaponAfterMovingLabel");
    // Y grows upwards, so lying below means a smaller y. With the after-moving label at y 300 and
    // 20 high, the help label must be under 280.01; the 0.01 allows for float rounding when the
    // two touch.
    auto* help = control("mainHelpLabel");
    EXPECT_LT(
        help->getPositionY(), afterMoving->getPositionY() - afterMoving->getContentSize().height + 0.01f);
}

TEST_F(UnitInfoControllerTest, MovementIsAirWithAnAirBombAndNoneWithout)
{
    // The weapon has to be in the bed's list before makeUnit refers to it by name.
    addWeapon("bombs",
        R"({"displayname": "Bombs", "helpicon": "help-mortar", "projectile": "shell", "airbomb": true,
            "attacks": [{"byrange": [0.5]}]})");
    const components::Blueprint* still = blueprint("minefield");
    ASSERT_NE(still, nullptr);
    // Both units share one blueprint that cannot move, so only the air bomb can account for "Air"
    // on the one and "None" on the other.
    const uint32_t bomber = bed.makeUnit(0, { "bombs" }, nullptr, still);
    const uint32_t mine = bed.makeUnit(0, {}, nullptr, still);
    open(bomber);
    EXPECT_EQ(text("speedLabel"), "Movement: Air");
    EXPECT_EQ(text("armourLabel"), "Armour: None");
    EXPECT_EQ(text("defenceLabel"), "");
    EXPECT_EQ(text("weaponAfterMovingLabel"), "") << "nothing moves, so nothing shoots after moving";
    // Shown in the same window straight after the bomber, so the "Air" text has to be replaced and
    // not merely left unset.
    info()->showEntity(static_cast<int32_t>(mine));
    EXPECT_EQ(text("speedLabel"), "Movement: None");
    // A bare blueprint never counts as carrying the bomb.
    info()->showBlueprint(still, nullptr);
    EXPECT_EQ(text("speedLabel"), "Movement: None");
}

TEST_F(UnitInfoControllerTest, ClonedRowsGoWithTheNextUnitAndAUnitWithoutWeaponsEmptiesTheTable)
{
    // The tank's blueprint with another weapon list: name and rows must follow the weapons given
    // to the unit, not the gun that the tank on the map carries.
    const uint32_t mortar = bed.makeUnit(0, { "mortar-direct" }, nullptr, blueprint("medium-tank"));
    open(mortar);
    EXPECT_EQ(text("weaponNameLabel"), "Mortar");
    EXPECT_EQ(rowTexts("weaponRow1Col1"), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_EQ(rowTexts("weaponRow1Col3"), (std::vector<std::string> { "0.1", "0.1", "0.1" }));
    EXPECT_EQ(info()->getAddedRowCount(), 6u) << "two rows of clones";
    EXPECT_EQ(text("weaponAfterMovingLabel"), "Can shoot after moving, with 100% effectiveness");
    // Unlike rowTexts, this keeps the order of the children, so ys[0] belongs to the layout's own
    // row and the clones must follow in row order. With a row height of 20 and the first row at
    // 200, the three lie at 200, 180 and 160.
    auto* row = control("weaponRow1Col1");
    const float rowHeight = row->getContentSize().height;
    std::vector<float> ys;
    for (const engine::RefPtr<engine::Node>& child : row->getParent()->getChildren())
        if (child->getName() == "weaponRow1Col1")
            ys.push_back(child->getPositionY());
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_FLOAT_EQ(ys[1], ys[0] - rowHeight);
    EXPECT_FLOAT_EQ(ys[2], ys[0] - 2 * rowHeight);

    // The truck fields no ranged weapon.
    info()->showEntity(static_cast<int32_t>(bed.findUnit("truck", 0)));
    EXPECT_EQ(info()->getAddedRowCount(), 0u);
    EXPECT_EQ(rowTexts("weaponRow1Col1"), std::vector<std::string> { "" }) << "the clones are gone";
    EXPECT_FALSE(visible("weaponColHeader1") || visible("weaponColHeader2") || visible("weaponColHeader3"));
    for (const char* name :
        { "weaponNameLabel", "weaponAfterMovingLabel", "weaponRow1Col2", "weaponRow1Col3" })
        EXPECT_EQ(text(name), "") << name;
    EXPECT_FALSE(visible("weaponSprite"));
    EXPECT_TRUE(visible("unitSprite")) << "the truck's own picture";
    // Without a weapon table above it, the help text starts with a line break; the tank shown with
    // its gun has none.
    EXPECT_EQ(text("mainHelpLabel"), "\nCarries two squads along the roads.");
}

TEST_F(UnitInfoControllerTest, ASquadIsTitledAndToldOfAndAKindWithoutSelectableHasNoTitle)
{
    open(bed.findUnit("rifle-squad", 0));
    EXPECT_EQ(title(), "Blue Army Rifle squad");
    EXPECT_EQ(text("mainHelpLabel"), "A squad of riflemen: slow, but at home in woods and houses.");
    EXPECT_EQ(text("armourLabel"), "Armour: Soft");
    // A section's rifleman is no unit of its own: no Selectable, so no title.
    const components::Blueprint* rifleman = blueprint("rifleman");
    ASSERT_NE(rifleman, nullptr);
    // Guards the premise: if the rifleman gained a Selectable, the empty title below would no
    // longer be about this case.
    ASSERT_EQ(rifleman->getComponent(components::ComponentType::Selectable), nullptr);
    // The squad's title and help are still in the window at this point, so the empty strings show
    // that old texts are cleared. The side may be null here.
    info()->showBlueprint(rifleman, nullptr);
    EXPECT_EQ(title(), "");
    EXPECT_EQ(text("mainHelpLabel"), "");
}

TEST_F(UnitInfoControllerTest, PagingWrapsRoundTheKindsOfTheSide)
{
    const wincontrollers::SideBlueprintList list(0, bed.h.sim.entityManager);
    const std::vector<uint32_t>& kinds = list.getOwnIds();
    // With a single kind, the first, the last and the next would be the same id and paging would
    // prove nothing; kinds[1] below needs two as well.
    ASSERT_GE(kinds.size(), 2u);
    open(kinds.front());
    EXPECT_TRUE(visible("previousButton") && visible("nextButton"));
    // The commands run in sequence on one window, each starting from the unit the last one
    // reached. For kinds 3, 7 and 9, previous goes from 3 to 9, next returns to 3, and next again
    // gives 7.
    ASSERT_TRUE(bed.h.sim.commandManager.run("showPreviousUnit();"));
    EXPECT_EQ(info()->getShownEntity(), kinds.back()) << "from the first kind to the last";
    ASSERT_TRUE(bed.h.sim.commandManager.run("showNextUnit();"));
    EXPECT_EQ(info()->getShownEntity(), kinds.front()) << "and from the last back to the first";
    ASSERT_TRUE(bed.h.sim.commandManager.run("showNextUnit();"));
    EXPECT_EQ(info()->getShownEntity(), kinds[1]);
}

TEST_F(UnitInfoControllerTest, ABareBlueprintHidesPagingAndHasNoRows)
{
    bed.h.windows.showWindow("unit-info");
    ASSERT_NE(info(), nullptr);
    // Without a unit shown first there is nothing to page through.
    ASSERT_TRUE(bed.h.sim.commandManager.run("showNextUnit();"));
    const staticmodel::SideSpec* blue = bed.h.sim.sideSpecs.get("blue");
    // The same kind fielded as a unit has 21 added controls. A bare blueprint has no entity behind
    // it, so the shown entity is kNone, there is no weapon table, and the paging buttons have no
    // unit to step from.
    info()->showBlueprint(blueprint("medium-tank"), blue);
    EXPECT_EQ(info()->getShownEntity(), wincontrollers::UnitInfoController::kNone);
    EXPECT_EQ(title(), "Blue Army Medium tank");
    EXPECT_EQ(text("speedLabel"), "Movement: 6");
    EXPECT_FALSE(visible("previousButton") || visible("nextButton"));
    EXPECT_EQ(info()->getAddedRowCount(), 0u);
    EXPECT_FALSE(visible("weaponColHeader1"));
    EXPECT_EQ(text("mainHelpLabel"), "\nA medium tank with a 75 mm gun.");
}

TEST_F(UnitInfoControllerTest, EveryUnitItCannotDescribeIsReported)
{
    const uint32_t tank = bed.findUnit("medium-tank", 0);
    open(tank);
    const std::string shown = title();
    // The entity store keeps named blueprints only, so a bare blueprint is the one way to
    // hand the window a kind without a name.
    components::Blueprint unnamed("unnamed", false, nullptr, components::DraftEntity {}, {});
    struct Case {
        const components::Blueprint* blueprint;
        std::string warning;
    };
    // The two refusals print their number differently: the null blueprint gives a signed -1, the
    // unnamed one 4294967295, which is what -1 becomes as an unsigned 32-bit value.
    for (const Case& c : { Case { nullptr, "UnitInfo: -1 lacks blueprint" },
             Case { &unnamed, "UnitInfo: 4294967295 lacks global blueprint" } }) {
        SCOPED_TRACE(c.warning);
        testsupport::LogCapture log;
        info()->showBlueprint(c.blueprint, nullptr);
        EXPECT_TRUE(log.contains(c.warning)) << testing::PrintToString(log.lines());
        EXPECT_EQ(info()->getShownEntity(), tank);
        EXPECT_EQ(title(), shown);
        // A blueprint the window accepts would drop the rows to 0 and hide the paging buttons.
        // That neither has happened shows that the check comes before the first change to the
        // window.
        EXPECT_EQ(info()->getAddedRowCount(), 21u) << "the rows stay as they were";
        EXPECT_TRUE(visible("previousButton")) << "nothing of the window changes";
    }
}

TEST_F(UnitInfoControllerTest, AHugeRangeIsCutAtAHundredRowsAndTheWheelScrollsOnlyWhatOverflows)
{
    open(bed.findUnit("truck", 0));
    auto* view = dynamic_cast<engine::ui::ScrollView*>(control("mainScrollView"));
    ASSERT_NE(view, nullptr);
    // The view's own height is compared with that of its inner container, which holds the content.
    // While the content is no taller there is nothing to scroll, and the wheel event must be
    // reported as not handled.
    ASSERT_GE(view->getContentSize().height, view->getInnerContainerSize().height) << "the truck fits";
    EXPECT_FALSE(info()->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, -40)));

    // One entry here and 999999 in the loop make a table of one million ranges.
    std::string table = "[0.5";
    for (int i = 1; i < 1000000; ++i)
        table += ",0.5";
    addWeapon("endless",
        R"({"displayname": "Endless", "helpicon": "help-rifle", "projectile": "shell",
        "attacks": [{"byrange": )"
            + table + "]}]}");
    // The spec itself keeps the whole table, so the limit of 100 seen below is the window's own.
    ASSERT_EQ(bed.weapon("endless")->getMaxRange(), 1000000);
    const uint32_t far = bed.makeUnit(0, { "endless" }, nullptr, blueprint("medium-tank"));
    testsupport::LogCapture log;
    info()->showEntity(static_cast<int32_t>(far));
    EXPECT_TRUE(
        log.contains("UnitInfo: weapon 'endless' covers ranges 1 to 1000000; only 100 rows are shown"))
        << testing::PrintToString(log.lines());
    // Of the hundred rows the first is the layout's own, which leaves 99 rows of three clones, 297
    // controls.
    EXPECT_EQ(info()->getAddedRowCount(), 99u * 3u);
    EXPECT_EQ(rowTexts("weaponRow1Col1").back(), "100");

    // The content now runs past the view: the wheel moves it, and its top is where it starts.
    ASSERT_LT(view->getContentSize().height, view->getInnerContainerSize().height);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    // A wheel event without movement is not handled, even though the content could scroll.
    EXPECT_FALSE(info()->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, 0)));
    EXPECT_TRUE(info()->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, 200)));
    EXPECT_GT(view->getScrolledPercentVertical(), 0.0f);
    // A step far beyond the end is held at 100 percent, the bottom, and still counts as handled.
    EXPECT_TRUE(info()->onMouseScroll(engine::Vec2(640, 400), engine::Vec2(0, 1e6f)));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100.0f);
}
