// The order dispatcher: what it refuses and what that costs, the action
// points, the camera wait with its callbacks, and the gate for orders that
// come from outside.
#include "orders/OrderDispatcher.h"

#include "orders/FakeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderFixture.h"
#include "replay/GameLog.h"
#include "support/LogCapture.h"
#include "systems/ReplaySystem.h"
#include "engine/Math.h"

#include <gtest/gtest.h>

using orders::OrderType;
using testorders::FakeOrder;
using testorders::OrderFixture;

namespace
{

// The fixture uses ids 1 to 3 for the turn counter and the two sides, so the units start above
// them. Logged texts print ids in decimal: 0x10 appears below as 16 and 0x11 as 17.
constexpr uint32_t kUnitOrderDispatcher = 0x10u;
constexpr uint32_t kOther = 0x11u;

// The fixture is a base and the callback record a member, so both the dispatcher and the vector
// that the callbacks write to still exist when the destructor body drops the waiting orders.
class OrderDispatcherTest : public testing::Test, protected OrderFixture
{
protected:
    // Orders still waiting are dropped while their callbacks' record lives.
    ~OrderDispatcherTest() override { dispatcher.unloaded(); }

    orders::OrderDispatcher& dispatcher = graph.orderDispatcher;

    // Makes the game a network one in which the side plays on this device, so
    // the replay system keeps every order of it that is sent.
    void playHereAgainstTheServer(uint32_t localSide)
    {
        const uint32_t remote = localSide == kSideA ? kSideB : kSideA;
        graph.playerManager.setPlayers({}, { { remote, "far-away" } }, "instance");
        graph.playerManager.setLocalPlayerId(localSide);
        ASSERT_EQ(graph.playerManager.getLocalPlayerId(), localSide);
    }

    // Records what each callback was told.
    orders::OrderDispatcher::Callback callback(const char* name)
    {
        // The closure keeps the fixture's address and the bare name pointer, not a copy of the
        // text, so the name has to outlive the order. The tests pass string literals.
        return [this, name](
                   bool dispatched) { told.push_back(std::string(name) + (dispatched ? " yes" : " no")); };
    }

    std::vector<std::string> told;
};

} // namespace

TEST_F(OrderDispatcherTest, AnOrderIsStoredChargedAndRecorded)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    // The side has less than the order costs. That is no reason for refusal: the order is stored
    // and the points are clamped, 1 - 2 giving 0 and not -1.
    auto& points = actionPoints(kSideA, 1);
    const auto melee = FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2);
    testsupport::LogCapture log;
    dispatcher.dispatch(melee, kSideA, 0, callback("melee"));
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, melee);
    EXPECT_EQ(points.points, 0) << "1 point less a cost of 2 stops at 0";
    EXPECT_EQ(told, (std::vector<std::string> { "melee yes" })) << "told at once, and once";
    EXPECT_TRUE(log.contains("Side: 2, consuming: 2 action points"));
    EXPECT_TRUE(log.contains("Dispatched an order: Melee"));
    EXPECT_TRUE(graph.replaySystem.getRecordedMessages().empty()) << "a local game sends no step";
    // A recorder of the whole game keeps the local step, and still sends nothing.
    graph.replaySystem.setKeepingEveryStep(true);
    dispatcher.dispatch(FakeOrder::make(OrderType::Face, kUnitOrderDispatcher), kSideA, 0, callback("face"));
    graph.replaySystem.setKeepingEveryStep(false);
    ASSERT_EQ(graph.replaySystem.getRecordedMessages().size(), 1u);
    EXPECT_EQ(graph.replaySystem.getRecordedMessages()[0].getOrder()->type(), OrderType::Face);
    EXPECT_FALSE(graph.client.hasUnsentSteps());

    // The keep flag is off again, so from here it is the network game that gets the order
    // recorded. The Face step stays in the list, so Plan is found at index 1.
    playHereAgainstTheServer(kSideA);
    dispatcher.dispatch(FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher), kSideA, 0, callback("plan"));
    ASSERT_EQ(graph.replaySystem.getRecordedMessages().size(), 2u);
    EXPECT_EQ(graph.replaySystem.getRecordedMessages()[1].getOrder()->type(), OrderType::Plan);
}

