// The selectors, the conditions, the stand-in action and the tree's own
// answers (which order types a unit takes, which node types it holds).
#include "behaviours/AttackingWithTurretCondition.h"
#include "behaviours/BehaviourTestSupport.h"
#include "behaviours/HaveOrderCondition.h"
#include "behaviours/PlaceholderAction.h"
#include "behaviours/PrioritySelector.h"
#include "behaviours/ScriptCondition.h"
#include "behaviours/SequenceSelector.h"
#include "components/RangedWeaponComponent.h"
#include "logic/TreeQueries.h"
#include "orders/AttackHexOrder.h"
#include "orders/FakeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "simtypes/BehaviourTree.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using behaviours::BehaviourNode;
using behaviours::NodeStatus;
using behaviours::NodeType;
using orders::OrderType;
using testbehaviours::FixedNode;

namespace
{

constexpr uint32_t kUnit = 0x80000010u;

// The tests build small trees by hand and update them directly, one call for each tick. What a
// node returns is only half of the check; the other half is what it leaves in the unit's tree
// component or in the context.
class BehaviourNodesTest : public testing::Test, protected testbehaviours::NodeBench
{
protected:
    // Builds a node, keeps it until the test ends and returns a reference to it. The reference
    // stays valid while more nodes are made, because the vector moves only the pointers and not
    // the nodes.
    template <class Node, class... Args> Node& make(Args&&... args)
    {
        nodes_.push_back(std::make_unique<Node>(std::forward<Args>(args)...));
        return static_cast<Node&>(*nodes_.back());
    }

    // Component and entity are passed separately, so a test can pair a component with an id that
    // is not in the store.
    NodeStatus run(
        const BehaviourNode& node, components::BehaviourTreeComponent& component, uint32_t entity = kUnit)
    {
        return node.update(component, context, entity, 1.0f / 6);
    }

    // Reads the child at which the sequence will resume, from the record kept under the node's id.
    // -1 means it starts from the first child; -100 is returned when there is no record, so the
    // two cannot be confused. The id must belong to a sequence, since the cast is not checked.
    int32_t storedIndex(components::BehaviourTreeComponent& component, const BehaviourNode& sequence)
    {
        auto found = component.nodeData.find(static_cast<uint32_t>(sequence.id()));
        if (found == component.nodeData.end())
            return -100;
        return static_cast<behaviours::SequenceSelectorData&>(*found->second).childIndex;
    }

private:
    // Owns the nodes. Selectors are given plain pointers to their children, so the nodes must live
    // as long as the tree they form.
    std::vector<std::unique_ptr<BehaviourNode>> nodes_;
};

} // namespace

// Children are asked in order. Failed and idle ones are passed over, and the first that runs or
// succeeds decides the result. If there is none, an idle child makes the result idle, and a
// selector without children fails.
TEST_F(BehaviourNodesTest, APrioritySelectorStopsAtTheFirstChildThatRunsOrSucceeds)
{
    auto& component = unit(kUnit);
    struct Case {
        std::vector<NodeStatus> children;
        NodeStatus result;
        // Children updated.
        int updated;
    };
    // In the last case the idle first child does not stop the search: the second succeeds and the
    // third is never asked, so two are updated.
    for (const Case& c : {
             Case { {}, NodeStatus::Failed, 0 },
             Case { { NodeStatus::Idle }, NodeStatus::Idle, 1 },
             Case { { NodeStatus::Failed, NodeStatus::Idle }, NodeStatus::Idle, 2 },
             Case {
                 { NodeStatus::Failed, NodeStatus::Running, NodeStatus::Succeeded }, NodeStatus::Running, 2 },
             Case {
                 { NodeStatus::Idle, NodeStatus::Succeeded, NodeStatus::Running }, NodeStatus::Succeeded, 2 },
         }) {
        auto& selector = make<behaviours::PrioritySelector>(0);
        std::vector<FixedNode*> children;
        for (size_t i = 0; i < c.children.size(); ++i) {
            // Child ids start at 1 because the selector itself has id 0.
            children.push_back(&make<FixedNode>(static_cast<int32_t>(i + 1), c.children[i]));
            selector.addChild(children.back());
        }
        EXPECT_EQ(run(selector, component), c.result) << c.children.size();
        // The sum shows that the children after the deciding one were left alone, which the result
        // by itself would not reveal.
        int updated = 0;
        for (const FixedNode* child : children)
            updated += child->updates;
        EXPECT_EQ(updated, c.updated);
    }
}

