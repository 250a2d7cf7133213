// The road from a click to an order on crossroads: a tap selects a unit, cycles a stack,
// issues the move or attack filed under the tapped hex, opens the facing choice on a long
// press or right click, singles out a hex with what it sees, and selects off-map units; a
// selection files the unit's orders by hex and paints them. Orders are counted as the
// dispatcher stores them. In the Napoleonic test mod, a click on the hex where two charges
// end offers their targets.
#include "support/HubTapBed.h"

#include "support/EraHubBed.h"

#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Text.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/FacingView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexMarkers.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/SelectionRing.h"
#include "gameui/StatusLine.h"
#include "menuui/WindowController.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/CommandManager.h"
#include "systems/OffMapEntitySystem.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <cmath>

namespace
{

using orders::OrderType;

class TapHandling : public testsupport::HubTapBed
{
protected:
    // A hex filed with a Move first and no other unit in it, away from the unit's own.
    int32_t emptyMoveHex()
    {
        for (const auto& [hex, possible] : ui().getOrdersByHex())
            if (possible->order->type() == OrderType::Move
                && h.hud.stacks.getTopEntity(world().getHex(hex)) < 0)
                return hex;
        return -1;
    }
    // Puts the unit on the hex's centre.
    void place(uint32_t unit, int32_t hex)
    {
        auto* position = sim().entityManager.get<components::PositionComponent>(unit);
        ASSERT_NE(position, nullptr);
        position->x = world().getHex(hex)->getPosition().x;
        position->y = world().getHex(hex)->getPosition().y;
        sim().positionInfo.invalidate();
        ASSERT_EQ(hexOf(unit), hex);
    }
    // A filed ranged attack with effect, and its target's hex.
    std::shared_ptr<orders::PossibleOrder> filedShot(int32_t& hex)
    {
        for (const auto& [at, possible] : ui().getOrdersByHex())
            if (possible->order->type() == OrderType::RangedAttack
                && static_cast<const orders::PossibleRangedAttack&>(*possible).effectiveness
                    > 1.1920929e-7f) {
                hex = at;
                return possible;
            }
        return nullptr;
    }
    // The text of the HUD's status line.
    std::string statusText()
    {
        auto* window = h.windows.getWindowController<menuui::WindowController>("map-overlay");
        auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(
            window ? window->getRootNode() : nullptr, gameui::StatusLine::kControl);
        return text ? text->getString() : "<no control>";
    }
    size_t count(OrderType type) const
    {
        return static_cast<size_t>(std::count_if(
            received.begin(), received.end(), [type](const Received& r) { return r.type == type; }));
    }
};

class Selection : public testsupport::HubTapBed
{
};

class NapoleonicTaps : public testsupport::EraHubBed
{
protected:
    NapoleonicTaps()
        : testsupport::EraHubBed("napoleonic", "two-villages")
    {
    }
    static constexpr uint32_t kHussars = 14;
    static constexpr uint32_t kEnemyLine = 20;
    static constexpr uint32_t kEnemyLine2 = 21;
};

} // namespace

