// The AI accelerator: a computer or remote move that no other side can see
// runs fast, a watched one does not, a move that comes into view slows down
// at the first hex seen or next to a seen one, and the local player's moves
// never change the speed.
#include "orders/AIAccelerator.h"

#include "core/SpeedController.h"
#include "events/EventData.h"
#include "orders/MoveOrder.h"
#include "orders/OrderFixture.h"
#include "orders/PathMoveOrder.h"

#include <gtest/gtest.h>

using testorders::OrderFixture;

namespace
{

constexpr uint32_t kUnit = 0x10u;

class AIAcceleratorTest : public testing::Test, protected OrderFixture
{
protected:
    AIAcceleratorTest()
    {
        // Side A is the computer's, side B a human's at this device.
        graph.playerManager.setPlayers({ { kSideA, 1 } }, {}, "");
        soldier(kUnit, kSideA, hex(2, 2));
    }

    void moveTo(int32_t destination, uint32_t side = kSideA)
    {
        accelerator.orderDispatched(orders::MoveOrder(kUnit, static_cast<uint32_t>(destination)), side);
    }
    void enter(int32_t from, int32_t to)
    {
        graph.eventManager.raise(scripting::EventArgsUII(scripting::EventId::ChangeHexes, kUnit, from, to));
    }
    bool fast() const { return graph.speedController.isAccelerated(); }

    orders::AIAccelerator& accelerator = graph.aiAccelerator;
};

} // namespace

TEST_F(AIAcceleratorTest, AHiddenComputerMoveRunsFastUntilTheActionCompletes)
{
    ASSERT_TRUE(graph.playerManager.isAIPlayer(kSideA));
    moveTo(hex(8, 2));
    EXPECT_TRUE(fast());
    EXPECT_EQ(accelerator.getTrackedEntity(), kUnit);
    enter(hex(2, 2), hex(3, 2));
    EXPECT_TRUE(fast());
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    EXPECT_FALSE(fast());
    EXPECT_EQ(accelerator.getTrackedEntity(), 0xFFFFFFFFu);

    // A path move ends at its last waypoint.
    accelerator.orderDispatched(orders::PathMoveOrder(kUnit, { { hex(3, 2), 0 }, { hex(9, 9), 0 } }), kSideA);
    EXPECT_TRUE(fast());
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    accelerator.orderDispatched(orders::PathMoveOrder(kUnit, {}), kSideA);
    EXPECT_FALSE(fast()) << "a path move without waypoints goes nowhere";
}

TEST_F(AIAcceleratorTest, AMoveWatchedAtBothEndsNeverRunsFast)
{
    sees(kSideB, hex(2, 2));
    sees(kSideB, hex(8, 2));
    moveTo(hex(8, 2));
    EXPECT_FALSE(fast());
    EXPECT_FALSE(accelerator.isTracking());
    enter(hex(2, 2), hex(3, 2));
    EXPECT_FALSE(fast());
}

TEST_F(AIAcceleratorTest, AMoveIntoViewSlowsDownNextToTheFirstSeenHex)
{
    sees(kSideB, hex(8, 2));
    moveTo(hex(8, 2));
    EXPECT_TRUE(accelerator.isTracking());
    EXPECT_TRUE(fast()) << "the start is hidden and not next to a seen hex";
    for (int column = 3; column <= 6; ++column) {
        enter(hex(column - 1, 2), hex(column, 2));
        EXPECT_TRUE(fast()) << column;
    }
    enter(hex(6, 2), hex(7, 2));
    EXPECT_FALSE(fast()) << "next to the seen hex";
    // The side that moves does not count as watching itself.
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    sees(kSideA, hex(5, 5));
    moveTo(hex(5, 5));
    EXPECT_TRUE(fast());
}

TEST_F(AIAcceleratorTest, TheLocalPlayersMovesAndOtherOrdersNeverChangeTheSpeed)
{
    moveTo(hex(8, 2), kSideB);
    EXPECT_FALSE(fast()) << "a human's move, even hidden";
    EXPECT_FALSE(accelerator.isTracking());
    accelerator.orderDispatched(orders::MoveOrder(kUnit, static_cast<uint32_t>(hex(8, 2))), kSideA);
    EXPECT_TRUE(fast());
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));

    // Orders through the dispatcher reach the accelerator too.
    graph.orderDispatcher.dispatch(std::make_shared<orders::MoveOrder>(kUnit, hex(9, 9), 1), kSideA, 0, {});
    EXPECT_TRUE(fast());
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    graph.orderDispatcher.dispatch(std::make_shared<orders::MoveOrder>(kUnit, hex(9, 9), 1), kSideB, 0, {});
    EXPECT_FALSE(fast()) << "refused for the wrong side, and a human's anyway";
}

TEST_F(AIAcceleratorTest, ASavedSpeedUpIsTakenUpWhereItStood)
{
    EXPECT_EQ(accelerator.writeState(), "") << "nothing under way";
    sees(kSideB, hex(8, 2));
    moveTo(hex(8, 2));
    enter(hex(2, 2), hex(3, 2));
    enter(hex(3, 2), hex(4, 2));
    ASSERT_TRUE(fast());
    const std::string saved = accelerator.writeState();
    ASSERT_FALSE(saved.empty());

    // A game loaded without one: nothing runs fast and the move is not followed.
    EXPECT_TRUE(accelerator.readState(""));
    EXPECT_FALSE(fast());
    EXPECT_FALSE(accelerator.isTracking());
    enter(hex(6, 2), hex(7, 2));
    EXPECT_FALSE(fast());

    // Taken up half-way, it goes on as the move never stopped: fast where hidden,
    // slow next to the seen hex, not derived anew from where the unit now stands.
    ASSERT_TRUE(accelerator.readState(saved));
    EXPECT_TRUE(fast());
    EXPECT_TRUE(accelerator.isTracking());
    EXPECT_EQ(accelerator.getTrackedEntity(), kUnit);
    EXPECT_EQ(accelerator.writeState(), saved);
    enter(hex(4, 2), hex(5, 2));
    EXPECT_TRUE(fast());
    enter(hex(6, 2), hex(7, 2));
    EXPECT_FALSE(fast());
    graph.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    EXPECT_EQ(accelerator.writeState(), "");
}

TEST_F(AIAcceleratorTest, AnUnreadableSavedSpeedUpLeavesNothingUnderWay)
{
    moveTo(hex(8, 2));
    ASSERT_TRUE(fast());
    for (const char* text : { "1", "1 1 16", "1 1 16 1 9", "2 0 16 1", "1 x 16 1", "1  1 16 1", " 1 1 16 1",
             "1 1 16 1 ", "-1 0 16 1", "1 1 99999999999 1" }) {
        ASSERT_TRUE(accelerator.readState("1 1 16 1"));
        ASSERT_TRUE(fast());
        EXPECT_FALSE(accelerator.readState(text)) << text;
        EXPECT_FALSE(fast()) << text;
        EXPECT_FALSE(accelerator.isTracking()) << text;
        EXPECT_EQ(accelerator.writeState(), "") << text;
    }
}