// A sequence moves to the next child only after a success, with one exception: when told to, it
// also moves past a failed child that is itself a sequence. Only a running child leaves an index
// to resume at; every other outcome leaves -1.
TEST_F(BehaviourNodesTest, ASequenceGoesOnWhileItsChildrenSucceed)
{
    auto& component = unit(kUnit);
    struct Case {
        bool ignoreChildSequenceFailure;
        std::vector<NodeStatus> children;
        // Children of the inner sequence (when the child at that place is one): -1 none.
        int innerAt;
        NodeStatus result;
        // The index left in the outer sequence's record after the single update.
        int32_t storedIndex;
        const char* why;
    };
    // The two skipping cases differ in where the failed child stands. At the front the next child
    // still succeeds and so does the whole; at the end nothing follows, and the failure remains
    // the result.
    for (const Case& c : {
             Case { false, { NodeStatus::Succeeded, NodeStatus::Succeeded }, -1, NodeStatus::Succeeded, -1,
                 "all succeed" },
             Case { false, { NodeStatus::Succeeded, NodeStatus::Running, NodeStatus::Failed }, -1,
                 NodeStatus::Running, 1, "a running child is kept" },
             Case { false, { NodeStatus::Succeeded, NodeStatus::Idle, NodeStatus::Succeeded }, -1,
                 NodeStatus::Idle, -1, "idle stops" },
             Case { false, { NodeStatus::Failed, NodeStatus::Succeeded }, 0, NodeStatus::Failed, -1,
                 "a failing child sequence stops it unless told otherwise" },
             Case { true, { NodeStatus::Failed, NodeStatus::Succeeded }, 0, NodeStatus::Succeeded, -1,
                 "a failing child sequence is skipped" },
             Case { true, { NodeStatus::Failed, NodeStatus::Succeeded }, -1, NodeStatus::Failed, -1,
                 "a failing action is not" },
             Case { true, { NodeStatus::Succeeded, NodeStatus::Failed }, 1, NodeStatus::Failed, -1,
                 "a skipped last child leaves its failure" },
             Case { false, {}, -1, NodeStatus::Failed, -1, "no children" },
         }) {
        // The sequence has id 0 in each case, so an index kept from the running case would
        // otherwise be taken for this one's.
        component.reset();
        auto& sequence = make<behaviours::SequenceSelector>(0, c.ignoreChildSequenceFailure);
        for (size_t i = 0; i < c.children.size(); ++i) {
            // Ids go up in tens to leave room for the inner child at id + 1: 10 and 11, then 20
            // and 21. Records are found by id, so two sequences must not share one.
            const auto id = static_cast<int32_t>(10 * (i + 1));
            // The exception depends on the kind of child and not on its status alone, so the same
            // status is given once through an inner sequence and once through a plain node.
            if (static_cast<int>(i) == c.innerAt) {
                // A sequence whose only child answers the status.
                auto& inner = make<behaviours::SequenceSelector>(id, false);
                inner.addChild(&make<FixedNode>(id + 1, c.children[i]));
                sequence.addChild(&inner);
            } else
                sequence.addChild(&make<FixedNode>(id, c.children[i]));
        }
        EXPECT_EQ(run(sequence, component), c.result) << c.why;
        EXPECT_EQ(storedIndex(component, sequence), c.storedIndex) << c.why;
    }
}

// While a child is running, the sequence goes straight back to it and does not ask the earlier
// children. An action can thus use up its order and still finish, though the condition before it
// would now fail.
TEST_F(BehaviourNodesTest, ARunningChildIsResumedEvenAfterItsOrderWasCleared)
{
    auto& component = unit(kUnit);
    auto& sequence = make<behaviours::SequenceSelector>(0, false);
    auto& condition = make<behaviours::HaveOrderCondition>(1, OrderType::Plan);
    // The action runs for two updates and succeeds at the third, which gives the test one update
    // with the order and two without.
    auto& action = make<testbehaviours::TestAction>(2, NodeType::Plan, 3, nullptr);
    sequence.addChild(&condition);
    sequence.addChild(&action);

    component.order = testorders::FakeOrder::make(OrderType::Plan, kUnit);
    EXPECT_EQ(run(sequence, component), NodeStatus::Running);
    EXPECT_EQ(storedIndex(component, sequence), 1);
    // From here the condition would fail if it were asked, so a running result proves that it is
    // skipped.
    component.order.reset();
    EXPECT_EQ(run(sequence, component), NodeStatus::Running) << "the condition is not asked again";
    EXPECT_EQ(run(sequence, component), NodeStatus::Succeeded);
    EXPECT_EQ(storedIndex(component, sequence), -1);
    // The success before has reset the index, so this update starts at the condition again and
    // fails there.
    EXPECT_EQ(run(sequence, component), NodeStatus::Failed) << "back at the condition, with no order";
    EXPECT_EQ(storedIndex(component, sequence), -1);
    // An idle step writes nothing, but a child that starts running from there is still kept.
    component.order = testorders::FakeOrder::make(OrderType::Plan, kUnit);
    EXPECT_EQ(run(sequence, component), NodeStatus::Running);
    EXPECT_EQ(storedIndex(component, sequence), 1);
}