TEST_F(TapHandling, AClickOnAnOwnUnitSelectsItPaintsItsMovesAndNamesIt)
{
    std::vector<unsigned> raised;
    sim().eventManager.subscribe(
        scripting::EventId::EntitySelected, this, [&raised](unsigned entity) { raised.push_back(entity); });
    const std::string before = statusText();
    tap(hexOf(kTank));
    sim().eventManager.unsubscribe(scripting::EventId::EntitySelected, this);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_EQ(raised, std::vector<unsigned> { kTank });
    ASSERT_FALSE(ui().getOrdersByHex().empty());
    std::set<int32_t> filed;
    for (const auto& entry : ui().getOrdersByHex())
        filed.insert(entry.first);
    // Each painted hex holds a filed order (a target of no effect is filed but not painted).
    const std::set<int32_t> painted = ui().getHighlightLayer()->getHighlightedHexes();
    ASSERT_FALSE(painted.empty());
    for (int32_t hex : painted)
        EXPECT_TRUE(filed.count(hex)) << hex;
    EXPECT_EQ(ui().getRingsA()->getEntity(), static_cast<int32_t>(kTank));
    EXPECT_NE(emptyMoveHex(), -1);
    // The status line speaks of the selected unit now.
    EXPECT_NE(statusText(), before);
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, AClickOnAHighlightedHexMovesOnceAndASecondClickWhileWalkingDoesNothing)
{
    tap(hexOf(kTank));
    const int32_t destination = emptyMoveHex();
    ASSERT_NE(destination, -1);
    tap(destination);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, OrderType::Move);
    EXPECT_EQ(received[0].entity, kTank);
    EXPECT_EQ(received[0].side, 0u);
    EXPECT_EQ(ui().getLastMoveHex(), destination);
    EXPECT_EQ(ui().getLastMoveEntity(), static_cast<int32_t>(kTank));
    // The orders of the tap are gone from the map.
    EXPECT_TRUE(ui().getOrdersByHex().empty());
    sim().speedController.update(true);
    ASSERT_TRUE(behaviours::PathMoveAction::hasPath(
        sim().entityManager.peek<components::BehaviourTreeComponent>(kTank)));
    const int32_t selection = selected();
    tap(destination);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(selected(), selection);
    EXPECT_EQ(ui().getLastMoveHex(), -1);
}

TEST_F(TapHandling, AClickOnAnEnemyInRangeShootsAndAShotOfNoEffectIsNeverClicked)
{
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    placeEnemyTankInReach();
    tap(hexOf(kTank));
    int32_t target = -1;
    std::shared_ptr<orders::PossibleOrder> shot = filedShot(target);
    ASSERT_NE(shot, nullptr);
    // No move into a hex the unit shoots at.
    for (const auto& [hex, possible] : ui().getOrdersByHex())
        if (possible->order->type() == OrderType::RangedAttack) {
            const std::vector<OrderType> types = filedAt(hex);
            EXPECT_EQ(std::count(types.begin(), types.end(), OrderType::Move), 0) << hex;
        }
    // The same shot of no effect: the click goes to the hex's unit instead.
    static_cast<orders::PossibleRangedAttack&>(*shot).effectiveness = 0.0f;
    tap(target);
    EXPECT_EQ(count(OrderType::RangedAttack), 0u);
    tap(hexOf(kTank));
    shot = filedShot(target);
    ASSERT_NE(shot, nullptr);
    tap(target);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, OrderType::RangedAttack);
    EXPECT_EQ(received[0].entity, kTank);
}