TEST_F(OrderDispatcherTest, ListenersHearEveryStoredOrderUntilRemoved)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    actionPoints(kSideA, 3);
    std::vector<std::string> heard;
    // Only the address matters: it is the key under which the listener is added and later removed.
    const int owner = 0;
    dispatcher.addListener(&owner, [&heard](const orders::Order& order, uint32_t side, int isReplay) {
        heard.push_back(orders::orderTypeName(order.type()) + " " + std::to_string(order.entity()) + " side "
            + std::to_string(side) + " replay " + std::to_string(isReplay));
    });
    dispatcher.dispatch(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 1), kSideA, 0, {});
    // dispatchNow() returns its result directly where dispatch() reports through the callback. The
    // last argument is the replay flag, which listeners get unchanged.
    EXPECT_TRUE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher), kSideA, 1));
    // Refused: nobody hears of it.
    EXPECT_FALSE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher), kSideB, 0));
    EXPECT_EQ(heard, (std::vector<std::string> { "Melee 16 side 2 replay 0", "Plan 16 side 2 replay 1" }));
    dispatcher.removeListener(&owner);
    EXPECT_TRUE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher), kSideA, 0));
    EXPECT_EQ(heard.size(), 2u) << "a removed listener hears nothing more";
}

TEST_F(OrderDispatcherTest, RefusedOrdersCostNothingAndSaySo)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    unit(kOther);
    // The points belong to side B because B gives the orders below. A refused Melee that was
    // charged all the same would leave 3 - 2 = 1.
    auto& points = actionPoints(kSideB, 3);
    // With B playing here against a remote side, an accepted order would be recorded. In a local
    // game the list would be empty anyway and the check below would prove nothing.
    playHereAgainstTheServer(kSideB);
    struct Case {
        std::shared_ptr<orders::Order> order;
        uint32_t side;
        const char* message;
    };
    for (const Case& c : {
             // The first unit belongs to side A, so B is the wrong side for it. The second has
             // neither allegiance nor tree, so its side cannot be what stops the order. The null
             // order has no entity to name in the message.
             Case { FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideB,
                 "Can't dispatch an order for 16: wrong side" },
             Case { FakeOrder::make(OrderType::Melee, kOther, 2), kSideB,
                 "Can't dispatch an order for 17: no behaviour tree" },
             Case { nullptr, kSideB, "OrderDispatcher: can't dispatch, no order" },
         }) {
        told.clear();
        testsupport::LogCapture log;
        dispatcher.dispatch(c.order, c.side, 0, callback("order"));
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        EXPECT_EQ(told, (std::vector<std::string> { "order no" })) << c.message;
        EXPECT_EQ(points.points, 3) << c.message;
        // Asked of the first unit in each case: kOther has no tree component here, and tree()
        // dereferences without a check.
        EXPECT_EQ(tree(kUnitOrderDispatcher).order, nullptr) << c.message;
        EXPECT_TRUE(graph.replaySystem.getRecordedMessages().empty()) << c.message << ": nobody is told";
    }
}

