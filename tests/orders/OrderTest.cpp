// The order model: the type names, the shared equality that the interface's
// combat views use to recognise a second tap, and the possible-order records
// that keep their own share of the order.
#include "simtypes/Order.h"
#include "orders/FakeOrder.h"
#include "orders/PossibleOrder.h"
#include "simtypes/OrderType.h"

#include <gtest/gtest.h>

using orders::OrderType;
using testorders::FakeOrder;

// Checks the order model without a map or game state: orders come from a fake factory, and the
// tests compare their names, equality, clones and reference counts. The name tests run the lookup
// both ways, from number to text and back. The later tests treat an order as a shared object, so
// they watch who owns it as well as what it holds.
TEST(OrderType, NamesFollowTheTableAndEndAtCount)
{
    struct Case {
        int value;
        const char* name;
    };
    // Value 19 is the end marker yet still yields a name, while 20, 1000 and -1 fall outside the
    // table on either side and get the placeholder text.
    for (const Case& c : { Case { 0, "Move" }, Case { 1, "RangedAttack" }, Case { 2, "EndTurn" },
             Case { 8, "Melee" }, Case { 13, "ForceMarchRoll" }, Case { 18, "PathMove" },
             Case { 19, "COUNT" }, Case { 20, "[Unknown OrderType]" }, Case { 1000, "[Unknown OrderType]" },
             Case { -1, "[Unknown OrderType]" } })
        EXPECT_EQ(orders::orderTypeName(static_cast<OrderType>(c.value)), c.name) << c.value;
}

TEST(OrderType, EveryNameFindsItsOwnValueAndNoOther)
{
    // The bound is the end marker itself, so a type added before it is covered without touching
    // this loop.
    for (int value = 0; value < static_cast<int>(OrderType::COUNT); ++value) {
        // Starts at a value the loop never reaches, so a lookup that returns true without writing
        // its answer fails the comparison below.
        OrderType found = OrderType::COUNT;
        const std::string name = orders::orderTypeName(static_cast<OrderType>(value));
        ASSERT_TRUE(orders::findOrderType(name, found)) << name;
        EXPECT_EQ(static_cast<int>(found), value) << name;
    }
    // Near misses: the end marker's name cannot be looked up, and neither a change of case nor a
    // trailing space is forgiven.
    for (const char* name : { "COUNT", "move", "Move ", "", "[Unknown OrderType]" }) {
        OrderType found = OrderType::Plan;
        EXPECT_FALSE(orders::findOrderType(name, found)) << name;
        EXPECT_EQ(found, OrderType::Plan) << name << " must leave the answer untouched";
    }
}

TEST(Order, OrdersEqualAsksTheFirstOrderAndNeverMatchesAcrossTypes)
{
    const auto move = FakeOrder::make(OrderType::Move, 5, 1, 7);
    struct Case {
        std::shared_ptr<orders::Order> other;
        bool equal;
        const char* why;
    };
    // Each case changes one argument against 5, 1, 7, which shows their meaning: entity, cost,
    // destination.
    for (const Case& c : {
             Case { FakeOrder::make(OrderType::Move, 5, 1, 7), true, "same type and fields" },
             Case { FakeOrder::make(OrderType::Move, 5, 3, 7), true, "the cost is not a significant field" },
             Case { FakeOrder::make(OrderType::Move, 6, 1, 7), false, "another entity" },
             Case { FakeOrder::make(OrderType::Move, 5, 1, 8), false, "another destination" },
             Case { FakeOrder::make(OrderType::Charge, 5, 1, 7), false, "another type" },
             Case { move->clone(), true, "a clone" },
         }) {
        EXPECT_EQ(orders::ordersEqual(move, c.other), c.equal) << c.why;
        // The first argument decides the answer, so both directions are asked to prove that
        // swapping them changes nothing.
        EXPECT_EQ(orders::ordersEqual(c.other, move), c.equal) << c.why << " (reversed)";
    }
}

TEST(Order, ACloneIsANewOrderInItsOwnOwnership)
{
    const auto original = FakeOrder::make(OrderType::Rally, 9, 1, 3);
    const std::shared_ptr<orders::Order> copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), original.get());
    // A count of one means that nothing else, the original included, shares ownership of the
    // clone.
    EXPECT_EQ(copy.use_count(), 1);
    EXPECT_EQ(copy->type(), OrderType::Rally);
    EXPECT_EQ(copy->entity(), 9u);
    EXPECT_EQ(copy->actionPointCost(), 1);
    uint8_t code = 0;
    flatbuffers::FlatBufferBuilder builder;
    copy->serialize(builder, code);
    // Rally is therefore 12 in the type table, and 12 + 1 = 13.
    EXPECT_EQ(code, 13) << "a message carries the type plus one";
}

TEST(PossibleOrder, RecordsKeepTheirShareOfTheOrderAndTheirValues)
{
    const auto order = FakeOrder::make(OrderType::Move, 4);
    const std::shared_ptr<orders::PossibleOrder> move
        = std::make_shared<orders::PossibleMove>(order, true, false, 2u);
    // The figures differ within each record, so swapped constructor arguments would show. They are
    // exact in binary, which makes plain equality fine for floats.
    const auto melee = std::make_shared<orders::PossibleMelee>(order, 2.5f, 0.75f);
    const auto charge = std::make_shared<orders::PossibleCharge>(order, 1.5f, 3.0f, true);
    const auto ranged = std::make_shared<orders::PossibleRangedAttack>(order, 4.0f, 0.25f, true);
    const auto rally = std::make_shared<orders::PossibleRally>(order, 11u, 12u);
    const auto join = std::make_shared<orders::PossibleJoin>(order, 13u, 14u);
    // Six records plus the local variable make seven.
    EXPECT_EQ(order.use_count(), 7) << "every record holds its own share";
    EXPECT_EQ(move->order, order);

    // The record is held through its base type, and the downcast is valid because it was created
    // as a PossibleMove.
    const auto& asMove = static_cast<const orders::PossibleMove&>(*move);
    EXPECT_TRUE(asMove.strategic);
    EXPECT_FALSE(asMove.forfeitsFire);
    EXPECT_EQ(asMove.moveKind, 2u);
    EXPECT_EQ(melee->defenderLosses, 2.5f);
    EXPECT_EQ(melee->attackerLosses, 0.75f);
    EXPECT_EQ(charge->defenderLosses, 1.5f);
    EXPECT_EQ(charge->attackerLosses, 3.0f);
    EXPECT_TRUE(charge->defenderReacts);
    EXPECT_EQ(ranged->effectiveness, 4.0f);
    EXPECT_EQ(ranged->noLossChance, 0.25f);
    EXPECT_TRUE(ranged->outsideArc);
    EXPECT_EQ(rally->leader, 11u);
    EXPECT_EQ(rally->unit, 12u);
    EXPECT_EQ(join->leader, 13u);
    EXPECT_EQ(join->unit, 14u);

    // Moved in, the record takes the caller's share.
    auto moved = FakeOrder::make(OrderType::Unjoin, 4);
    orders::PossibleOrder plain(std::move(moved));
    EXPECT_EQ(moved, nullptr);
    // A share left behind with the caller would make this two.
    EXPECT_EQ(plain.order.use_count(), 1);
}