TEST_F(TapHandling, AClickIssuesOnlyWhatThePossibleOrdersHoldNow)
{
    tap(hexOf(kTank));
    const int32_t destination = emptyMoveHex();
    ASSERT_NE(destination, -1);
    // Rebuilt behind the tables' back: equal orders, new objects. The click issues the new one.
    player().update();
    tap(destination);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, OrderType::Move);
    EXPECT_EQ(received[0].entity, kTank);

    received.clear();
    tap(hexOf(kTruck));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTruck));
    const int32_t truckMove = emptyMoveHex();
    ASSERT_NE(truckMove, -1);
    // Another unit's orders now: the truck's filed move is no longer on offer.
    player().selectEntity(static_cast<int32_t>(kOffMapGuns));
    tap(truckMove);
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, AClickOnAStackWhoseTopIsSelectedSelectsTheNext)
{
    // A stack of four: the other side's tanks and truck join its squad on one hex.
    const int32_t hex = hexOf(20);
    for (uint32_t unit : { 23u, 24u, 27u })
        place(unit, hex);
    std::vector<int32_t> chosen;
    for (int i = 0; i < 5; ++i) {
        tap(hex);
        chosen.push_back(selected());
    }
    EXPECT_EQ(std::set<int32_t>(chosen.begin(), chosen.begin() + 4), (std::set<int32_t> { 20, 23, 24, 27 }));
    // Round again to the first.
    EXPECT_EQ(chosen[4], chosen[0]);
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, ALongPressOrRightClickOpensTheFacingChoiceOfAUnitThatMayFace)
{
    // The unit that may face, found as the tap asks.
    int32_t facer = -1;
    for (uint32_t unit : { 10u, 11u, 12u, 13u, 14u })
        if (facer < 0) {
            player().selectEntity(static_cast<int32_t>(unit));
            if (player().canFace())
                facer = static_cast<int32_t>(unit);
        }
    player().clearSelection();
    ASSERT_NE(facer, -1);
    struct Case {
        const char* name;
        bool right;
        float seconds;
    };
    // 31 frames at 60 a second is held long enough; a short press is a plain tap.
    for (const Case& c :
        { Case { "right click", true, 0.1f }, Case { "long press", false, 31.0f / 60.0f } }) {
        ASSERT_FALSE(h.hud.facingView.isChoosing()) << c.name;
        tap(hexOf(static_cast<uint32_t>(facer)), c.right, c.seconds);
        EXPECT_EQ(selected(), facer) << c.name;
        EXPECT_EQ(h.hud.facingView.getEntity(), facer) << c.name;
        // An open choice takes the next tap: it is closed as the "cancel" command closes it.
        h.hud.facingView.beginChoice(gameui::FacingView::kNone);
        player().clearSelection();
    }
    // An enemy cannot be turned: the selection stays as it was.
    place(kEnemyTank, hexOf(20));
    tap(hexOf(kTank));
    ASSERT_EQ(ui().getOrdersByHex().count(hexOf(kEnemyTank)), 0u);
    tap(hexOf(kEnemyTank), true);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_FALSE(h.hud.facingView.isChoosing());
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, OnlyThePhasingSideSelectsDuringPreGameDeploymentAndNobodyBeforeTheGame)
{
    components::TurnCounterComponent& counter = h.turnCounter();
    place(kEnemyTank, hexOf(20));
    struct Case {
        const char* name;
        components::TurnCounterStage stage;
        int32_t deploymentStep;
        uint32_t unit;
        bool selects;
    };
    for (const Case& c : {
             Case { "before the game", components::TurnCounterStage::Pregame, 0, kTank, false },
             Case { "deployment, own unit", components::TurnCounterStage::Pregame, 1, kTank, true },
             Case { "deployment, enemy", components::TurnCounterStage::Pregame, 1, kEnemyTank, false },
             Case { "playing, enemy", components::TurnCounterStage::Playing, 0, kEnemyTank, true },
             Case { "over", components::TurnCounterStage::Over, 0, kTank, true },
         }) {
        counter.stage = c.stage;
        counter.deploymentStep = c.deploymentStep;
        player().clearSelection();
        tap(hexOf(c.unit));
        EXPECT_EQ(selected(), c.selects ? static_cast<int32_t>(c.unit) : -1) << c.name;
    }
}

TEST_F(TapHandling, ARightClickOnAnEmptySeenHexRingsItAndOutlinesWhatItSees)
{
    tap(hexOf(kTank));
    int32_t empty = -1;
    for (int32_t hex = 0; hex < world().getHexCount() && empty < 0; ++hex)
        if (h.hud.stacks.getTopEntity(world().getHex(hex)) < 0 && !ui().getOrdersByHex().count(hex))
            empty = hex;
    ASSERT_NE(empty, -1);
    tap(empty, true);
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(ui().getRingsA()->getHex(), empty);
    std::set<int32_t> seen;
    orders::collectSightHexes(empty, sim().entityManager, world(), sim().positionInfo, seen, sim().mod);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.count(empty));
    // The rim of what it sees is drawn.
    const auto& tiles = ui().getHexOutline()->getTiles();
    ASSERT_FALSE(tiles.empty());
    for (const auto& tile : tiles)
        EXPECT_TRUE(seen.count(tile.hex)) << tile.hex;
    // A plain tap there clears the ring's area again.
    tap(empty);
    EXPECT_TRUE(ui().getHexOutline()->getTiles().empty());
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, AnOffMapUnitIsHitOnlyStrictlyInsideItsReach)
{
    ASSERT_TRUE(sim().offMapEntities.isOffMap(kOffMapGuns));
    const auto* position = sim().entityManager.peek<components::PositionComponent>(kOffMapGuns);
    ASSERT_NE(position, nullptr);
    struct Case {
        float distance;
        bool selects;
    };
    for (const Case& c : { Case { 0.57735026f, false }, Case { 0.5773f, true }, Case { 0.0f, true } }) {
        player().clearSelection();
        ui().selectOffMapEntityAt(engine::Vec2(position->x + c.distance, position->y));
        EXPECT_EQ(selected(), c.selects ? static_cast<int32_t>(kOffMapGuns) : -1) << c.distance;
    }
    // Through a click beside the map.
    player().clearSelection();
    ASSERT_EQ(world().getHexAt({ position->x, position->y + 0.25f }), nullptr);
    ui().handleTap(mapPoint(engine::Vec2(position->x, position->y + 0.25f)), false, false, 0.1f);
    EXPECT_EQ(selected(), static_cast<int32_t>(kOffMapGuns));
}