TEST_F(OrderDispatcherTest, NoOrderGoesThroughOnceTheTurnIsSentOrTheLogIsFinished)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    auto& points = actionPoints(kSideA, 3);
    playHereAgainstTheServer(kSideA);
    bool turnSent = false;
    dispatcher.setTurnSentQuery([&turnSent] { return turnSent; });
    // The sequence matters. finish() is not undone, so it comes second, and with the flag back to
    // false in that pass the finished log alone is left to refuse the order.
    for (const char* why : { "turn sent", "log finished" }) {
        SCOPED_TRACE(why);
        turnSent = std::string(why) == "turn sent";
        if (!turnSent)
            graph.gameLog.finish();
        told.clear();
        testsupport::LogCapture log;
        // Both entry points are tried, one with a fresh order and one with a replayed one.
        // dispatchNow() takes no callback, so told holds one result.
        dispatcher.dispatch(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideA, 0, callback("order"));
        EXPECT_FALSE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideA, 1));
        EXPECT_TRUE(log.contains("OrderDispatcher: can't dispatch, engine is shutting down"));
        EXPECT_TRUE(log.contains("OrderDispatcher: can't dispatchNow, engine is shutting down"));
        EXPECT_EQ(told, (std::vector<std::string> { "order no" }));
        EXPECT_EQ(tree(kUnitOrderDispatcher).order, nullptr);
        EXPECT_EQ(points.points, 3);
        EXPECT_TRUE(graph.replaySystem.getRecordedMessages().empty());
    }
}

TEST_F(OrderDispatcherTest, AUnitWithoutAllegianceTakesOrdersFreeOfCharge)
{
    // For this value soldier() adds no allegiance component, so no side is the wrong one and none
    // pays. Had side A been charged, 4 - 3 would leave 1.
    soldier(kUnitOrderDispatcher, 0xFFFFFFFFu, hex(1, 1));
    auto& points = actionPoints(kSideA, 4);
    const auto order = FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher, 3);
    dispatcher.dispatch(order, kSideA, 0, {});
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, order);
    EXPECT_EQ(points.points, 4);
}

TEST(OrderDispatcherWithoutWorld, RefusesEveryOrder)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Starts as true so that the false below proves the callback ran; starting at false, the check
    // would pass without a call.
    bool told = true;
    testsupport::LogCapture log;
    sample.graph.orderDispatcher.dispatch(
        FakeOrder::make(OrderType::EndTurn, 1), 1, 0, [&told](bool dispatched) { told = dispatched; });
    EXPECT_TRUE(log.contains("OrderDispatcher: can't dispatch, no world"));
    EXPECT_FALSE(told);
}

// Covers orders that are held until the camera has shown their place to the local player.
// dispatch() queues such an order and asks the camera to move; update() carries it out once the
// camera reports no target. The tests play the arrival by setting camera.moving to false.
class CameraWaitTest : public OrderDispatcherTest
{
protected:
    CameraWaitTest()
    {
        // Side A owns the units and side B, the local player, sees both hexes, so a move of either
        // unit happens under another side's eyes. That is one of the conditions for a wait.
        soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
        soldier(kOther, kSideA, hex(5, 5));
        sees(kSideB, hex(2, 2));
        sees(kSideB, hex(5, 5));
        graph.playerManager.setLocalPlayerId(kSideB);
        dispatcher.setPlayerManager(&camera, &graph.playerManager);
    }
    // This body runs before the camera member is destroyed, and the base destructor drops the
    // waiting orders only afterwards. Detaching here keeps that step from reaching a camera that
    // is gone.
    ~CameraWaitTest() override { dispatcher.setPlayerManager(nullptr, &graph.playerManager); }

    testorders::StandInCamera camera;
};

