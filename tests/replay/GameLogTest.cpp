// The game log's records of orders and fire-team attacks: what each order
// kind keeps, what orders from another device or a replay leave out, and the
// overwatch mark that lasts until the next order.
#include "replay/GameLog.h"

#include "orders/AttackHexOrder.h"
#include "orders/FakeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "support/ModernMod.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using Entry = replay::GameLog::Entry;

struct GameLogBench {
    testsupport::ModernMod mod;
    replay::GameLog& log = mod.graph().gameLog;
    const staticmodel::RangedWeaponSpec* mortar = mod.graph().weaponSpecs.getRangedWeaponSpec("mortar");

    const Entry& last() const { return log.getEntries().back(); }
};

TEST(GameLog, EachOrderKindKeepsItsOwnMembers)
{
    GameLogBench bench;
    ASSERT_NE(bench.mortar, nullptr);
    bench.log.logOrder(orders::RangedAttackOrder(10, 11, 20, 1, bench.mortar), 2, false);
    ASSERT_EQ(bench.log.getEntries().size(), 1u);
    EXPECT_EQ(bench.last().orderType, "RangedAttack");
    EXPECT_TRUE(bench.last().eventType.empty());
    EXPECT_FALSE(bench.last().dateTime.empty());
    EXPECT_EQ(bench.last().orderSide, 2u);
    EXPECT_EQ(bench.last().entityId, 10u);
    EXPECT_EQ(bench.last().targetEntityId, 20u);
    EXPECT_EQ(bench.last().weapon, "mortar");
    EXPECT_TRUE(bench.last().orderDescription.empty());

    bench.log.logOrder(orders::AttackHexOrder(12, 120, bench.mortar, true), 3, false);
    EXPECT_EQ(bench.last().orderType, "AttackHex");
    EXPECT_EQ(bench.last().orderSide, 3u);
    EXPECT_EQ(bench.last().entityId, 12u);
    EXPECT_EQ(bench.last().targetHexIndex, 120);
    EXPECT_EQ(bench.last().targetEntityId, Entry::kNone);
    EXPECT_EQ(bench.last().weapon, "mortar");

    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Rally, 13), 2, false);
    EXPECT_EQ(bench.last().orderType, "Rally");
    EXPECT_EQ(bench.last().entityId, 13u);
    EXPECT_EQ(bench.last().orderDescription, "Fake Rally");
    EXPECT_TRUE(bench.last().weapon.empty());
}

TEST(GameLog, RemoteAndReplayedOrdersAndTheirAttacksAreNotWrittenAgain)
{
    GameLogBench bench;
    const replay::RangedAttackRecord attack { 10, 20, "mortar", 1.5f, 0.25f };
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    bench.log.logRangedAttack(attack);
    EXPECT_TRUE(bench.log.getEntries().empty());
    // The first order given here ends the replayed stretch.
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, false);
    bench.log.logRangedAttack(attack);
    ASSERT_EQ(bench.log.getEntries().size(), 2u);
    EXPECT_EQ(bench.last().eventType, "RangedAttack");
    EXPECT_EQ(bench.last().entityId, 10u);
    EXPECT_EQ(bench.last().defenderId, 20u);
    EXPECT_EQ(bench.last().weapon, "mortar");
    EXPECT_FLOAT_EQ(bench.last().expectedNumberOfLosses, 1.5f);
    EXPECT_FLOAT_EQ(bench.last().probabilityAtLeastOneLoss, 0.75f);
}

TEST(GameLog, TheOverwatchMarkLastsUntilTheNextOrder)
{
    GameLogBench bench;
    const replay::RangedAttackRecord attack { 10, 20, "rifle", 0.5f, 0.5f };
    EXPECT_FALSE(bench.log.isOverwatch());
    bench.log.setOverwatch();
    bench.log.logRangedAttack(attack);
    bench.log.logRangedAttack(attack);
    EXPECT_TRUE(bench.log.isOverwatch());
    // Replayed orders clear it as well.
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, true);
    EXPECT_FALSE(bench.log.isOverwatch());
    bench.log.logOrder(testorders::FakeOrder(orders::OrderType::Move, 10), 1, false);
    bench.log.logRangedAttack(attack);
    std::vector<std::string> kinds;
    for (const Entry& entry : bench.log.getEntries())
        kinds.push_back(entry.eventType.empty() ? entry.orderType : entry.eventType);
    EXPECT_EQ(
        kinds, (std::vector<std::string> { "OverwatchAttack", "OverwatchAttack", "Move", "RangedAttack" }));
}

} // namespace

TEST(GameLog, AGameThatGoesOnForEverKeepsOnlyTheNewestRecords)
{
    // Nothing takes the records away until the log file exists: memory must not
    // grow with the length of a game.
    replay::GameLog log;
    const size_t kept = replay::GameLog::kKeptRecords;
    for (uint32_t i = 0; i < 5 * kept; ++i) {
        log.logOrder(orders::MoveOrder(i, 7), 0, false);
        replay::RandomValuesRecord record;
        record.weapon = std::to_string(i);
        log.logRandomValues(record);
        log.logTurnSent(0, static_cast<int>(i), -1, false, 0, {}, {});
        ASSERT_LE(log.getEntries().size(), 2 * kept);
        ASSERT_LE(log.getRandomValues().size(), 2 * kept);
        ASSERT_LE(log.getTurnsSent().size(), 2 * kept);
    }
    ASSERT_GE(log.getEntries().size(), kept);
    ASSERT_GE(log.getRandomValues().size(), kept);
    // The newest stay, in order and without a gap.
    const size_t count = log.getEntries().size();
    for (size_t back = 1; back <= kept; ++back) {
        EXPECT_EQ(log.getEntries()[count - back].entityId, 5 * kept - back) << back;
        EXPECT_EQ(log.getRandomValues()[log.getRandomValues().size() - back].weapon,
            std::to_string(5 * kept - back))
            << back;
        EXPECT_EQ(
            log.getTurnsSent()[log.getTurnsSent().size() - back].turn, static_cast<int>(5 * kept - back));
    }
}