TEST_F(TapHandling, ClicksBesideTheMapOrAtTheEndOfADragDoNothing)
{
    tap(hexOf(kTank));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    const int32_t destination = emptyMoveHex();
    ASSERT_NE(destination, -1);
    // A drag that ends on a move hex.
    ui().handleTap(centreOf(destination), true, false, 0.1f);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    // Far beside the map, where no unit stands.
    ui().handleTap(mapPoint(engine::Vec2(-500.0f, -500.0f)), false, false, 0.1f);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_TRUE(received.empty());
}

TEST_F(TapHandling, AVisibilityShorterThanTheWorldCountsAsUnseen)
{
    auto* side = sim().entityManager.get<components::SideComponent>(0);
    ASSERT_NE(side, nullptr);
    const int32_t hex = hexOf(kTank);
    ASSERT_GT(hex, 0);
    side->visibility.assign(static_cast<size_t>(hex), true);
    tap(hex);
    EXPECT_EQ(selected(), -1);
    side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
    tap(hex);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
}

TEST_F(TapHandling, AClickOnAHexAUnitCoversGoesToTheUnitsOwnHex)
{
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    placeEnemyTankInReach();
    // The enemy tank covers its six neighbours.
    auto* obstruction = sim().entityManager.get<components::ObstructionComponent>(kEnemyTank);
    if (!obstruction) {
        sim().entityManager.addComponent(std::make_unique<components::ObstructionComponent>(), kEnemyTank);
        obstruction = sim().entityManager.get<components::ObstructionComponent>(kEnemyTank);
    }
    ASSERT_NE(obstruction, nullptr);
    obstruction->occupiedNeighbours = components::ObstructionComponent::kAllNeighbours;
    sim().positionInfo.invalidate();
    sim().entityManager.get<components::SideComponent>(0)->visibility.assign(
        static_cast<size_t>(world().getHexCount()), true);
    const int32_t owner = hexOf(kEnemyTank);
    std::vector<int32_t> covered;
    for (int d = 0; d < 6; ++d)
        if (const staticmodel::Hex* next = world().getHex(owner)->getNeighbour(d))
            if (const int32_t top = h.hud.stacks.getTopEntity(next);
                top < 0 || top == static_cast<int32_t>(kEnemyTank))
                covered.push_back(next->getIndex());
    ASSERT_FALSE(covered.empty());

    // Nothing selected: a click beside it selects the unit that covers the hex.
    tap(covered[0]);
    EXPECT_EQ(selected(), static_cast<int32_t>(kEnemyTank));

    // Our tank selected: a covered hex without an order of its own goes to the covering
    // unit's hex, and its shot there is made.
    std::vector<uint32_t> targets;
    sim().orderDispatcher.addListener(&targets, [&targets](const orders::Order& order, uint32_t, int) {
        if (order.type() == OrderType::RangedAttack)
            targets.push_back(static_cast<const orders::RangedAttackOrder&>(order).getTarget());
    });
    tap(hexOf(kTank));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    int32_t shotHex = -1;
    ASSERT_NE(filedShot(shotHex), nullptr);
    ASSERT_EQ(shotHex, owner);
    ASSERT_TRUE(filedAt(covered[0]).empty());
    tap(covered[0]);
    EXPECT_EQ(targets, std::vector<uint32_t> { kEnemyTank });
    sim().orderDispatcher.removeListener(&targets);
}

