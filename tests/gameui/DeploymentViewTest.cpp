// The deployment panel of the shipped HUD over a game that starts with a deployment: the rows
// (one per blueprint, in name order) and what they count, the leader's row, a unit whose
// blueprint is missing, a click on a row before and during play, and ending the deployment
// (refused while a unit that must deploy is off the map, and when the order is refused).
#include "gameui/DeploymentView.h"

#include "DeploymentRoot.h"

#include "app/SessionTestSupport.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "events/EventData.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/ScenarioInfoPanel.h"
#include "orders/EndPhaseOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using testsupport::DeploymentRoot;

// The ids of units in the pregame scenario that SetUp loads. The tests expect rows as lists of
// these ids, so they have to agree with that state.json.
constexpr uint32_t kGunA = 100;
constexpr uint32_t kGunPlaced = 101;
constexpr uint32_t kGunB = 102;
constexpr uint32_t kMustDeployTruck = 110;
constexpr uint32_t kLeader = 130;
constexpr uint32_t kRocketTruck = 140;
// The missing-blueprint test looks for this id spelled out in a log line, "Entity 150 lacks
// blueprint for deployment", so the two change together.
constexpr uint32_t kLost = 150;

// What one row shows, as plain strings. The defaulted equality lets a test compare the whole list,
// order included, in a single expectation.
struct RowText {
    std::string name;
    std::string quantity;
    std::string cost;
    bool operator==(const RowText&) const = default;
};

// gtest picks this up to print rows when a comparison fails; without it the message would show raw
// bytes instead of the three texts.
std::ostream& operator<<(std::ostream& out, const RowText& row)
{
    return out << "{" << row.name << ", " << row.quantity << ", " << row.cost << "}";
}

// A session of the pregame scenario seen by side 0, stopped at the first deployment step. Tests
// change the state directly through counter(), deploymentOf() and place(), then read the view back
// through rows() and the view's own getters. Writing to a component tells the view nothing: the
// list follows only after an event or a call to rebuildList().
class DeploymentViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The highlights draw (and so record) only what their frames allow.
        for (const char* sheet : { "core-ingame-alpha.plist", "core-ingame-alpha-height.plist" })
            ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile(sheet)) << sheet;
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start("data/scenarios/pregame/state.json"));
        ASSERT_EQ(counter().stage, components::TurnCounterStage::Pregame);
        ASSERT_EQ(counter().deploymentStep, 1);
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        ASSERT_NE(view().getList(), nullptr);
        // Added after the start, so issued holds none of the orders given while the game was set
        // up. The fixture itself is the key that TearDown uses to remove the listener.
        h.sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { issued.push_back(order.type()); });
    }
    // The listener writes to issued, which is destroyed before h because it is declared after it.
    // Removing it here means that no order can reach the vector once it is gone.
    void TearDown() override { h.sim.orderDispatcher.removeListener(this); }

    gameui::DeploymentView& view() { return h.hud.deployment; }
    gameui::InGameUI& ui() { return h.ui; }
    components::TurnCounterComponent& counter() { return h.turnCounter(); }
    engine::ui::ListView& list() { return *view().getList(); }
    bool run(const std::string& command) { return h.sim.commandManager.run(command); }

    // Reads the texts from the row widgets, not from the view's data, so it shows what a player
    // would see. Hidden items are skipped because the list keeps an invisible model row even when
    // it has nothing to show.
    std::vector<RowText> rows()
    {
        std::vector<RowText> out;
        for (engine::ui::Widget* row : list().getItems()) {
            if (!row->isVisible())
                continue;
            const auto text = [row](const char* name) {
                auto* control = dynamic_cast<engine::ui::Text*>(row->getChildByName(name));
                return control ? control->getString() : std::string("<none>");
            };
            out.push_back({ text("name"), text("quantity"), text("cost") });
        }
        return out;
    }
    // The index counts the items of the list, hidden ones included, whereas rows() counts visible
    // ones. The two agree as long as no hidden item comes before the row. The result is null when
    // the row has no such image.
    engine::ui::ImageView* imageOf(size_t row)
    {
        return dynamic_cast<engine::ui::ImageView*>(
            list().getItem(static_cast<ssize_t>(row))->getChildByName("image"));
    }
    // Clicks the row through the listener the view gave it.
    void clickRow(size_t row)
    {
        engine::ui::Widget* item = list().getItem(static_cast<ssize_t>(row));
        ASSERT_NE(item, nullptr);
        // These two checks stand for the real touch: the row must accept touches and have a
        // listener. The handler is then called directly with ENDED, the release of the press, so
        // no screen position is involved.
        ASSERT_TRUE(item->isTouchEnabled());
        ASSERT_TRUE(item->hasTouchEventListener());
        view().onRowTouched(item, engine::ui::Widget::TouchEventType::ENDED);
    }
    // Puts the unit on the hex (index) and tells the view, as a deployment does.
    void place(uint32_t unit, int32_t hex)
    {
        const staticmodel::Hex* target = ui().getWorld()->getHex(hex);
        ASSERT_NE(target, nullptr);
        auto* position = h.sim.entityManager.get<components::PositionComponent>(unit);
        ASSERT_NE(position, nullptr);
        // The unit is moved by writing its position, not by an order, so nothing is added to
        // issued. The deployed flag is left alone as well; tests that need it set it themselves.
        position->x = target->getPosition().x;
        position->y = target->getPosition().y;
        // Raised after the position is written, so that whoever listens reads the new place. The
        // check below then makes sure that the position index has the unit on the wanted hex.
        h.sim.eventManager.raise(scripting::EventArgsUU(scripting::EventId::Deployment, unit, 0));
        ASSERT_EQ(h.sim.positionInfo.getHexIndex(unit), hex);
    }
    // The unit must have a DeploymentComponent, since the pointer is followed without a check.
    components::DeploymentComponent& deploymentOf(uint32_t unit)
    {
        return *h.sim.entityManager.get<components::DeploymentComponent>(unit);
    }
    void startPlay(int32_t gameTurn)
    {
        // Changing the counter raises no event, so the list is rebuilt by hand; otherwise it would
        // still show the rows from before the game.
        counter().stage = components::TurnCounterStage::Playing;
        counter().gameTurn = gameTurn;
        view().rebuildList();
    }

    // Declared before h, which takes its path while being constructed and is destroyed first.
    DeploymentRoot root;
    sessiontest::SessionHarness h { root.root(), { (testsupport::binaryDir() / "cs").string() + "/" } };
    std::vector<orders::OrderType> issued;
};