TEST_F(CameraWaitTest, AMoveThatAnotherSideWatchesWaitsForTheCameraAndIsToldOnce)
{
    const auto move = std::make_shared<orders::MoveOrder>(kUnitOrderDispatcher, hex(3, 2), 1);
    dispatcher.dispatch(move, kSideA, 0, callback("move"));
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, nullptr);
    EXPECT_EQ(dispatcher.getPendingCount(), 1u);
    ASSERT_EQ(camera.moves.size(), 1u);
    EXPECT_EQ(camera.moves[0].side, kSideB) << "the local player's camera";
    // The stand-in shows the last position asked for: the destination.
    EXPECT_EQ(camera.moves[0].position.x, hexAt(hex(3, 2))->getPosition().x);
    EXPECT_EQ(camera.lastMargin, 0.5f);

    dispatcher.update();
    EXPECT_TRUE(told.empty()) << "the camera still moves";
    camera.moving = false;
    dispatcher.update();
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, move);
    EXPECT_EQ(told, (std::vector<std::string> { "move yes" }));
    dispatcher.update();
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(CameraWaitTest, WhatNeedsNoWaitGoesAtOnce)
{
    struct Case {
        const char* why;
        OrderType type;
        bool withCallback;
        bool onScreen;
        bool watched;
    };
    // Each case takes away one thing the wait needs: the callback, a place off screen, a watching
    // side, or an order type with a place to show. The other values are those that would lead to a
    // wait.
    for (const Case& c : {
             Case { "an empty callable never waits", OrderType::Move, false, false, true },
             Case { "on screen", OrderType::Move, true, true, true },
             Case { "nobody else watches", OrderType::Move, true, false, false },
             Case { "no place to show", OrderType::Morph, true, false, true },
         }) {
        tree(kUnitOrderDispatcher).order.reset();
        camera.moves.clear();
        camera.onScreen = c.onScreen ? std::vector<engine::Vec2> { hexAt(hex(2, 2))->getPosition() }
                                     : std::vector<engine::Vec2> {};
        // Written in every round because the cases share one world: the case without a watcher
        // would otherwise change the one after it.
        entities.get<components::SideComponent>(kSideB)->visibility[static_cast<size_t>(hex(2, 2))]
            = c.watched;
        const auto order = FakeOrder::make(c.type, kUnitOrderDispatcher);
        dispatcher.dispatch(order, kSideA, 0, c.withCallback ? callback("order") : nullptr);
        EXPECT_EQ(tree(kUnitOrderDispatcher).order, order) << c.why;
        EXPECT_TRUE(camera.moves.empty()) << c.why;
        EXPECT_EQ(dispatcher.getPendingCount(), 0u) << c.why;
    }
}

TEST_F(CameraWaitTest, TwoWaitingOrdersKeepTheirCallbacksAndTheirTurn)
{
    const auto first = std::make_shared<orders::MoveOrder>(kUnitOrderDispatcher, hex(3, 2), 1);
    const auto second = std::make_shared<orders::MoveOrder>(kOther, hex(6, 5), 1);
    dispatcher.dispatch(first, kSideA, 1, callback("first"));
    dispatcher.dispatch(second, kSideA, 1, callback("second"));
    EXPECT_EQ(dispatcher.getPendingCount(), 2u);
    EXPECT_EQ(camera.moves.size(), 1u) << "the camera goes to the second only in its turn";

    // One update() does two things here: it carries out the first order and sends the camera to
    // the second one's destination. moveCamera() sets the flag again, so the second order waits
    // until it is cleared once more.
    camera.moving = false;
    dispatcher.update();
    EXPECT_EQ(told, (std::vector<std::string> { "first yes" }));
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, first);
    ASSERT_EQ(camera.moves.size(), 2u);
    EXPECT_EQ(camera.moves[1].position.x, hexAt(hex(6, 5))->getPosition().x);
    EXPECT_EQ(tree(kOther).order, nullptr);

    camera.moving = false;
    dispatcher.update();
    EXPECT_EQ(told, (std::vector<std::string> { "first yes", "second yes" }));
    EXPECT_EQ(tree(kOther).order, second);
}

TEST_F(CameraWaitTest, AnImmediateOrderDoesNotTakeOverAWaitingOnesCallback)
{
    dispatcher.dispatch(
        std::make_shared<orders::MoveOrder>(kUnitOrderDispatcher, hex(3, 2), 1), kSideA, 0, callback("waiting"));
    // Overtakes the waiting move: the queue does not hold up an order that needs no camera. The
    // two callbacks have to be kept apart, or the results would carry the wrong names.
    dispatcher.dispatch(FakeOrder::make(OrderType::Face, kOther), kSideA, 0, callback("immediate"));
    EXPECT_EQ(told, (std::vector<std::string> { "immediate yes" }));
    camera.moving = false;
    dispatcher.update();
    EXPECT_EQ(told, (std::vector<std::string> { "immediate yes", "waiting yes" }));
}