TEST_F(Selection, FilesEveryOrderUnderTheHexATapMustHitAndPaintsIt)
{
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    size_t moves = 0;
    for (const auto& possible : player().getList())
        if (possible->order->type() == OrderType::Move) {
            ++moves;
            const auto hex
                = static_cast<int32_t>(static_cast<const orders::MoveOrder&>(*possible->order).getHex());
            bool found = false;
            for (auto [it, end] = ui().getOrdersByHex().equal_range(hex); it != end; ++it)
                found = found || it->second == possible;
            EXPECT_TRUE(found) << hex;
        }
    EXPECT_GT(moves, 0u);
    // The reach of every weapon is outlined; the probabilities shown, unless asked not to.
    std::set<int32_t> reach;
    orders::collectRangeHexes(
        kTank, sim().entityManager, world(), sim().combatInfo, sim().positionInfo, reach, sim().mod);
    EXPECT_EQ(ui().getOutlineHexes(), reach);
    EXPECT_FALSE(ui().getHexOutline()->getTiles().empty());
    EXPECT_TRUE(ui().getProbabilityOverlay()->isShown());
    ui().selectEntity(static_cast<int32_t>(kTank), false, true);
    EXPECT_FALSE(ui().getProbabilityOverlay()->isShown());
    EXPECT_EQ(ui().getRingsA()->getEntity(), static_cast<int32_t>(kTank));
    EXPECT_FALSE(ui().getRingsB()->isShown());
}

TEST_F(Selection, NoneClearsTheOrdersAndMarksTheUnitsThatCanAct)
{
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_FALSE(ui().getOrdersByHex().empty());
    // An id that names nothing keeps the selection; -1 clears it.
    ui().selectEntity(9999, false, false);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    ui().selectEntity(-1, false, false);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(ui().getOrdersByHex().empty());
    std::set<uint32_t> active;
    player().collectActiveEntities(active, false, false);
    std::set<int32_t> hexes;
    for (uint32_t unit : active)
        if (hexOf(unit) >= 0)
            sim().positionInfo.collectOccupiedHexes(unit, hexes);
    ASSERT_FALSE(hexes.empty());
    EXPECT_EQ(ui().getHighlightLayer()->getHighlightedHexes(), hexes);
    // The one left out of the marks, and a unit without a hex on a marker.
    ui().highlightActiveUnits(static_cast<int32_t>(kTank));
    EXPECT_FALSE(ui().getHighlightLayer()->getHighlightedHexes().count(hexOf(kTank))
        && hexOf(kTank) != hexOf(18));
    // The off-map guns get a marker; the turn-3 reinforcement waiting west of the map counts as
    // able to move, yet no tap can order it before it arrives, so it gets none.
    ASSERT_TRUE(active.count(kWaitingReinforcement));
    ASSERT_LT(hexOf(kWaitingReinforcement), 0);
    size_t expectedMarkers = 0;
    for (uint32_t unit : active)
        if (sim().offMapEntities.isOffMap(unit))
            ++expectedMarkers;
    EXPECT_EQ(ui().getHexMarkers()->getShownCount(), expectedMarkers);
}

TEST_F(Selection, RallyingShowsTheRallyTargetsInPlaceOfTheSelectionsOrders)
{
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_FALSE(ui().getHighlightLayer()->getHighlightedHexes().empty());
    std::set<int32_t> targets;
    for (const auto& possible : offered(OrderType::Rally))
        targets.insert(hexOf(possible->order->entity()));
    std::string error;
    ASSERT_TRUE(sim().commandManager.run("rallyUnit();", &error)) << error;
    EXPECT_EQ(ui().getHighlightLayer()->getHighlightedHexes(), targets);
    std::set<int32_t> filed;
    for (const auto& [hex, possible] : ui().getOrdersByHex()) {
        EXPECT_EQ(possible->order->type(), OrderType::Rally);
        filed.insert(hex);
    }
    EXPECT_EQ(filed, targets);
}