TEST_F(DeploymentViewTest, BeforeTheGameOneRowPerBlueprintInNameOrderCountsTheUnitsStillToPlace)
{
    EXPECT_TRUE(view().isPanelVisible());
    // Arrival points, later turns and the other side are left out; the unit without a
    // blueprint comes last under its own name.
    EXPECT_EQ(rows(),
        (std::vector<RowText> { { "Guard", "1", "2AP" }, { "Light anti-aircraft gun", "2", "3AP" },
            { "Truck", "1", "5AP" }, { "Lost platoon", "1", "1AP" } }));
    // The units of a row include those already placed, while the undeployed list leaves them out.
    // Of the three guns 101 is on the map, so 100 and 102 remain and the row shows a quantity of
    // 2.
    EXPECT_EQ(view().getRowUnits(),
        (std::vector<std::vector<uint32_t>> {
            { kLeader }, { kGunA, kGunPlaced, kGunB }, { kMustDeployTruck }, { kLost } }));
    EXPECT_EQ(view().getRowUndeployed(),
        (std::vector<std::vector<uint32_t>> {
            { kLeader }, { kGunA, kGunB }, { kMustDeployTruck }, { kLost } }));
    // Every two rows after the first have a dark band.
    auto* third = dynamic_cast<engine::ui::Layout*>(list().getItem(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getBackGroundColorType(), engine::ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(third->getBackGroundColorOpacity(), 128);
    auto* second = dynamic_cast<engine::ui::Layout*>(list().getItem(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getBackGroundColorType(), engine::ui::Layout::BackGroundColorType::NONE);

    // Two guns were still to place; with 100 on the map only 102 is left, so the quantity falls
    // from 2 to 1.
    place(kGunA, 20);
    EXPECT_EQ(rows()[1], (RowText { "Light anti-aircraft gun", "1", "3AP" }));
    // With every gun placed the row stays and counts them all.
    place(kGunB, 21);
    EXPECT_EQ(rows()[1], (RowText { "Light anti-aircraft gun", "3", "3AP" }));
    EXPECT_TRUE(view().getRowUndeployed()[1].empty());
}

TEST_F(DeploymentViewTest, InPlayDeployedUnitsDropOutAndLaterArrivalsWaitForTheirTurn)
{
    // Being on the map and being deployed are separate things. Before the game the placed gun
    // stays in its row; in play this flag takes it out, which is why only guns 100 and 102 are
    // expected below.
    deploymentOf(kGunPlaced).deployed = true;
    struct Case {
        int32_t gameTurn;
        std::vector<RowText> expected;
    };
    // The rocket truck is missing on turn 1 and listed on turn 3. It is sorted in by name between
    // the gun and the truck, and the unit without a blueprint still comes last.
    const Case cases[] = {
        { 1,
            { { "Guard", "1", "2AP" }, { "Light anti-aircraft gun", "2", "3AP" }, { "Truck", "1", "5AP" },
                { "Lost platoon", "1", "1AP" } } },
        { 3,
            { { "Guard", "1", "2AP" }, { "Light anti-aircraft gun", "2", "3AP" },
                { "Rocket truck", "1", "1AP" }, { "Truck", "1", "5AP" }, { "Lost platoon", "1", "1AP" } } },
    };
    for (const Case& c : cases) {
        startPlay(c.gameTurn);
        EXPECT_EQ(rows(), c.expected) << "turn " << c.gameTurn;
        EXPECT_EQ(view().getRowUnits()[1], (std::vector<uint32_t> { kGunA, kGunB })) << "turn " << c.gameTurn;
    }
    // In play a row whose units are all placed counts none.
    place(kGunA, 20);
    place(kGunB, 21);
    // place() does not set the deployed flag, so both guns stay in the row: two units, both on the
    // map, leave 0. Before the game the same row would show the full count instead.
    EXPECT_EQ(rows()[1], (RowText { "Light anti-aircraft gun", "0", "3AP" }));
}

TEST_F(DeploymentViewTest, ALeaderRowShowsTheBlueprintItLeadsAndItsPicture)
{
    // The sample draws no guard: lend it the squad's picture.
    engine::SpriteFrameCache& frames = h.rig.spriteFrames;
    engine::SpriteFrame* squad = frames.getSpriteFrameByName("help2-unit-images/rifle-squad.png");
    ASSERT_NE(squad, nullptr);
    frames.addSpriteFrame(squad, "help2-unit-images/guard.png");
    // With the leader flag the row carries the name of the led blueprint, "Guard"; without it the
    // unit's own, "Guard leader". The picture is the guard's in both cases.
    struct Case {
        bool leader;
        const char* name;
    };
    for (const Case& c : { Case { true, "Guard" }, Case { false, "Guard leader" } }) {
        h.sim.entityManager.get<components::QualityComponent>(kLeader)->leader = c.leader;
        // A fresh capture for each case, opened before the rebuild, so that a missing-image
        // message can only come from that rebuild.
        testsupport::LogCapture log;
        view().rebuildList();
        EXPECT_EQ(rows()[0].name, c.name) << c.leader;
        engine::ui::ImageView* image = imageOf(0);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible());
        EXPECT_EQ(image->getRenderer().getName(), "help2-unit-images/guard.png") << c.leader;
        EXPECT_FALSE(log.contains("Missing ImageView image")) << c.leader;
    }
    // The other rows show their own blueprint's picture, later rows at twice the size.
    ASSERT_NE(imageOf(1), nullptr);
    EXPECT_EQ(imageOf(1)->getRenderer().getName(), "help2-unit-images/light-anti-aircraft-gun.png");
    EXPECT_FLOAT_EQ(imageOf(1)->getScale(), 2.0f);
}

TEST_F(DeploymentViewTest, AUnitWhoseBlueprintIsMissingIsListedUnderItsNameWithoutAPicture)
{
    testsupport::LogCapture log;
    // The list was already built during SetUp, before the capture began. Building it again makes
    // the message appear where the test can see it.
    view().rebuildList();
    EXPECT_TRUE(log.contains("Entity 150 lacks blueprint for deployment"));
    ASSERT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[3], (RowText { "Lost platoon", "1", "1AP" }));
    ASSERT_NE(imageOf(3), nullptr);
    EXPECT_FALSE(imageOf(3)->isVisible());
    // Placing it counts like any other unit.
    place(kLost, 22);
    EXPECT_EQ(rows()[3], (RowText { "Lost platoon", "1", "1AP" }));
    // The text alone cannot tell the difference: one unit still to place shows 1, and a row with
    // all its units placed before the game shows its total, also 1. The empty undeployed list
    // proves that the unit was counted as placed.
    EXPECT_TRUE(view().getRowUndeployed()[3].empty());
}

TEST_F(DeploymentViewTest, ARowClickMarksThePlacedUnitsBeforeTheGameAndSelectsAnUnplacedOneDuringIt)
{
    gameui::HexHighlightLayer* highlights = ui().getHighlightLayer();
    ASSERT_NE(highlights, nullptr);
    // Now two of the three guns are on the map, 100 on hex 30 and 101 where the scenario put it.
    // Gun 102 has no place and adds no mark.
    place(kGunA, 30);
    clickRow(1);
    EXPECT_EQ(view().getSelectedRow(), 1);
    EXPECT_EQ(highlights->getHighlightedHexes(),
        (std::set<int32_t> { 30, h.sim.positionInfo.getHexIndex(kGunPlaced) }));
    // A row with nothing placed clears the marks.
    clickRow(0);
    EXPECT_TRUE(highlights->getHighlightedHexes().empty());
    // Before the game a click only marks hexes; -1 means that no unit is selected.
    EXPECT_EQ(ui().getViewingPlayer()->getSelected(), -1);

    startPlay(1);
    clickRow(1);
    // Guns 100 and 101 are on the map, so 102 is the one left to place, and the click selects it.
    EXPECT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kGunB));
}

