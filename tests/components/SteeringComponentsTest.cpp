// The components that steer a unit: the computer player's instructions (AI),
// the planned turns (Plan) and the behaviour tree with its run-time state:
// what each value reads and writes back as, what is refused and with which
// message, and what a copy keeps.
#include "components/AIComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/PlanComponent.h"
#include "orders/EndTurnOrder.h"
#include "orders/FaceOrder.h"
#include "orders/MoveOrder.h"
#include "simtypes/NodeData.h"
#include "support/ComponentRoundTrip.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::ComponentType;
using testsupport::expectRefused;
using testsupport::expectWrittenAs;
using testsupport::readComponentAs;
using testsupport::WrittenWhen;

namespace
{

using SteeringComponentsTest = testsupport::SampleFactoriesTest;

// Counts its destructions, so a test sees that the component let go of it.
class CountedNodeData : public behaviours::NodeData
{
public:
    // The counter is held by reference because the destructor writes to it, so it must outlive
    // these objects. The test below relies on reset() emptying both maps before its counter goes
    // out of scope.
    explicit CountedNodeData(int& destroyed)
        : destroyed_(destroyed)
    {
    }
    ~CountedNodeData() override { ++destroyed_; }

private:
    int& destroyed_;
};

} // namespace

TEST_F(SteeringComponentsTest, AI)
{
    // A stance may come in as a number or a name and goes out as the name, so 2 becomes
    // "Defensive". Keys leave in the order s, da, aa, dp whatever order they came in, and a key at
    // its default is left out, so the fourth row shrinks to {}.
    expectWrittenAs(factory, ComponentType::AI,
        {
            { R"({"s":2})", R"({"s":"Defensive"})" },
            { R"({"s":"Defensive"})", R"({"s":"Defensive"})" },
            { "{}", "{}" },
            { R"({"s":"Default","da":"","aa":"","dp":false})", "{}" },
            { R"({"dp":true,"aa":"village","da":"ridge","s":"Fanatical"})",
                R"({"s":"Fanatical","da":"ridge","aa":"village","dp":true})" },
        });
    // The stance is checked in both forms: 2 is read above while 4 is refused, and so is the name
    // "COUNT". The JSON reader reports a negative number as Int and a positive one as Uint, so -1
    // and 4 meet different messages.
    expectRefused(factory, ComponentType::AI,
        {
            { R"({"s":"COUNT"})", "AI: Invalid string value for stance: 'COUNT'" },
            { R"({"s":4})", "AI: Invalid Uint value for stance" },
            { R"({"s":-1})", "AI: Did not expect Int here." },
            { R"({"da":1})", "AI: Did not expect a Uint here" },
            { R"({"dp":"yes"})", "AI: Did not expect a string here" },
            { R"({"s":true})", "AI: Did not expect a bool here" },
            { R"({"x":1})", "AI: Unrecognised key 'x'" },
        },
        R"({"s":"Passive"})");

    auto ai = readComponentAs<components::AIComponent>(factory, R"({"da":"ridge"})");
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->destinationArea, t2d::utils::internString("ridge"));
    EXPECT_TRUE(ai->avoidArea.isNull());
    // Equality and writing must agree, since a component that equals its blueprint's is left out
    // of a saved game: an area missed by the comparison would be lost on reload.
    EXPECT_TRUE(
        testsupport::writtenExactlyWhenDifferent(factory, ComponentType::AI, R"({"da":"ridge"})", "{}"));
}