TEST_F(NapoleonicTaps, TwoChargesEndingOnOneHexOfferTheirTargetsAndAClickOnOneIssuesIt)
{
    // The hussars two hexes west of an empty hex whose north-east and south-east neighbours
    // hold two enemy lines, away from every other unit.
    const int32_t end = hexAt(9, 10);
    const staticmodel::Hex* endHex = world().getHex(end);
    ASSERT_NE(endHex, nullptr);
    // Its neighbours by where they lie: the one due west, and the two east of it.
    const staticmodel::Hex* west = nullptr;
    std::vector<int32_t> east;
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = endHex->getNeighbour(d);
        ASSERT_NE(next, nullptr) << d;
        const engine::Vec2 by = next->getPosition() - endHex->getPosition();
        if (by.x < 0 && std::fabs(by.y) < 1e-3f)
            west = next;
        else if (by.x > 0 && std::fabs(by.y) > 1e-3f)
            east.push_back(next->getIndex());
    }
    ASSERT_NE(west, nullptr);
    ASSERT_EQ(east.size(), 2u);
    const staticmodel::Hex* start = nullptr;
    for (int d = 0; d < 6; ++d) {
        const staticmodel::Hex* next = west->getNeighbour(d);
        if (next && next->getPosition().x < west->getPosition().x - 0.5f
            && std::fabs(next->getPosition().y - west->getPosition().y) < 1e-3f)
            start = next;
    }
    ASSERT_NE(start, nullptr);
    place(kHussars, start->getIndex());
    const int32_t firstTarget = east[0];
    const int32_t secondTarget = east[1];
    place(kEnemyLine, firstTarget);
    place(kEnemyLine2, secondTarget);
    seeEverything();
    tap(hexOf(kHussars));
    ASSERT_EQ(player().getSelected(), static_cast<int32_t>(kHussars));
    // Both charges are offered and end on the empty hex.
    int endingThere = 0;
    for (const auto& possible : player().getList())
        if (possible->order->type() == OrderType::Charge) {
            const auto& charge = static_cast<const orders::ChargeOrder&>(*possible->order);
            if (static_cast<int32_t>(charge.getChargeHex()) == end
                && (charge.getTarget() == kEnemyLine || charge.getTarget() == kEnemyLine2))
                ++endingThere;
        }
    ASSERT_EQ(endingThere, 2);

    // A click on the shared end hex: both targets offered with the path, nothing issued.
    tap(end);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(player().getSelected(), static_cast<int32_t>(kHussars));
    std::set<int32_t> offered;
    for (const auto& [hex, possible] : ui().getAlternateOrdersByHex()) {
        offered.insert(hex);
        EXPECT_EQ(possible->order->type(), OrderType::Charge);
        EXPECT_EQ(static_cast<int32_t>(static_cast<const orders::ChargeOrder&>(*possible->order).getChargeHex()),
            end);
    }
    EXPECT_EQ(offered, (std::set<int32_t> { firstTarget, secondTarget }));
    EXPECT_EQ(ui().getPathArrows()->getTargets(), offered);
    ASSERT_FALSE(ui().getPathArrows()->getPath().empty());
    EXPECT_EQ(ui().getPathArrows()->getPath().back(), end);
    EXPECT_EQ(ui().getHighlightLayer()->getHighlightedHexes(), offered);

    // A click on one target issues the charge that ends on the chosen hex, against it.
    tap(secondTarget);
    ASSERT_EQ(received.size(), 1u);
    ASSERT_EQ(received[0]->type(), OrderType::Charge);
    const auto& issued = static_cast<const orders::ChargeOrder&>(*received[0]);
    EXPECT_EQ(issued.entity(), kHussars);
    EXPECT_EQ(issued.getTarget(), kEnemyLine2);
    EXPECT_EQ(static_cast<int32_t>(issued.getChargeHex()), end);
    EXPECT_TRUE(ui().getAlternateOrdersByHex().empty());
}