// A stored index can point past the last child. The sequence then fails without updating anything
// and resets the index, so the fault lasts for one update only.
TEST_F(BehaviourNodesTest, AStaleIndexPastTheChildrenFailsAndStartsOver)
{
    auto& component = unit(kUnit);
    auto& sequence = make<behaviours::SequenceSelector>(4, false);
    auto& child = make<FixedNode>(5, NodeStatus::Succeeded);
    sequence.addChild(&child);
    // The key 4 is the sequence's own id. With a single child the only valid index is 0, so 3 is
    // out of range.
    behaviours::findOrAddNodeData<behaviours::SequenceSelectorData>(component.nodeData, 4).childIndex = 3;
    EXPECT_EQ(run(sequence, component), NodeStatus::Failed);
    EXPECT_EQ(child.updates, 0);
    EXPECT_EQ(storedIndex(component, sequence), -1);
    EXPECT_EQ(run(sequence, component), NodeStatus::Succeeded);
}

// An update can destroy the very unit it runs for, and its tree component with it. The sequence
// therefore has to look the entity up again before it stores an index.
TEST_F(BehaviourNodesTest, ASequenceWritesNothingForAUnitThatIsGone)
{
    // An entity that is not in the store stands for one that an update destroyed.
    components::BehaviourTreeComponent detached;
    auto& sequence = make<behaviours::SequenceSelector>(0, false);
    // A running child would normally have its index stored, so the empty record map shows that the
    // write was held back.
    sequence.addChild(&make<FixedNode>(1, NodeStatus::Running));
    EXPECT_EQ(run(sequence, detached, 0x80000099u), NodeStatus::Running);
    EXPECT_TRUE(detached.nodeData.empty());
}

// The condition only looks: an order of the right type stays in place for the action that follows
// it in the sequence.
TEST_F(BehaviourNodesTest, HaveOrderMatchesTheTypeOfTheHeldOrderAndLeavesIt)
{
    auto& component = unit(kUnit);
    auto& condition = make<behaviours::HaveOrderCondition>(0, OrderType::Melee);
    EXPECT_EQ(run(condition, component), NodeStatus::Failed) << "no order";
    component.order = testorders::FakeOrder::make(OrderType::Charge, kUnit);
    EXPECT_EQ(run(condition, component), NodeStatus::Failed);
    // Kept in a variable so that the last check can compare the pointer itself and not just the
    // type.
    const auto melee = testorders::FakeOrder::make(OrderType::Melee, kUnit);
    component.order = melee;
    EXPECT_EQ(run(condition, component), NodeStatus::Succeeded);
    EXPECT_EQ(component.order, melee);
}

// A flag is a set of unit ids under a name. The condition succeeds for a unit in the set and takes
// that unit out, so each raise counts once and the other units keep theirs.
TEST_F(BehaviourNodesTest, AScriptFlagIsUsedOncePerRaise)
{
    auto& component = unit(kUnit);
    unit(kUnit + 1);
    auto& condition = make<behaviours::ScriptCondition>(0, "removeByAir");
    EXPECT_EQ(run(condition, component), NodeStatus::Failed);
    // Two units hold the flag and one of them also holds another, so the checks below can tell a
    // removed entry from a cleared flag.
    context.scriptFlags["removeByAir"] = { kUnit, kUnit + 1 };
    context.scriptFlags["other"] = { kUnit };
    EXPECT_EQ(run(condition, component), NodeStatus::Succeeded);
    EXPECT_EQ(run(condition, component), NodeStatus::Failed);
    EXPECT_EQ(context.scriptFlags["removeByAir"], std::set<uint32_t> { kUnit + 1 });
    EXPECT_EQ(context.scriptFlags["other"], std::set<uint32_t> { kUnit });
}