TEST_F(SteeringComponentsTest, Plan)
{
    // The lead is 2 when "a" is missing, and both keys are written even at their defaults, so {}
    // grows to the full form. An empty entry becomes turn 0, hex 0. An entry may hold negative
    // numbers, and "p" may come before "a".
    expectWrittenAs(factory, ComponentType::Plan,
        {
            { R"({"a":3,"p":[{"t":4,"h":117},{"t":6,"h":-1}]})",
                R"({"a":3,"p":[{"t":4,"h":117},{"t":6,"h":-1}]})" },
            { "{}", R"({"a":2,"p":[]})" },
            { R"({"p":[{}]})", R"({"a":2,"p":[{"t":0,"h":0}]})" },
            { R"({"p":[{"h":5,"t":-2}],"a":0})", R"({"a":0,"p":[{"t":-2,"h":5}]})" },
        });
    // Nesting decides which keys are allowed: "t" is refused outside an entry and "a" inside one.
    // 3000000000 is above 2147483647 and would wrap to -1294967296 in a 32-bit int, so it is
    // refused with its key and value. The lead refuses -1 although an entry's hex may be -1.
    expectRefused(factory, ComponentType::Plan,
        {
            { R"({"t":4})", "Plan: Key 't' outside a plan entry" },
            { R"({"p":[{"a":1}]})", "Plan: Key 'a' inside a plan entry" },
            { R"({"a":"3"})", "Plan: Did not expect String here" },
            { R"({"x":1})", "Plan: Unrecognised String 'x'" },
            { R"({"p":[[]]})", "Plan: Already in array" },
            { R"({"a":[]})", "Plan: Array not after plan key" },
            { "[]", "Plan: Array not after plan key" },
            { R"({"p":5})", "Plan: Did not expect Uint here" },
            { R"({"a":-1})", "Plan: Did not expect Int here" },
            { R"({"a":1.5})", "Plan: Did not expect Double here." },
            { R"({"p":[{"t":3000000000}]})", "Plan: Value out of range for 't': 3000000000" },
        },
        R"({"a":1,"p":[{"t":2,"h":3}]})");

    auto plan = readComponentAs<components::PlanComponent>(
        factory, R"({"a":3,"p":[{"t":4,"h":117},{"t":6,"h":-1}]})");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->lead, 3);
    EXPECT_EQ(plan->getHexForTurn(4), 117);
    EXPECT_EQ(plan->getHexForTurn(6), -1);
    // Turn 5 has no entry and gives -1, the same answer as the -1 stored for turn 6, so a caller
    // cannot tell the two apart by the result.
    EXPECT_EQ(plan->getHexForTurn(5), -1);
    // The lead is written, so plans that differ only in it must not compare equal.
    EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(
        factory, ComponentType::Plan, R"({"a":3,"p":[{"t":4,"h":1}]})", R"({"a":2,"p":[{"t":4,"h":1}]})"));
    // The same two entries in another order make a different plan, because the list is written in
    // the order it holds.
    EXPECT_TRUE(testsupport::writtenExactlyWhenDifferent(factory, ComponentType::Plan,
        R"({"p":[{"t":4,"h":1},{"t":5,"h":2}]})", R"({"p":[{"t":5,"h":2},{"t":4,"h":1}]})"));
}

TEST_F(SteeringComponentsTest, BehaviourTree)
{
    // The tree name is written in each row, "po" only when it is true. The type counts as written
    // in every state because its equals() is false even for a matching copy.
    expectWrittenAs(factory, ComponentType::BehaviourTree,
        {
            { R"({"t":"ground-unit"})", R"({"t":"ground-unit"})" },
            { R"({"po":true,"t":"ground-unit"})", R"({"t":"ground-unit","po":true})" },
            { R"({"t":"ground-unit","po":false})", R"({"t":"ground-unit"})" },
        },
        WrittenWhen::Always);
    // The state in a message is the one the last key put the reader in: "t" leads to 1 and "po" to
    // 2. Renumbering those states changes these texts.
    expectRefused(factory, ComponentType::BehaviourTree,
        {
            { R"({"t":"nothing"})", "BehaviourTree: No such behaviour tree 'nothing'" },
            // Plain names only: the tree lies in the behaviours folder.
            { R"({"t":"../blueprints/truck"})",
                "BehaviourTree: No such behaviour tree '../blueprints/truck'" },
            { R"({"x":1})", "BehaviourTree: Unrecognised key 'x'" },
            { R"({"po":"yes"})", "BehaviourTree: Did not expect String in state '2'" },
            { R"({"t":true})", "BehaviourTree: Did not expect Bool in state '1'" },
            // Without a tree the unit could not act and the value could not be written.
            { R"({"po":true})", "BehaviourTree: No behaviour tree named" },
            { R"({"t":1})", "BehaviourTree: Did not expect Uint here." },
        },
        R"({"t":"ground-unit"})");

    auto behaviour
        = readComponentAs<components::BehaviourTreeComponent>(factory, R"({"t":"ground-unit","po":true})");
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->tree, sample.behaviourTrees.getTree("ground-unit"));
    EXPECT_TRUE(behaviour->ordersDisabled);
}