TEST_F(DeploymentViewTest, EndingIsRefusedWhileAUnitThatMustDeployIsOffTheMapEveryTime)
{
    ASSERT_NE(ui().getEndTurnButton(), nullptr);
    const auto unitsBefore = view().getRowUnits();
    const auto rowsBefore = rows();
    // Gives the refusal something to lose: the checks in the loop expect this selection to
    // survive.
    ui().selectEntity(static_cast<int32_t>(kGunA), false, false);
    // The second attempt shows that a refusal leaves nothing behind that would let the next one
    // through. The truck stays off the map all the while.
    for (int attempt = 0; attempt < 2; ++attempt) {
        testsupport::LogCapture log;
        // run() returns true although the end is refused, because the command itself was carried
        // out. The refusal shows only in the log and in the unchanged state.
        ASSERT_TRUE(run("endDeployment()"));
        EXPECT_TRUE(log.contains("Cannot end Deployment Phase")) << attempt;
        EXPECT_TRUE(issued.empty()) << attempt;
        EXPECT_TRUE(view().isPanelVisible()) << attempt;
        EXPECT_EQ(view().getRowUnits(), unitsBefore) << attempt;
        EXPECT_EQ(rows(), rowsBefore) << attempt;
        EXPECT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kGunA)) << attempt;
        EXPECT_FALSE(view().canEndDeployment()) << attempt;
    }
}

