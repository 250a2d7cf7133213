// Order messages: every order class through encode and decode, compared field
// by field; the byte format; and the messages that are refused.
#include "orders/OrderMessage.h"

#include "OrderMessage_generated.h"
#include "engine/FileUtils.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/EndPhaseOrder.h"
#include "orders/EndTurnOrder.h"
#include "orders/FaceOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MorphOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/ResignOrder.h"
#include "orders/UnjoinOrder.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace orders;
using testsupport::LogCapture;
using Bytes = std::vector<uint8_t>;
using Path = std::vector<PathMoveOrder::Waypoint>;

namespace
{

// Orders hold pointers to weapon specs, and decode() looks names up in the manager it is given.
// Using one manager for both is what lets the tests compare weapons by address.
class OrderMessageTest : public ::testing::Test
{
protected:
    const staticmodel::RangedWeaponSpec* weapon(const char* name)
    {
        // A missing weapon is noted without stopping the test, since ASSERT cannot be used in a
        // function that returns a value; the caller then gets null.
        const staticmodel::RangedWeaponSpec* found = weapons.getRangedWeaponSpec(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Decodes bytes; the message, or one without an order when decoding failed.
    OrderMessage decode(const Bytes& bytes, bool expectOk = true)
    {
        // The returned message holds the order, so a test that keeps a reference to the order has
        // to keep the message in a variable as well.
        OrderMessage message;
        EXPECT_EQ(OrderMessage::decode(bytes.data(), bytes.size(), weapons, message), expectOk);
        EXPECT_EQ(message.getOrder() != nullptr, expectOk);
        return message;
    }

    // A message whose buffer is finished by hand: code and the order's table.
    template <class Build> Bytes handMade(uint8_t code, Build build, uint64_t header = 0)
    {
        // Lets a test write what encode() would not, such as a code with the wrong table. The
        // order's table is built first because a flatbuffer builder cannot start one table inside
        // another. A zero offset from build leaves the order field out.
        flatbuffers::FlatBufferBuilder builder(1024);
        const flatbuffers::Offset<void> table = build(builder);
        builder.Finish(wire::CreateMessage(builder, static_cast<wire::Body>(code), table));
        Bytes bytes(8);
        // Lowest byte first, as encode() writes it: byte 0 takes bits 0 to 7, byte 7 the top ones.
        for (size_t i = 0; i < 8; ++i)
            bytes[i] = static_cast<uint8_t>(header >> (8 * i));
        bytes.insert(bytes.end(), builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
        return bytes;
    }

    // The order's table inside encoded bytes, for looking at which fields were written.
    static const flatbuffers::Table& orderTable(const Bytes& bytes)
    {
        // The flatbuffer starts after the 8 header bytes. The result points into the given bytes
        // and is good only while they live. Nothing is verified here, so the bytes must be a
        // well-formed message with an order.
        return *reinterpret_cast<const flatbuffers::Table*>(wire::GetMessage(bytes.data() + 8)->order());
    }

    // Declared before the weapon manager, which is constructed with it: members are built in
    // declaration order.
    engine::FileUtils files { testsupport::sourceDir().string() + "/" };
    staticmodel::WeaponSpecManager weapons { files };
};

// Every field of two orders of one class; a force-march roll comes back unrolled.
void expectSameFields(const Order& sent, const Order& got)
{
    // Has to stop here on a mismatch: the casts below are to references and would throw
    // std::bad_cast for an order of another class.
    ASSERT_EQ(got.type(), sent.type()) << sent.describe();
    EXPECT_EQ(got.entity(), sent.entity()) << sent.describe();
    EXPECT_EQ(got.actionPointCost(), sent.actionPointCost()) << sent.describe();
    EXPECT_EQ(got.describe(), sent.describe());
    // Holds for a rolled force march too, sent with 5 and back with -1, so equals() and describe()
    // leave the roll aside. The switch below reads the getters, so a field passed over like that
    // is still looked at.
    EXPECT_TRUE(got.equals(sent)) << sent.describe();
    // The class cannot be deduced from the check, so callers name it in an explicit operator()
    // call.
    auto same
        = [&]<class T>(auto check) { check(dynamic_cast<const T&>(sent), dynamic_cast<const T&>(got)); };
    switch (sent.type()) {
    case OrderType::Move:
        same.operator()<MoveOrder>([](const MoveOrder& a, const MoveOrder& b) {
            EXPECT_EQ(b.getHex(), a.getHex());
            EXPECT_EQ(b.getActionPoints(), a.getActionPoints());
            EXPECT_EQ(b.isLeaderAssisted(), a.isLeaderAssisted());
        });
        break;
    case OrderType::RangedAttack:
        same.operator()<RangedAttackOrder>([](const RangedAttackOrder& a, const RangedAttackOrder& b) {
            EXPECT_EQ(b.getInnerEntity(), a.getInnerEntity());
            EXPECT_EQ(b.getTarget(), a.getTarget());
            EXPECT_EQ(b.getWeaponIndex(), a.getWeaponIndex());
            EXPECT_EQ(b.getWeapon(), a.getWeapon());
        });
        break;
    case OrderType::Charge:
        same.operator()<ChargeOrder>([](const ChargeOrder& a, const ChargeOrder& b) {
            EXPECT_EQ(b.getTarget(), a.getTarget());
            EXPECT_EQ(b.getChargeHex(), a.getChargeHex());
            EXPECT_EQ(b.getEnemyHex(), a.getEnemyHex());
        });
        break;
    case OrderType::Load:
        same.operator()<LoadOrder>(
            [](const LoadOrder& a, const LoadOrder& b) { EXPECT_EQ(b.getUnit(), a.getUnit()); });
        break;
    case OrderType::Face:
        same.operator()<FaceOrder>(
            [](const FaceOrder& a, const FaceOrder& b) { EXPECT_EQ(b.getFacing(), a.getFacing()); });
        break;
    case OrderType::Melee:
        same.operator()<MeleeOrder>([](const MeleeOrder& a, const MeleeOrder& b) {
            EXPECT_EQ(b.getTarget(), a.getTarget());
            EXPECT_EQ(b.getActionPoints(), a.getActionPoints());
        });
        break;
    case OrderType::AttackHex:
        same.operator()<AttackHexOrder>([](const AttackHexOrder& a, const AttackHexOrder& b) {
            EXPECT_EQ(b.getHex(), a.getHex());
            EXPECT_EQ(b.getWeapon(), a.getWeapon());
            EXPECT_EQ(b.isSmoke(), a.isSmoke());
        });
        break;
    case OrderType::Join:
        same.operator()<JoinOrder>(
            [](const JoinOrder& a, const JoinOrder& b) { EXPECT_EQ(b.otherEntity(), a.otherEntity()); });
        break;
    case OrderType::Rally:
        same.operator()<RallyOrder>(
            [](const RallyOrder& a, const RallyOrder& b) { EXPECT_EQ(b.leader(), a.leader()); });
        break;
    case OrderType::ForceMarchRoll:
        same.operator()<ForceMarchRollOrder>([](const ForceMarchRollOrder&, const ForceMarchRollOrder& b) {
            EXPECT_EQ(b.getRollResult(), -1);
        });
        break;
    case OrderType::Deployment:
        same.operator()<DeploymentOrder>([](const DeploymentOrder& a, const DeploymentOrder& b) {
            EXPECT_EQ(b.getHex(), a.getHex());
            EXPECT_EQ(b.getCost(), a.getCost());
        });
        break;
    case OrderType::Plan:
        same.operator()<PlanOrder>([](const PlanOrder& a, const PlanOrder& b) {
            EXPECT_EQ(b.getTurn(), a.getTurn());
            EXPECT_EQ(b.getHex(), a.getHex());
        });
        break;
    case OrderType::PathMove:
        same.operator()<PathMoveOrder>([](const PathMoveOrder& a, const PathMoveOrder& b) {
            EXPECT_EQ(b.getWaypoints(), a.getWaypoints());
        });
        break;
    // A class that gains a field needs its own case above. Otherwise it ends up here, and the
    // field goes unchecked unless equals() or describe() covers it.
    default:
        // The entity, checked above, is all these classes hold.
        break;
    }
}

} // namespace

TEST_F(OrderMessageTest, EveryClassComesBackFieldByField)
{
    auto assistedMove = std::make_shared<MoveOrder>(31, 1000, 2);
    assistedMove->setLeaderAssisted(true);
    auto rolled = std::make_shared<ForceMarchRollOrder>(8);
    rolled->setRollResult(5);
    // At least one order of each class, with the edges of the fields: entity 0 and 4294967295, the
    // largest one-byte weapon index 255, a cost of 0 where the default is another number, negative
    // turn and waypoint values, an empty path and one of MAX_WAYPOINTS points.
    const std::vector<std::shared_ptr<Order>> orders = {
        std::make_shared<MoveOrder>(5, 77),
        assistedMove,
        std::make_shared<MoveOrder>(0, 0, 0),
        std::make_shared<RangedAttackOrder>(5, 17, 9, 255, weapon("tank-gun")),
        std::make_shared<RangedAttackOrder>(0, 0, 0, 0, weapon("rifle")),
        std::make_shared<EndTurnOrder>(1),
        std::make_shared<MorphOrder>(5),
        std::make_shared<ChargeOrder>(5, 40, 41, 9),
        std::make_shared<UnloadOrder>(8),
        std::make_shared<LoadOrder>(8, 3),
        std::make_shared<FaceOrder>(5, -2.75f),
        std::make_shared<FaceOrder>(5, 0.0f),
        std::make_shared<MeleeOrder>(5, 9),
        std::make_shared<MeleeOrder>(5, 9, 3),
        std::make_shared<MeleeOrder>(5, 9, 0),
        std::make_shared<AttackHexOrder>(5, 120, weapon("mortar"), true),
        std::make_shared<AttackHexOrder>(5, 121, weapon("bridge-layer"), false),
        std::make_shared<JoinOrder>(7, 12),
        std::make_shared<UnjoinOrder>(12),
        std::make_shared<RallyOrder>(7, 12),
        rolled,
        std::make_shared<DeploymentOrder>(5, 77, 2),
        std::make_shared<DeploymentOrder>(5, 0, 0),
        std::make_shared<ResignOrder>(4294967295u),
        std::make_shared<EndPhaseOrder>(1),
        std::make_shared<PlanOrder>(5, -3, 120),
        std::make_shared<PathMoveOrder>(5, Path { { 10, 0 }, { 11, 0 }, { 12, 7 }, { -1, -1 } }),
        std::make_shared<PathMoveOrder>(5, Path {}),
        std::make_shared<PathMoveOrder>(5, Path(PathMoveOrder::MAX_WAYPOINTS, { 3, 0 })),
    };
    // Indexed by order type up to COUNT, so a type added to the enum without an example in the
    // list fails the count at the end.
    std::vector<bool> seen(static_cast<size_t>(OrderType::COUNT));
    // Eight different bytes, so a swapped or lost one shows. The step at the end of the loop gives
    // the next order another header; it may wrap around, which is well defined for unsigned
    // numbers.
    uint64_t header = 0x8877665544332211ull;
    for (const auto& order : orders) {
        seen[static_cast<size_t>(order->type())] = true;
        const OrderMessage sent(*order, header);
        ASSERT_NE(sent.getOrder(), order) << "a clone is kept";
        const Bytes bytes = sent.encode();
        // encode() answers an order it cannot write with no bytes at all, so a length beyond the
        // header means that it was written.
        ASSERT_GT(bytes.size(), 8u) << order->describe();
        const OrderMessage got = decode(bytes);
        ASSERT_NE(got.getOrder(), nullptr) << order->describe();
        EXPECT_EQ(got.getHeader(), header);
        expectSameFields(*order, *got.getOrder());
        // The same order gives the same bytes.
        EXPECT_EQ(OrderMessage(*got.getOrder(), header).encode(), bytes) << order->describe();
        header = header * 31 + 7;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

TEST_F(OrderMessageTest, TheHeaderIsLittleEndian)
{
    // A round trip alone would not pin the byte order, because the same mistake in writing and
    // reading would cancel out. The expected bytes do.
    const Bytes bytes = OrderMessage(EndTurnOrder(1), 0x0102030405060708ull).encode();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes { 8, 7, 6, 5, 4, 3, 2, 1 }));
    EXPECT_EQ(decode(bytes).getHeader(), 0x0102030405060708ull);
}

TEST_F(OrderMessageTest, FieldsEqualToTheirDefaultsAreNotWritten)
{
    struct Case {
        std::shared_ptr<Order> order;
        // The field's offset in the vtable, as CheckField() takes it; that call is true if the
        // field was stored.
        uint16_t field;
        bool written;
        const char* what;
    };
    // Flatbuffers leaves out a scalar equal to the schema's default and the reader fills it in.
    // The defaults differ: 1 for a move's cost, 2 for a melee's, 0 for a deployment's. A move of
    // cost 0 must therefore be written, or it would come back as 1.
    const std::vector<Case> cases = {
        { std::make_shared<MoveOrder>(5, 77, 1), wire::Move::VT_ACTION_POINTS, false, "move of cost 1" },
        { std::make_shared<MoveOrder>(5, 77, 0), wire::Move::VT_ACTION_POINTS, true, "move of cost 0" },
        { std::make_shared<MoveOrder>(5, 77, 2), wire::Move::VT_LEADER_ASSISTED, false, "unassisted move" },
        { std::make_shared<MeleeOrder>(5, 9, 2), wire::Melee::VT_ACTION_POINTS, false, "melee of cost 2" },
        { std::make_shared<MeleeOrder>(5, 9, 0), wire::Melee::VT_ACTION_POINTS, true, "melee of cost 0" },
        { std::make_shared<DeploymentOrder>(5, 77, 0), wire::Deployment::VT_ACTION_POINTS, false,
            "deployment of cost 0" },
        { std::make_shared<DeploymentOrder>(5, 77, 1), wire::Deployment::VT_ACTION_POINTS, true,
            "deployment of cost 1" },
        { std::make_shared<MoveOrder>(0, 77), wire::Move::VT_ENTITY, false, "entity 0" },
        { std::make_shared<ForceMarchRollOrder>(5), wire::ForceMarchRoll::VT_ROLL, false, "the roll" },
    };
    for (const Case& c : cases) {
        const Bytes bytes = OrderMessage(*c.order, 0).encode();
        ASSERT_GT(bytes.size(), 8u) << c.what;
        EXPECT_EQ(orderTable(bytes).CheckField(c.field), c.written) << c.what;
        // What was left out has to come back with the same value, so the order's cost and the
        // schema's default must agree.
        expectSameFields(*c.order, *decode(bytes).getOrder());
    }
    // A rolled order still sends no roll.
    ForceMarchRollOrder rolled(5);
    rolled.setRollResult(6);
    // The encoded bytes are a temporary that lasts to the end of this statement, long enough for
    // the table reference into them.
    EXPECT_FALSE(orderTable(OrderMessage(rolled, 0).encode()).CheckField(wire::ForceMarchRoll::VT_ROLL));

    // The leader's help travels as the table's fourth field.
    MoveOrder assisted(5, 77);
    assisted.setLeaderAssisted(true);
    const Bytes bytes = OrderMessage(assisted, 0).encode();
    EXPECT_TRUE(orderTable(bytes).CheckField(wire::Move::VT_LEADER_ASSISTED));
    EXPECT_TRUE(dynamic_cast<const MoveOrder&>(*decode(bytes).getOrder()).isLeaderAssisted());
}

TEST_F(OrderMessageTest, AMoveWithoutTheLeaderFieldReadsUnassisted)
{
    // What a writer that knew only three Move fields sent: its vtable ends at field 2.
    const Bytes old = handMade(1, [](flatbuffers::FlatBufferBuilder& b) {
        // The leader field is not added, and the builder cuts unused entries off the end of the
        // vtable.
        wire::MoveBuilder move(b);
        move.add_entity(5);
        move.add_hex(77);
        move.add_action_points(2);
        return move.Finish().Union();
    });
    const flatbuffers::Table& table = orderTable(old);
    // A vtable opens with two 16-bit numbers, its own size and the table's, followed by 2 bytes
    // per field: 4 + 3 * 2 = 10. This proves that the sample really lacks the fourth entry.
    EXPECT_EQ(flatbuffers::ReadScalar<uint16_t>(table.GetVTable()), 4 + 3 * 2);
    const OrderMessage message = decode(old);
    const auto& move = dynamic_cast<const MoveOrder&>(*message.getOrder());
    EXPECT_EQ(move.entity(), 5u);
    EXPECT_EQ(move.getHex(), 77u);
    EXPECT_EQ(move.getActionPoints(), 2u);
    // A field beyond the end of the vtable reads as its default, here false.
    EXPECT_FALSE(move.isLeaderAssisted());
}

TEST_F(OrderMessageTest, GoldenBytes)
{
    // Offsets in the comments count from the end of the header. The builder
    // writes from the end: the order's table (4-byte fields, then 1-byte ones)
    // and strings lie behind the message table.
    const Bytes move = {
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, // header 0x0102030405060708
        0x0c, 0x00, 0x00, 0x00, // 0: the message table is at 12
        0x08, 0x00, 0x0e, 0x00, 0x07, 0x00, 0x08, 0x00, // 4: its vtable: code at +7, order at +8
        0x08, 0x00, 0x00, 0x00, // 12: message table, vtable 8 bytes back
        0x00, 0x00, 0x00, 0x01, // 19: code 1, Move
        0x10, 0x00, 0x00, 0x00, // 20: the order's table 16 on, at 36
        0x00, 0x00, // padding
        0x0a, 0x00, 0x10, 0x00, 0x08, 0x00, 0x0c, 0x00, 0x07, 0x00, // 26: entity +8, hex +12, cost +7
        0x0a, 0x00, 0x00, 0x00, // 36: Move table, vtable 10 bytes back
        0x00, 0x00, 0x00, 0x02, // 43: cost 2
        0x05, 0x00, 0x00, 0x00, // 44: entity 5
        0x4d, 0x00, 0x00, 0x00, // 48: hex 77
    };
    // Fixed bytes catch a change that encode() and decode() make together, which a round trip
    // cannot see. To find a field, add its vtable entry to the start of the table: the cost is at
    // 36 + 7 = 43.
    EXPECT_EQ(OrderMessage(MoveOrder(5, 77, 2), 0x0102030405060708ull).encode(), move);

    // Vtable entries follow the schema and not the position in the buffer: the weapon index has
    // the fourth entry, +7, and so lies at 40 + 7 = 47, before the entity at 48. The name is an
    // offset counted from its own place: 60 + 4 = 64.
    const Bytes ranged = {
        0x2a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // header 42
        0x0c, 0x00, 0x00, 0x00, // 0: the message table is at 12
        0x08, 0x00, 0x0e, 0x00, 0x07, 0x00, 0x08, 0x00, // 4: its vtable
        0x08, 0x00, 0x00, 0x00, // 12: message table
        0x00, 0x00, 0x00, 0x02, // 19: code 2, RangedAttack
        0x14, 0x00, 0x00, 0x00, // 20: the order's table 20 on, at 40
        0x00, 0x00, // padding
        0x0e, 0x00, 0x18, 0x00, 0x08, 0x00, 0x0c, 0x00, 0x10, 0x00, 0x07, 0x00, 0x14, 0x00, // 26: its vtable
        0x0e, 0x00, 0x00, 0x00, // 40: RangedAttack table, vtable 14 bytes back
        0x00, 0x00, 0x00, 0x02, // 47: weapon index 2
        0x05, 0x00, 0x00, 0x00, // 48: entity 5
        0x11, 0x00, 0x00, 0x00, // 52: inner entity 17
        0x09, 0x00, 0x00, 0x00, // 56: target 9
        0x04, 0x00, 0x00, 0x00, // 60: the weapon name 4 on, at 64
        0x06, 0x00, 0x00, 0x00, 'm', 'o', 'r', 't', 'a', 'r', 0x00, 0x00, // 64: "mortar", zero-terminated
    };
    EXPECT_EQ(OrderMessage(RangedAttackOrder(5, 17, 9, 2, weapon("mortar")), 42).encode(), ranged);
    // The fixed bytes are read back too, so both directions are pinned to them.
    expectSameFields(RangedAttackOrder(5, 17, 9, 2, weapon("mortar")), *decode(ranged).getOrder());
}

TEST_F(OrderMessageTest, ShortOrBrokenBuffersAreRefusedQuietly)
{
    const Bytes good = OrderMessage(ChargeOrder(5, 40, 41, 9), 7).encode();
    ASSERT_GT(good.size(), 8u);
    LogCapture log;
    OrderMessage message;
    // Null is refused whatever the size says. Sizes up to 8, tried next, hold a header at most and
    // no message.
    EXPECT_FALSE(OrderMessage::decode(nullptr, 20, weapons, message));
    for (size_t size = 0; size <= 8; ++size) {
        EXPECT_FALSE(OrderMessage::decode(good.data(), size, weapons, message)) << size;
        EXPECT_EQ(message.getOrder(), nullptr);
    }
    // Cut short anywhere, or with a root that points outside the buffer.
    for (size_t size = 9; size < good.size(); ++size)
        EXPECT_FALSE(OrderMessage::decode(good.data(), size, weapons, message)) << size;
    Bytes outside = good;
    // Byte 8 is the low byte of the root offset, normally 0x0c. With 0xf0 the root would be at
    // 240, past the end of this short message.
    outside[8] = 0xf0;
    EXPECT_FALSE(OrderMessage::decode(outside.data(), outside.size(), weapons, message));
    // The table of another order under the code of a path move: its "waypoints" is a hex.
    Bytes wrongType = OrderMessage(MoveOrder(5, 77), 0).encode();
    // The code lies 19 bytes after the header, as in the golden bytes. The hex 77 is then taken
    // for an offset, which leads out of the buffer.
    wrongType[8 + 19] = static_cast<uint8_t>(wire::Body::PathMove);
    EXPECT_FALSE(OrderMessage::decode(wrongType.data(), wrongType.size(), weapons, message));
    EXPECT_EQ(message.getOrder(), nullptr);
    // Damage to the structure is refused without a log line, unlike the bad content in the tests
    // below. lines()[0] is evaluated only when the check fails, and then there is a line.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST_F(OrderMessageTest, AMessageAtAnyAddressIsRead)
{
    const Bytes good = OrderMessage(PlanOrder(5, 3, 120), 9).encode();
    Bytes shifted(good.size() + 3);
    // The four shifts cover each position relative to a 4-byte boundary, the alignment flatbuffers
    // expects for these fields. The 3 spare bytes make room for the last shift, and decode() gets
    // the message's own size, so leftovers behind it do not count.
    for (size_t shift = 0; shift < 4; ++shift) {
        std::memcpy(shifted.data() + shift, good.data(), good.size());
        OrderMessage message;
        ASSERT_TRUE(OrderMessage::decode(shifted.data() + shift, good.size(), weapons, message)) << shift;
        expectSameFields(PlanOrder(5, 3, 120), *message.getOrder());
        EXPECT_EQ(message.getHeader(), 9u);
    }
}

TEST_F(OrderMessageTest, CodesOutsideTheOrderTypesAreRefused)
{
    // A well-formed table, the same for each code, so that the code is the only thing wrong.
    const auto endTurn = [](flatbuffers::FlatBufferBuilder& b) { return wire::CreateEndTurn(b, 1).Union(); };
    struct Case {
        uint8_t code;
        const char* warning;
    };
    // The codes in use run from 1, Move, to 19, PathMove: 0 and 20 are the neighbours just
    // outside, and 255 is the largest a byte holds.
    for (const Case& c : { Case { 0, "Unhandled order type 0" }, Case { 20, "Unhandled order type 20" },
             Case { 255, "Unhandled order type 255" } }) {
        LogCapture log;
        decode(handMade(c.code, endTurn), false);
        EXPECT_TRUE(log.contains(c.warning)) << int(c.code);
    }
    // No order at all: the message table is empty.
    LogCapture log;
    decode(handMade(0, [](flatbuffers::FlatBufferBuilder&) { return flatbuffers::Offset<void>(); }), false);
    EXPECT_TRUE(log.contains("Unhandled order type 0"));
}

TEST_F(OrderMessageTest, VerifiedMessagesMissingWhatTheirOrderNeedsAreRefused)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // These buffers are sound as flatbuffers; what they lack is something the schema lets a writer
    // omit but the order cannot do without. A trailing 0 is a null offset, which leaves the name
    // or the waypoints out.
    const std::vector<Case> cases = {
        { "move code without the order", handMade(1, [](auto&) { return flatbuffers::Offset<void>(); }) },
        { "path move code without the order",
            handMade(19, [](auto&) { return flatbuffers::Offset<void>(); }) },
        { "ranged attack without weapon name",
            handMade(2, [](auto& b) { return wire::CreateRangedAttack(b, 5, 5, 9, 0, 0).Union(); }) },
        { "attack hex without weapon name",
            handMade(10, [](auto& b) { return wire::CreateAttackHex(b, 5, 120, 0).Union(); }) },
        { "path move without waypoints",
            handMade(19, [](auto& b) { return wire::CreatePathMove(b, 5, 0).Union(); }) },
    };
    for (const Case& c : cases) {
        LogCapture log;
        decode(c.bytes, false);
        // The cases do not share one text, so just the presence of a warning is checked.
        EXPECT_FALSE(log.empty()) << c.what;
    }
}

TEST_F(OrderMessageTest, UnknownWeaponsAreRefusedWithTheirNameAsReceived)
{
    auto ranged = [this](const char* name) {
        return handMade(2, [name](auto& b) {
            // The string is finished before the table is begun, since a builder cannot nest the
            // two.
            const auto text = b.CreateString(name);
            return wire::CreateRangedAttack(b, 5, 5, 9, 0, text).Union();
        });
    };
    auto hex = [this](const char* name) {
        return handMade(10, [name](auto& b) {
            const auto text = b.CreateString(name);
            return wire::CreateAttackHex(b, 5, 120, text).Union();
        });
    };
    struct Case {
        Bytes bytes;
        const char* warning;
    };
    // A ranged attack takes the name as it stands, so its mortar__s is unknown. An attack on a hex
    // takes off one __s: gun__s is looked up as gun, and mortar__s__s as mortar__s, which is no
    // weapon either. The warnings show the full received name in each case.
    const std::vector<Case> cases = {
        { ranged("gun"), "Missing ranged weapon 'gun'" },
        { ranged("mortar__s"), "Missing ranged weapon 'mortar__s'" },
        { hex("gun__s"), "Missing ranged weapon 'gun__s'" },
        { hex("mortar__s__s"), "Missing ranged weapon 'mortar__s__s'" },
        { hex(""), "Missing ranged weapon ''" },
        // A close-combat-only weapon file names no ranged weapon.
        { ranged("bayonet"), "Missing ranged weapon 'bayonet'" },
        // Names that are no weapon file reach no file.
        { ranged("../weapons/mortar"), "Missing ranged weapon '../weapons/mortar'" },
        { hex("../../data/mod"), "Missing ranged weapon '../../data/mod'" },
    };
    for (const Case& c : cases) {
        LogCapture log;
        decode(c.bytes, false);
        EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        EXPECT_FALSE(log.contains("refused the name")) << c.warning;
    }
    // The smoke suffix is taken off before the name is looked up.
    const OrderMessage smoke = decode(hex("mortar__s"));
    const auto& order = dynamic_cast<const AttackHexOrder&>(*smoke.getOrder());
    EXPECT_TRUE(order.isSmoke());
    // Smoke is a flag on the order and not another weapon: the spec is the same object that plain
    // mortar gives.
    EXPECT_EQ(order.getWeapon(), weapon("mortar"));
    EXPECT_FALSE(dynamic_cast<const AttackHexOrder&>(*decode(hex("mortar")).getOrder()).isSmoke());
}

TEST_F(OrderMessageTest, WhatTheMessageHasNoRoomForIsRefused)
{
    // The weapon index is one byte: 256 would arrive as weapon 0.
    {
        LogCapture log;
        EXPECT_TRUE(OrderMessage(RangedAttackOrder(5, 5, 9, 256, weapon("rifle")), 0).encode().empty());
        EXPECT_TRUE(log.contains("RangedAttackOrder: can't write the order of 5 with weapon index 256"));
        // Without a weapon there is no name to send, and decode() would refuse a message that
        // lacks it.
        EXPECT_TRUE(OrderMessage(RangedAttackOrder(5, 5, 9, 0, nullptr), 0).encode().empty());
        EXPECT_TRUE(OrderMessage(AttackHexOrder(5, 120, nullptr, false), 0).encode().empty());
    }
    // The largest index that fits, to show that the limit is not one too low.
    const Bytes last = OrderMessage(RangedAttackOrder(5, 5, 9, 255, weapon("rifle")), 0).encode();
    EXPECT_EQ(dynamic_cast<const RangedAttackOrder&>(*decode(last).getOrder()).getWeaponIndex(), 255u);
    // A message made without an order has nothing to encode and gives no bytes either.
    EXPECT_TRUE(OrderMessage().encode().empty());

    // At most 256 waypoints, written or read.
    LogCapture log;
    const PathMoveOrder tooLong(5, Path(PathMoveOrder::MAX_WAYPOINTS + 1, { 3, 0 }));
    EXPECT_TRUE(OrderMessage(tooLong, 0).encode().empty());
    EXPECT_TRUE(log.contains("PathMoveOrder: can't write the order of 5 with 257 waypoints"));
    // Built by hand because encode() refuses 257 points, so the reader's own limit could not be
    // reached through it. The waypoints and their vector are finished before the path's table is
    // begun.
    auto pathOf = [this](size_t count) {
        return handMade(19, [count](auto& b) {
            std::vector<flatbuffers::Offset<wire::Waypoint>> points;
            for (size_t i = 0; i < count; ++i)
                points.push_back(wire::CreateWaypoint(b, static_cast<int32_t>(i), 0));
            const auto vector = b.CreateVector(points);
            return wire::CreatePathMove(b, 5, vector).Union();
        });
    };
    decode(pathOf(257), false);
    EXPECT_TRUE(log.contains("OrderMessage: refused a path move of 257 waypoints"));
    // 256 is still accepted, so reading and writing stop at the same count.
    const OrderMessage longest = decode(pathOf(256));
    EXPECT_EQ(dynamic_cast<const PathMoveOrder&>(*longest.getOrder()).getWaypointCount(), 256);
}