// The tree and the flag are configuration and survive a clone; the order and both node maps belong
// to one running unit and do not. reset() drops the same run-time parts in place, on the original.
TEST_F(SteeringComponentsTest, ABehaviourTreeCopyStartsAfreshAndResetDropsTheRunTimeState)
{
    auto behaviour
        = readComponentAs<components::BehaviourTreeComponent>(factory, R"({"t":"ground-unit","po":true})");
    ASSERT_NE(behaviour, nullptr);
    int destroyed = 0;
    auto order = std::make_shared<orders::EndTurnOrder>(1);
    behaviour->order = order;
    behaviour->nodeData[3] = std::make_unique<CountedNodeData>(destroyed);
    behaviour->nodeTypeData[6] = std::make_unique<CountedNodeData>(destroyed);

    auto copy = behaviour->clone();
    const auto& fresh = static_cast<const components::BehaviourTreeComponent&>(*copy);
    EXPECT_EQ(fresh.tree, behaviour->tree);
    EXPECT_TRUE(fresh.ordersDisabled);
    EXPECT_EQ(fresh.order, nullptr);
    EXPECT_TRUE(fresh.nodeData.empty());
    EXPECT_TRUE(fresh.nodeTypeData.empty());
    // The two agree in tree and flag, yet equals() is false: an equal answer would let the
    // component be left out of a save.
    EXPECT_FALSE(fresh.equals(*behaviour));
    // Cloning must leave the original's node data alone, neither moved nor destroyed.
    EXPECT_EQ(destroyed, 0);

    behaviour->reset();
    EXPECT_EQ(behaviour->order, nullptr);
    // The remaining owner is the local pointer. A count of 1 also shows that the copy, still alive
    // here, took no share of the order.
    EXPECT_EQ(order.use_count(), 1) << "the component let go of the order";
    EXPECT_TRUE(behaviour->nodeData.empty());
    EXPECT_TRUE(behaviour->nodeTypeData.empty());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(behaviour->tree, fresh.tree) << "the tree stays";
}

namespace
{

// An order the tree has not taken up yet is written with the unit and read back
// as the same order, so a game saved between the order and the next step goes on.
TEST_F(SteeringComponentsTest, ABehaviourTreeKeepsTheOrderWaitingForItsTree)
{
    const std::shared_ptr<orders::Order> pending[] = { std::make_shared<orders::MoveOrder>(12, 117, 2),
        std::make_shared<orders::FaceOrder>(12, 1.5f), std::make_shared<orders::EndTurnOrder>(3) };
    for (const std::shared_ptr<orders::Order>& order : pending) {
        auto behaviour
            = readComponentAs<components::BehaviourTreeComponent>(factory, R"({"t":"ground-unit"})");
        ASSERT_NE(behaviour, nullptr);
        behaviour->order = order;
        const std::string written = testsupport::writeComponent(factory, *behaviour);
        // The text looked for ends in an opening quote, so the order must be stored as a JSON
        // string.
        EXPECT_NE(written.find(R"("o":")"), std::string::npos) << written;
        auto read = readComponentAs<components::BehaviourTreeComponent>(factory, written);
        ASSERT_NE(read, nullptr) << written;
        ASSERT_NE(read->order, nullptr) << written;
        EXPECT_TRUE(read->order->equals(*order)) << order->describe();
        // Writing again must give the same text, or repeated saving and loading would drift.
        EXPECT_EQ(testsupport::writeComponent(factory, *read), written);
    }
    // Being made of base64 characters is not enough: "AAAA" is, and it is still refused because no
    // order comes out of it.
    expectRefused(factory, ComponentType::BehaviourTree,
        {
            { R"({"t":"ground-unit","o":"not base64!"})", "BehaviourTree: Not an order 'not base64!'" },
            { R"({"t":"ground-unit","o":"AAAA"})", "BehaviourTree: Not an order 'AAAA'" },
        },
        R"({"t":"ground-unit"})");
}

} // namespace