TEST_F(DeploymentViewTest, AnIssuedEndHidesThePanelAndARefusedOneKeepsEverything)
{
    struct Case {
        const char* what;
        bool refuse;
    };
    // The refused case has to come first, since it leaves the panel, rows and selection as they
    // were. An issued end clears all three, and the second case would have nothing to start from.
    for (const Case c : { Case { "refused", true }, Case { "issued", false } }) {
        SCOPED_TRACE(c.what);
        issued.clear();
        // With the truck on the map canEndDeployment() turns true, so a refusal after this point
        // comes from the order and not from the view's own check.
        place(kMustDeployTruck, 25);
        ASSERT_TRUE(view().canEndDeployment());
        ui().selectEntity(static_cast<int32_t>(kGunA), false, false);
        ASSERT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kGunA));
        const auto unitsBefore = view().getRowUnits();
        // Another side's turn by now: the player's list still offers the end, the game refuses it.
        if (c.refuse)
            counter().phasingSide = 1;
        testsupport::LogCapture log;
        ASSERT_TRUE(run("endDeployment()"));
        // Logged in both cases, so this line does not show that the order was accepted; the issued
        // list does.
        EXPECT_TRUE(
            log.contains("Ending Deployment for current player. Another player will do deployment next."));
        if (c.refuse) {
            EXPECT_TRUE(issued.empty());
            EXPECT_TRUE(view().isPanelVisible());
            EXPECT_EQ(view().getRowUnits(), unitsBefore);
            EXPECT_EQ(ui().getViewingPlayer()->getSelected(), static_cast<int32_t>(kGunA));
            // The event log stays below the open panel.
            EXPECT_FLOAT_EQ(h.hud.eventLog.getPanel()->getPositionY(), view().getPanelBottom());
            // Hands the turn back to side 0, which the issued case needs for its order to be
            // accepted.
            counter().phasingSide = 0;
        } else {
            EXPECT_EQ(issued, (std::vector<orders::OrderType> { orders::OrderType::EndTurn }));
            EXPECT_FALSE(view().isPanelVisible());
            EXPECT_TRUE(view().getRowUnits().empty());
            EXPECT_EQ(ui().getViewingPlayer()->getSelected(), -1);
            ASSERT_NE(ui().getScenarioInfo(), nullptr);
            // With the panel gone, the event log lines up with the bottom of the scenario info
            // instead of the bottom of the panel.
            EXPECT_FLOAT_EQ(h.hud.eventLog.getPanel()->getPositionY(), ui().getScenarioInfo()->getBottom());
        }
    }
}