TEST_F(CameraWaitTest, ANewScenarioDropsTheWaitingOrdersAndSaysSo)
{
    dispatcher.dispatch(
        std::make_shared<orders::MoveOrder>(kUnitOrderDispatcher, hex(3, 2), 1), kSideA, 0, callback("first"));
    dispatcher.dispatch(
        std::make_shared<orders::MoveOrder>(kOther, hex(6, 5), 1), kSideA, 0, callback("second"));
    // The queue is emptied even though the same world is passed in again. The callbacks get false
    // in the order of dispatch, so no caller is left without an answer.
    dispatcher.scenarioLoaded(world());
    EXPECT_EQ(told, (std::vector<std::string> { "first no", "second no" }));
    EXPECT_EQ(dispatcher.getPendingCount(), 0u);
    camera.moving = false;
    dispatcher.update();
    EXPECT_EQ(tree(kUnitOrderDispatcher).order, nullptr);
}

TEST_F(OrderDispatcherTest, OrdersFromOutsidePassTheGateOrCostNothing)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    unit(kOther);
    // A tree but no allegiance: neither side is the wrong one for this unit, so the refusals of
    // side B below come from the gate.
    add<components::BehaviourTreeComponent>(kOther);
    auto& points = actionPoints(kSideA, 3);
    int checked = 0;
    // Registered for Melee alone. The check passes an order whose tag, the last argument of
    // make(), is 0, and counts how often it is asked. The cast holds because the orders sent here
    // are all FakeOrders.
    dispatcher.setOrderCheck(
        OrderType::Melee, [&checked](const orders::Order& order, uint32_t, const staticmodel::World&) {
            ++checked;
            return static_cast<const FakeOrder&>(order).tag() == 0;
        });
    struct Case {
        const char* why;
        std::shared_ptr<orders::Order> order;
        uint32_t side;
        int isReplay;
        bool stored;
    };
    // The fixture makes side A the phasing side, so ending a turn or phase is refused to B. Tag 1
    // fails the Melee check when the order comes as a replay, yet goes through with the replay
    // flag at 0.
    for (const Case& c : {
             Case { "an end of turn from the side that is not phasing",
                 FakeOrder::make(OrderType::EndTurn, kOther), kSideB, 1, false },
             Case {
                 "an end of phase likewise", FakeOrder::make(OrderType::EndPhase, kOther), kSideB, 1, false },
             Case { "the phasing side ends its turn", FakeOrder::make(OrderType::EndTurn, kOther), kSideA, 1,
                 true },
             Case { "the kind's own check refuses", FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2, 1), kSideA, 1,
                 false },
             Case { "the kind's own check passes", FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2, 0), kSideA, 1,
                 true },
             Case { "an order given here is not checked", FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 1, 1),
                 kSideA, 0, true },
         }) {
        tree(kUnitOrderDispatcher).order.reset();
        tree(kOther).order.reset();
        points.points = 3;
        told.clear();
        dispatcher.dispatch(c.order, c.side, c.isReplay, callback("order"));
        const auto& held = tree(c.order->entity()).order;
        EXPECT_EQ(held == c.order, c.stored) << c.why;
        EXPECT_EQ(told, (std::vector<std::string> { c.stored ? "order yes" : "order no" })) << c.why;
        if (!c.stored) {
            EXPECT_EQ(points.points, 3) << c.why;
        }
    }
    // Three Melee orders were given, two of them with the replay flag set.
    EXPECT_EQ(checked, 2) << "only orders from outside meet the check";
}