TEST_F(BehaviourNodesTest, AStandInActionFailsAndSaysSoOncePerType)
{
    auto& component = unit(kUnit);
    // Shared by all three nodes: this is how the second PathMove node knows that the first has
    // already reported.
    behaviours::NodeTypeSet reported;
    auto& first = make<behaviours::PlaceholderAction>(0, NodeType::PathMove, reported);
    auto& second = make<behaviours::PlaceholderAction>(1, NodeType::PathMove, reported);
    auto& other = make<behaviours::PlaceholderAction>(2, NodeType::Rout, reported);
    testsupport::LogCapture log;
    EXPECT_EQ(run(first, component), NodeStatus::Failed);
    EXPECT_EQ(run(second, component), NodeStatus::Failed);
    EXPECT_EQ(run(first, component), NodeStatus::Failed);
    EXPECT_EQ(run(other, component), NodeStatus::Failed);
    // Four failures but two lines: three updates of PathMove give one, and Rout gives the other.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("the PathMove action cannot run yet"));
    EXPECT_TRUE(log.contains("the Rout action cannot run yet"));
}

// Tracing depends on the entity id. With 0xFFFFFFFF, which stands for no entity, each leaf that
// runs or succeeds is logged with its type, status and node id; for a real unit nothing is.
TEST_F(BehaviourNodesTest, ARunWithoutAnEntityTracesTheLeavesThatRunOrSucceed)
{
    components::BehaviourTreeComponent detached;
    auto& selector = make<behaviours::PrioritySelector>(0);
    auto& sequence = make<behaviours::SequenceSelector>(1, false);
    selector.addChild(&sequence);
    sequence.addChild(&make<FixedNode>(2, NodeStatus::Succeeded, NodeType::FaceTarget));
    sequence.addChild(&make<FixedNode>(3, NodeStatus::Running, NodeType::RangedAttack));
    {
        testsupport::LogCapture log;
        run(selector, detached, 0xFFFFFFFFu);
        // 4294967295 is 0xFFFFFFFF written as an unsigned decimal number.
        EXPECT_TRUE(log.contains("  Entity 4294967295 behaviour: FaceTarget succeeded (node 2)"));
        EXPECT_TRUE(log.contains("  Entity 4294967295 behaviour: RangedAttack running (node 3)"));
        EXPECT_FALSE(log.contains("Sequence")) << "selectors are not traced";
    }
    // The first capture has ended with its block, so its lines cannot reach this one.
    testsupport::LogCapture log;
    run(selector, unit(kUnit));
    EXPECT_FALSE(log.contains("behaviour:")) << "a unit's run is silent";
}

// Which orders a tree takes is not listed anywhere: it follows from the HaveOrder conditions found
// below the root. The tree here holds one at depth two and one at depth three, with an empty
// sequence beside the deeper one that the search has to get past.
TEST_F(BehaviourNodesTest, WhichOrdersATreeTakesAndWhichNodesItHolds)
{
    auto& root = make<behaviours::PrioritySelector>(0);
    auto& moveSequence = make<behaviours::SequenceSelector>(1, false);
    auto& deeper = make<behaviours::PrioritySelector>(2);
    moveSequence.addChild(&make<behaviours::HaveOrderCondition>(3, OrderType::Move));
    moveSequence.addChild(&deeper);
    deeper.addChild(&make<behaviours::SequenceSelector>(4, false));
    deeper.addChild(&make<behaviours::HaveOrderCondition>(5, OrderType::Rally));
    root.addChild(&moveSequence);
    root.addChild(&make<FixedNode>(6, NodeStatus::Failed, NodeType::BombingRun));
    // Handed to the tree separately and not as a child of the root, so searches from the root do
    // not meet it.
    auto& arrival = make<FixedNode>(7, NodeStatus::Failed, NodeType::Crash);
    behaviours::BehaviourTree tree(&root, &arrival, "test");

    for (OrderType taken : { OrderType::Move, OrderType::Rally })
        EXPECT_TRUE(logic::acceptsOrderType(&tree, static_cast<int32_t>(taken)))
            << orders::orderTypeName(taken);
    // COUNT is no type that a condition asks for, so it is refused like any other type without a
    // condition.
    for (OrderType refused : { OrderType::Charge, OrderType::COUNT })
        EXPECT_FALSE(logic::acceptsOrderType(&tree, static_cast<int32_t>(refused)));
    // A unit without a tree takes no orders; the call answers that instead of failing on the null
    // pointer.
    EXPECT_FALSE(logic::acceptsOrderType(nullptr, 0));

    // A HaveOrder root has nothing below it.
    auto& lone = make<behaviours::HaveOrderCondition>(0, OrderType::Move);
    behaviours::BehaviourTree loneTree(&lone, nullptr, "lone");
    EXPECT_FALSE(logic::acceptsOrderType(&loneTree, static_cast<int32_t>(OrderType::Move)));
    EXPECT_TRUE(loneTree.hasNodeType(NodeType::HaveOrder));

    EXPECT_TRUE(logic::hasNodeType(&tree, NodeType::BombingRun));
    EXPECT_TRUE(logic::hasNodeType(&tree, NodeType::HaveOrder));
    EXPECT_FALSE(logic::hasNodeType(&tree, NodeType::Crash)) << "the arrival tree is not counted";
    // Both kinds of selector are in the tree, yet the answer is no: only leaves are counted.
    EXPECT_FALSE(logic::hasNodeType(&tree, NodeType::Priority));
    EXPECT_FALSE(logic::hasNodeType(&tree, NodeType::Sequence));
    EXPECT_FALSE(logic::hasNodeType(nullptr, NodeType::BombingRun));

    // The search compares addresses, not types or ids. A selector contains itself and everything
    // below it, here down to the Rally condition at depth three.
    EXPECT_TRUE(root.contains(&root));
    EXPECT_TRUE(root.contains(&deeper));
    EXPECT_TRUE(root.contains(deeper.children()->at(1)));
    EXPECT_FALSE(root.contains(&arrival));
    EXPECT_FALSE(lone.contains(&lone)) << "a leaf contains nothing";
}