TEST_F(DeploymentViewTest, EndPhaseIsPreferredToEndTurn)
{
    // The entity that carries the turn counter; the end-of-phase order is made for it.
    const uint32_t holder
        = h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).begin()->first;
    // A deployment rule that also offers the end of the phase to this side.
    h.sim.possibleOrderHooks.setGenerator(orders::GeneratorSlot::Deployments,
        [holder](uint32_t, const orders::PossibleOrders&, orders::PossibleOrderList& out) {
            // Added to the offers, not put in place of them: the end of the turn must stay in the
            // list for the preference to mean anything.
            out.push_back(
                std::make_shared<orders::PossibleOrder>(std::make_shared<orders::EndPhaseOrder>(holder)));
        });
    place(kMustDeployTruck, 25);
    ui().selectEntity(static_cast<int32_t>(kGunA), false, false);
    bool endTurn = false;
    bool endPhase = false;
    for (const auto& possible : ui().getViewingPlayer()->getList()) {
        endTurn = endTurn || possible->order->type() == orders::OrderType::EndTurn;
        endPhase = endPhase || possible->order->type() == orders::OrderType::EndPhase;
    }
    // Without both offers the test would pass with no choice having been made.
    ASSERT_TRUE(endTurn && endPhase);
    testsupport::LogCapture log;
    ASSERT_TRUE(run("endDeployment()"));
    EXPECT_TRUE(log.contains("Ending Deployment Phase. Keeping same phasing player."));
    // Exactly one order goes out; the end of the turn is not sent after the end of the phase.
    EXPECT_EQ(issued, (std::vector<orders::OrderType> { orders::OrderType::EndPhase }));
    EXPECT_FALSE(view().isPanelVisible());
}

TEST_F(DeploymentViewTest, TheListScrollsBackToTheLastRowClicked)
{
    // Turn 3 gives five rows, enough for the last to lie outside the list when it is scrolled to
    // the top, as the check on rowBottom(4) confirms.
    startPlay(3);
    ASSERT_EQ(rows().size(), 5u);
    clickRow(4);
    ASSERT_EQ(view().getSelectedRow(), 4);
    // Bottom of the row in the list's own space.
    const auto rowBottom = [this](size_t row) {
        // The row's position is relative to the inner container, which moves when the list
        // scrolls, so its offset is added. 0 means the row rests on the lower edge of the list; a
        // negative value means it reaches below.
        return list().getItem(static_cast<ssize_t>(row))->getPosition().y
            + list().getInnerContainerPosition().y;
    };
    // Scrolls to the first row without a click, so the selected row stays 4 while it is out of
    // sight.
    list().jumpToItem(0, engine::Vec2(0, 1), engine::Vec2(0, 1));
    ASSERT_LT(rowBottom(4), -1.0f);
    // No unit has moved. The event is raised only to make the view refresh its list, which must
    // bring the selected row back.
    h.sim.eventManager.raise(scripting::EventArgsUU(scripting::EventId::Deployment, kGunA, 0));
    EXPECT_EQ(view().getSelectedRow(), 4);
    EXPECT_NEAR(rowBottom(4), 0.0f, 0.01f);
}