TEST_F(OrderDispatcherTest, OrdersOfARemotePlayerPassTheGateToo)
{
    unit(kOther);
    add<components::BehaviourTreeComponent>(kOther);
    graph.playerManager.setPlayers({}, { { kSideB, "far-away" } }, "instance");
    ASSERT_TRUE(graph.playerManager.isRemotePlayer(kSideB));
    // The replay flag is 0; the order counts as one from outside because side B is a remote
    // player. B is not phasing and the unit has no allegiance, so the gate is what refuses it.
    dispatcher.dispatch(FakeOrder::make(OrderType::EndTurn, kOther), kSideB, 0, callback("remote"));
    EXPECT_EQ(told, (std::vector<std::string> { "remote no" }));
    EXPECT_EQ(tree(kOther).order, nullptr);
}

namespace
{

// Records the orders whose cost it was asked to show.
struct CostRecorder : orders::OrderCostDisplay {
    void showOrderCost(const orders::Order& order) override { shown.push_back(&order); }
    std::vector<const orders::Order*> shown;
};

} // namespace

TEST_F(OrderDispatcherTest, TheCostOfEveryCarriedOutOrderIsShownOnce)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    unit(kOther);
    CostRecorder costs;
    // The dispatcher outlives this local recorder, so the display is taken out again before the
    // test ends.
    dispatcher.setCostDisplay(&costs);
    struct Case {
        std::shared_ptr<orders::Order> order;
        uint32_t side;
        bool shown;
    };
    // An order of cost 0 is reported as well. The last two fail on the wrong side and the missing
    // tree, and no cost is shown for them.
    for (const Case& c : {
             Case { FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideA, true },
             Case { FakeOrder::make(OrderType::Move, kUnitOrderDispatcher, 0), kSideA, true },
             Case { FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideB, false },
             Case { FakeOrder::make(OrderType::Melee, kOther, 2), kSideA, false },
         }) {
        costs.shown.clear();
        dispatcher.dispatchNow(c.order, c.side, 0);
        EXPECT_EQ(costs.shown.size(), c.shown ? 1u : 0u) << c.side;
        if (c.shown && !costs.shown.empty()) {
            EXPECT_EQ(costs.shown[0], c.order.get());
        }
    }
    dispatcher.setCostDisplay(nullptr);
    dispatcher.dispatchNow(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher, 2), kSideA, 0);
    EXPECT_TRUE(costs.shown.empty());
}

TEST_F(OrderDispatcherTest, TheGameLogHearsOfEveryCarriedOutOrderAfterTheReplay)
{
    soldier(kUnitOrderDispatcher, kSideA, hex(2, 2));
    // The three calls below build on this one mark: a refused order leaves it, a replayed one ends
    // it without an entry, a fresh one writes an entry. In another sequence the checks would not
    // hold.
    graph.gameLog.setOverwatch();
    // Refused: the log hears nothing and keeps its overwatch mark.
    EXPECT_FALSE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Melee, kUnitOrderDispatcher), kSideB, 0));
    EXPECT_TRUE(graph.gameLog.getEntries().empty());
    EXPECT_TRUE(graph.gameLog.isOverwatch());

    // Replayed: not written again, but the mark ends with it.
    ASSERT_TRUE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher), kSideA, 1));
    EXPECT_TRUE(graph.gameLog.getEntries().empty());
    EXPECT_FALSE(graph.gameLog.isOverwatch());

    ASSERT_TRUE(dispatcher.dispatchNow(FakeOrder::make(OrderType::Plan, kUnitOrderDispatcher), kSideA, 0));
    ASSERT_EQ(graph.gameLog.getEntries().size(), 1u);
    const replay::GameLog::Entry& entry = graph.gameLog.getEntries().back();
    EXPECT_EQ(entry.orderType, "Plan");
    EXPECT_EQ(entry.orderSide, kSideA);
    EXPECT_EQ(entry.entityId, kUnitOrderDispatcher);
    EXPECT_EQ(entry.orderDescription, "Fake Plan");
}