// An attack counts as a turret's in two cases: the order names a firer other than the unit, or it
// is a smoke attack on a hex with a weapon the unit does not carry. An attack by the unit itself
// makes the opposite condition succeed.
TEST_F(BehaviourNodesTest, TheTurretConditionTellsTurretAttacksFromTheUnitsOwn)
{
    auto& component = unit(kUnit);
    rapidjson::Document document;
    document.Parse(R"({"displayname": "gun", "projectile": "bullet", "attacks": [{"byrange": [0.5]}]})");
    // Both weapons come from the same JSON, so nothing but their identity tells them apart.
    const staticmodel::RangedWeaponSpec own(document, "own", false);
    const staticmodel::RangedWeaponSpec mounted(document, "mounted", false);
    auto weapons = std::make_unique<components::RangedWeaponComponent>();
    // Only this weapon is linked to the unit. The other stands for one carried by a turret.
    weapons->links.push_back({ &own });
    graph.entityManager.addComponent(std::move(weapons), kUnit);
    // The flag chooses which side the node looks for. The two are not plain opposites: without an
    // attack order both fail.
    auto& byTurret = make<behaviours::AttackingWithTurretCondition>(0, true);
    auto& byUnit = make<behaviours::AttackingWithTurretCondition>(1, false);

    struct Case {
        const char* why;
        std::shared_ptr<orders::Order> order;
        // Which of the two conditions succeeds; neither when both are false.
        bool turret;
        bool unitItself;
    };
    // The hex cases show that the weapon matters for smoke only: the unlinked weapon counts as the
    // unit's own in a plain attack and as a turret's with smoke. For a ranged attack the firer's
    // id decides, and no second unit is created here.
    for (const Case& c : {
             Case { "no order", nullptr, false, false },
             Case {
                 "another kind of order", testorders::FakeOrder::make(OrderType::Move, kUnit), false, false },
             Case { "fired by the unit",
                 std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, 99, 0, &own), false, true },
             Case { "fired by a child",
                 std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit + 1, 99, 0, &own), true, false },
             Case { "a plain hex attack", std::make_shared<orders::AttackHexOrder>(kUnit, 5, &mounted, false),
                 false, true },
             Case { "smoke from an own weapon",
                 std::make_shared<orders::AttackHexOrder>(kUnit, 5, &own, true), false, true },
             Case { "smoke from another weapon",
                 std::make_shared<orders::AttackHexOrder>(kUnit, 5, &mounted, true), true, false },
         }) {
        component.order = c.order;
        // Compared with success only, so a false entry accepts any other status.
        EXPECT_EQ(run(byTurret, component) == NodeStatus::Succeeded, c.turret) << c.why;
        EXPECT_EQ(run(byUnit, component) == NodeStatus::Succeeded, c.unitItself) << c.why;
    }

    // Without weapons of its own, any smoke round is a turret's.
    graph.entityManager.removeComponent(kUnit, components::ComponentType::RangedWeapon);
    // The same order counted as the unit's own a moment ago. With the weapon component gone there
    // is no link to match, so the smoke is put down to a turret.
    component.order = std::make_shared<orders::AttackHexOrder>(kUnit, 5, &own, true);
    EXPECT_EQ(run(byTurret, component), NodeStatus::Succeeded);
}