TEST_F(DeploymentViewTest, DeselectingHidesThePanelAndAResetForgetsTheControls)
{
    ASSERT_TRUE(view().isPanelVisible());
    view().entitySelected(static_cast<int32_t>(kGunA));
    EXPECT_TRUE(view().isPanelVisible());
    // Unlike the selection of a unit just above, -1 stands for no selection and closes the panel.
    ui().selectEntity(-1, false, false);
    EXPECT_FALSE(view().isPanelVisible());
    view().reset();
    EXPECT_EQ(view().getList(), nullptr);
    EXPECT_TRUE(view().getRowUnits().empty());
    EXPECT_EQ(view().getSelectedRow(), -1);
    // Without controls nothing is drawn and nothing breaks.
    view().rebuildList();
    EXPECT_FALSE(view().isPanelVisible());
    EXPECT_EQ(view().getPanelBottom(), 0.0f);
}

} // namespace

TEST_F(DeploymentViewTest, InPlayTheReinforcementButtonTogglesThePanelWhileADeploymentIsOpen)
{
    startPlay(1);
    // The toggling below starts from a closed panel.
    view().setPanelVisible(false);
    // Searched for from two levels above the list, since this button has to be found while the
    // panel is closed. The end button further down is looked up from the list's direct parent.
    engine::ui::Button* button = t2d::utils::findOptionalControl<engine::ui::Button>(
        list().getParent() ? list().getParent()->getParent() : nullptr, "addReinforcementButton");
    ASSERT_NE(button, nullptr);
    // Only the phasing side's deployment shows the button, whatever side the event names.
    h.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::EnterDeployment, 1));
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(view().isReinforcementShown());
    // Opening a deployment only offers the button; the panel waits for the player to press it.
    EXPECT_FALSE(view().isPanelVisible());

    struct Step {
        bool panel;
        const char* image;
    };
    // Each command flips the panel: the first opens it and shows the pressed picture, the second
    // closes it and brings the normal one back.
    for (const Step step : { Step { true, "core-ingame/button-reinforcement-pressed.png" },
             Step { false, "core-ingame/button-reinforcement.png" } }) {
        ASSERT_TRUE(run("addReinforcement()"));
        EXPECT_EQ(view().isPanelVisible(), step.panel) << step.image;
        EXPECT_EQ(button->getRendererNormal().getName(), step.image);
    }
    // The end button belongs to the deployment before the game only.
    ASSERT_TRUE(run("addReinforcement()"));
    auto* end
        = t2d::utils::findOptionalControl<engine::ui::Button>(list().getParent(), "endDeploymentButton");
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(end->isVisible());

    // Without an open deployment the command changes nothing.
    ASSERT_TRUE(run("addReinforcement()"));
    // The third command opened the panel for the look at the end button and the fourth closed it,
    // so a panel that opened after the next one would be noticed.
    ASSERT_FALSE(view().isPanelVisible());
    // Step 0 means that no deployment is open.
    counter().deploymentStep = 0;
    ASSERT_TRUE(run("addReinforcement()"));
    EXPECT_FALSE(view().isPanelVisible());
    // A side of none closes it all.
    h.sim.eventManager.raise(scripting::EventArgsU(scripting::EventId::EnterDeployment, 0xFFFFFFFFu));
    // The side 0xFFFFFFFF is -1 stored in an unsigned value, so it matches no player.
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(view().isReinforcementShown());
}

TEST_F(DeploymentViewTest, ATurnStartRebuildsTheListAndAnEmptyListHidesThePanel)
{
    // Every unit of the side leaves the list once placed and deployed in play.
    counter().stage = components::TurnCounterStage::Playing;
    int32_t hex = 40;
    // The rocket truck is left out because it is not due yet and so has no row to lose.
    for (uint32_t unit : { kGunA, kGunPlaced, kGunB, kMustDeployTruck, kLeader, kLost }) {
        // The flag is what takes a unit off the list in play; placing alone would leave its row
        // with a count of 0. The running index puts the six units on hexes 40 to 45.
        deploymentOf(unit).deployed = true;
        place(unit, hex++);
    }
    // Opened on purpose, so that finding it closed afterwards can be put down to the start of the
    // turn.
    view().setPanelVisible(true);
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
    EXPECT_TRUE(view().getRowUnits().empty());
    EXPECT_FALSE(view().isPanelVisible());
    EXPECT_TRUE(rows().empty());
    // The list keeps its model row for the next deployment.
    EXPECT_EQ(list().getItems().size(), 1u);
}
