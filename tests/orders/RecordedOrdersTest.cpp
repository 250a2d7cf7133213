// Orders as steps: in a network game the replay system keeps the message of
// every order of the local side it sends, with the state hash taken before the
// order, and the opponent's remote step queue reads those bytes back into the
// same order.
#include "app/HeadlessSimulation.h"
#include "components/HitPointsComponent.h"
#include "orders/ChargeOrder.h"
#include "orders/EndTurnOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderMessage.h"
#include "replay/RemoteStepQueue.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::LogCapture;

namespace
{

const std::string kCrossroadsRecordedOrders = "data/scenarios/crossroads/state.json";

class RecordedOrdersTest : public ::testing::Test
{
protected:
    // Loads crossroads as a network game: side 0 plays here, side 1 over the server.
    void load()
    {
        ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsRecordedOrders, kCrossroadsRecordedOrders, true));
        sim.objects().playerManager.setPlayers({}, { { 1u, "far-away" } }, "instance");
        sim.objects().playerManager.setLocalPlayerId(0);
        ASSERT_EQ(sim.objects().playerManager.getLocalPlayerId(), 0u);
    }

    app::HeadlessSimulation sim { testsupport::binaryDir().string() + "/" };
    systems::ReplaySystem& replay = sim.objects().replaySystem;
    replay::RemoteStepQueue& queue = sim.objects().remoteStepQueue;
};

} // namespace

TEST_F(RecordedOrdersTest, EveryRecordedOrderKeepsItsMessageWithTheStateHash)
{
    {
        LogCapture log;
        replay.recordOrder(orders::MoveOrder(21, 5), 0, false);
        EXPECT_TRUE(log.contains("ReplaySystem: Trying to dispatch order when no scenario loaded."));
        EXPECT_TRUE(replay.getRecordedMessages().empty());
    }
    load();
    const uint64_t before = sim.stateHash();
    orders::MoveOrder move(21, 5);
    replay.recordOrder(move, 0, false);
    // A replayed order was recorded where it was given; the other side's orders are its own to send.
    replay.recordOrder(orders::EndTurnOrder(1), 1, true);
    replay.recordOrder(orders::EndTurnOrder(1), 1, false);
    // The hash is taken when each order is recorded.
    components::HitPointsComponent* hitPoints = sim.entities().get<components::HitPointsComponent>(21);
    ASSERT_NE(hitPoints, nullptr);
    hitPoints->current -= 1;
    const uint64_t wounded = sim.stateHash();
    ASSERT_NE(wounded, before);
    replay.recordOrder(orders::ChargeOrder(21, 40, 41, 9), 0, false);

    const std::vector<orders::OrderMessage>& recorded = replay.getRecordedMessages();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].getHeader(), before);
    ASSERT_NE(recorded[0].getOrder(), nullptr);
    EXPECT_TRUE(recorded[0].getOrder()->equals(move));
    EXPECT_EQ(recorded[1].getOrder()->type(), orders::OrderType::Charge);
    EXPECT_EQ(recorded[1].getHeader(), wounded);

    // A game played on this device alone sends nothing, so it keeps nothing either.
    sim.objects().playerManager.setPlayers({}, {}, "");
    replay.recordOrder(move, 0, false);
    EXPECT_EQ(replay.getRecordedMessages().size(), 2u);
}

TEST_F(RecordedOrdersTest, TheOpponentsQueueReadsTheRecordedBytes)
{
    load();
    orders::MoveOrder move(21, 5, 2);
    move.setLeaderAssisted(true);
    replay.recordOrder(move, 0, false);
    replay.recordOrder(orders::EndTurnOrder(1), 0, false);
    ASSERT_EQ(replay.getRecordedMessages().size(), 2u);
    const std::vector<uint8_t> first = replay.getRecordedMessages()[0].encode();
    const std::vector<uint8_t> second = replay.getRecordedMessages()[1].encode();

    testsupport::ConsoleCapture console;
    EXPECT_TRUE(queue.store(4, first.data(), first.size()));
    EXPECT_TRUE(queue.store(5, first.data(), first.size()));
    // The newest copy of a step wins.
    EXPECT_TRUE(queue.store(5, second.data(), second.size()));
    // Bytes that hold no message are reported and leave the stored step alone.
    EXPECT_FALSE(queue.store(4, first.data(), 8));
    EXPECT_EQ(console.count("RemoteStepQueue got duplicate step 5"), 1u);
    EXPECT_EQ(console.count("RemoteStepQueue got invalid step 4"), 1u);
    EXPECT_EQ(console.count("RemoteStepQueue stored step"), 3u);

    const orders::OrderMessage* four = queue.find(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->getHeader(), sim.stateHash());
    const auto& received = dynamic_cast<const orders::MoveOrder&>(*four->getOrder());
    EXPECT_TRUE(received.equals(move));
    EXPECT_TRUE(received.isLeaderAssisted());
    EXPECT_EQ(received.getActionPoints(), 2u);
    ASSERT_NE(queue.find(5), nullptr);
    EXPECT_EQ(queue.find(5)->getOrder()->type(), orders::OrderType::EndTurn);
    EXPECT_EQ(queue.find(6), nullptr);

    testsupport::ConsoleCapture clearing;
    queue.clear();
    EXPECT_EQ(queue.find(4), nullptr);
    queue.clear();
    EXPECT_EQ(clearing.count("RemoteStepQueue clearing all 2 items"), 1u);
    EXPECT_EQ(clearing.count("RemoteStepQueue clearing all"), 1u);
}

TEST_F(RecordedOrdersTest, AGameThatGoesOnForEverKeepsOnlyTheNewestMessages)
{
    load();
    const size_t kept = systems::ReplaySystem::kKeptMessages;
    for (uint32_t hex = 0; hex < 5 * kept; ++hex) {
        replay.recordOrder(orders::MoveOrder(21, hex), 0, false);
        ASSERT_LE(replay.getRecordedMessages().size(), 2 * kept);
    }
    const std::vector<orders::OrderMessage>& recorded = replay.getRecordedMessages();
    ASSERT_GE(recorded.size(), kept);
    // The newest stay, in order and without a gap.
    for (size_t back = 1; back <= kept; ++back) {
        ASSERT_NE(recorded[recorded.size() - back].getOrder(), nullptr);
        EXPECT_TRUE(recorded[recorded.size() - back].getOrder()->equals(
            orders::MoveOrder(21, static_cast<uint32_t>(5 * kept - back))))
            << back;
    }
}
