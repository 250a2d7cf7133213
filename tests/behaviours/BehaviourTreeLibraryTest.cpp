// The behaviour-tree library: which tree files give a tree, which are refused
// and with what message, how the nodes are numbered and built, that every
// answer is kept, and that names from saved games never lead outside the
// behaviours folder.
#include "behaviours/BehaviourTreeLibrary.h"
#include "app/SearchPathTreeFiles.h"
#include "behaviours/BehaviourTestSupport.h"
#include "behaviours/HaveOrderCondition.h"
#include "behaviours/ScriptCondition.h"
#include "behaviours/SequenceSelector.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using behaviours::BehaviourNode;
using behaviours::BehaviourTree;
using behaviours::BehaviourTreeLibrary;
using behaviours::NodeType;

namespace
{

// Drives the library through getTree and checks three things: the returned pointer, the shape of
// the tree behind it, and what was logged. The fixture tests read the prepared tree files. The
// plain tests write their own files into a temporary folder, or load the sample data from the
// source folder. A library answers a repeated name from its first load, so anything that shapes a
// tree, such as a replaced node builder or a file on disk, must be in place before the first
// getTree for that name. Log captures are likewise opened before the load they watch.
class BehaviourTreeLibraryTest : public testing::Test, protected testbehaviours::FixtureLibrary
{
};

// The nodes of a subtree in pre-order.
void preOrder(const BehaviourNode* node, std::vector<const BehaviourNode*>& out)
{
    // The node goes in before its children, so its index in out is its pre-order position, which
    // the numbering tests compare with id(). A null children list marks a leaf and ends the
    // recursion. The vector is appended to and not cleared, so two calls in a row number the root
    // tree and then the arrival tree.
    out.push_back(node);
    if (node->children())
        for (const BehaviourNode* child : *node->children())
            preOrder(child, out);
}

// The callers declare the graph and the files before the library, so both are destroyed after it.
// Keep that order, because getTree still goes to the files long after this function has returned.
BehaviourTreeLibrary makeLibrary(app::SimulationObjects& graph, const behaviours::TreeFiles& files)
{
    return BehaviourTreeLibrary(files, graph.blueprintManager, graph.replaySystem, graph.mod,
        graph.eventManager, graph.weaponSpecs, graph.entityManager, graph.combatInfo, graph.spawner,
        graph.die, graph.gameLog);
}

} // namespace

TEST_F(BehaviourTreeLibraryTest, WhichFilesGiveATree)
{
    // The two results are independent: loads with a message is a tree that stands with a warning,
    // no load with a message is a refusal, and a null message demands a silent load.
    struct Case {
        const char* name;
        bool loads;
        const char* message;
    };
    // count-child and count-root log the same warning but differ in outcome: a child can be left
    // out of its parent, while a root that is left out leaves no tree at all.
    for (const Case& c :
        {
            // The file is the root itself, and its "arrival" is just a member of that node.
            Case { "rootless-with-arrival-member", true, nullptr },
            // A "COUNT" child is left out with a warning; the rest of the tree stands.
            Case { "count-child", true, "BehaviourTreeLibrary: unrecognised node type 44" },
            Case { "count-root", false, "BehaviourTreeLibrary: unrecognised node type 44" },
            Case { "go-disrupted", true,
                "Found a BehaviourTree with a GoDisrupted node, but unitsBecomeDisrupted is set to false." },
            // A tree that would be half built, or built other than written, is refused as a whole.
            Case { "node-without-type", false,
                "BehaviourTreeLibrary: Refused behaviour tree 'node-without-type': a node has no type name" },
            Case { "have-order-without-order", false,
                "Refused behaviour tree 'have-order-without-order': a HaveOrder node needs a text 'order'" },
            // Members another node type reads are passed over, whatever their value.
            Case { "other-types-member", true, nullptr },
            Case { "flag-not-bool", false,
                "Refused behaviour tree 'flag-not-bool': a PathMove node needs a true or false "
                "'minesweeper'" },
            Case { "condition-with-children", false,
                "Refused behaviour tree 'condition-with-children': a HaveOrder node takes no children" },
            Case { "children-not-array", false,
                "Refused behaviour tree 'children-not-array': the children of a Priority node are not an "
                "array" },
            Case { "malformed-arrival", false,
                "Refused behaviour tree 'malformed-arrival': a Script node needs a text 'command'" },
            // An unknown name is read as the default node, and the warning names the file and the name.
            Case { "unknown-type", true,
                "BehaviourTreeLibrary: unknown node type 'Dance' in data/behaviours/unknown-type.json, read "
                "as "
                "a Priority node" },
            Case { "unknown-order", true,
                "BehaviourTreeLibrary: unknown order type 'Dance' in data/behaviours/unknown-order.json, "
                "read "
                "as Move" },
            Case { "order-count", true,
                "BehaviourTreeLibrary: unknown order type 'COUNT' in data/behaviours/order-count.json, read "
                "as "
                "no order" },
            Case { "nested-100-levels", false,
                "Refused behaviour tree 'nested-100-levels': nodes are nested deeper than 64 levels" },
            Case { "unclosed", false, "BehaviourTreeLibrary: Error parsing" },
            Case { "absent", false, "BehaviourTreeLibrary: cannot find 'data/behaviours/absent.json'" },
        }) {
        // A fresh capture for each case keeps a message of an earlier file from satisfying the
        // check of a later one.
        testsupport::LogCapture log;
        const BehaviourTree* tree = library.getTree(c.name);
        EXPECT_EQ(tree != nullptr, c.loads) << c.name;
        // The tree carries the name it was asked for, without folder or extension.
        if (tree) {
            EXPECT_EQ(tree->getName(), c.name);
        }
        // The messages are matched as parts of the log text, so a case may leave out the prefix or
        // stop early, as "Error parsing" does before the parser's own details.
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.name << " should log " << c.message;
        } else {
            // The streamed text is evaluated only when the expectation fails, and then the log has
            // at least one line, so lines()[0] does not index an empty list.
            EXPECT_TRUE(log.empty()) << c.name << ": " << log.lines()[0];
        }
    }
}

TEST(BehaviourTreeLibrary, NestingUpTo64LevelsIsBuilt)
{
    testbehaviours::SampleGraph sample;
    testsupport::TempDir dir;
    // Builds the text from the inside out. The leaf is level 1 and each pass wraps one Sequence
    // around it, so nested(64) is 63 sequences over one EndTurn.
    auto nested = [](int levels) {
        std::string text = R"({ "type": "EndTurn" })";
        for (int i = 1; i < levels; ++i)
            text = R"({ "type": "Sequence", "children": [)" + text + "] }";
        return R"({ "root": )" + text + " }";
    };
    // One file sits exactly on the limit and one a single level above it, so an off-by-one in the
    // depth check fails one of the two. The file name without .json is the name getTree takes.
    testsupport::writeFile(dir.path() / "data" / "behaviours" / "deep-64.json", nested(64));
    testsupport::writeFile(dir.path() / "data" / "behaviours" / "deep-65.json", nested(65));
    engine::FileUtils files(dir.str() + "/");
    const app::SearchPathTreeFiles trees { files };
    BehaviourTreeLibrary library = makeLibrary(sample.graph, trees);

    const BehaviourTree* deepest = library.getTree("deep-64");
    ASSERT_NE(deepest, nullptr);
    std::vector<const BehaviourNode*> nodes;
    preOrder(deepest->getRoot(), nodes);
    // Each sequence has a single child, so the number of nodes equals the number of levels, and
    // the last node in pre-order is the deepest one.
    EXPECT_EQ(nodes.size(), 64u);
    EXPECT_EQ(nodes.back()->nodeType(), NodeType::EndTurn);
    // The tree one level too deep is refused whole; it is not cut off at level 64.
    EXPECT_EQ(library.getTree("deep-65"), nullptr);
}

TEST(BehaviourTreeLibrary, TreesOfMoreThanTheNodeLimitAreRefusedWithTheirFile)
{
    testbehaviours::SampleGraph sample;
    testsupport::TempDir dir;
    // A flat tree: a root over count - 1 leaves, and the same spread over a root and an arrival.
    auto flat = [](int count) {
        std::string children;
        // Starts at 1 because the root counts as a node: flat(3) gives a root with two leaves, and
        // flat(1) a root with an empty child list. The comma goes before every leaf but the first.
        for (int i = 1; i < count; ++i)
            children += std::string(i > 1 ? "," : "") + R"({ "type": "EndTurn" })";
        return R"({ "type": "Priority", "children": [)" + children + "] }";
    };
    // Taken from the library, so the file sizes and the expected message follow when the limit
    // changes.
    const int limit = BehaviourTreeLibrary::kMaxNodes;
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    };
    // The arrival case shows that both trees share one limit: each half is below it, and only the
    // sum is one over. This needs an even limit. With 100 the halves are 50 and 51, together 101,
    // but with 101 they would be 50 and 51 again, which is just the limit.
    const Case cases[] = {
        { "at-limit", R"({ "root": )" + flat(limit) + " }", true },
        { "over-limit", R"({ "root": )" + flat(limit + 1) + " }", false },
        { "over-with-arrival",
            R"({ "root": )" + flat(limit / 2) + R"(, "arrival": )" + flat(limit / 2 + 1) + " }", false },
        // The hostile size: a million nodes took seconds to load and a minute per turn.
        { "huge", R"({ "root": )" + flat(200000) + " }", false },
    };
    for (const Case& c : cases)
        testsupport::writeFile(dir.path() / "data" / "behaviours" / (std::string(c.name) + ".json"), c.text);
    engine::FileUtils files(dir.str() + "/");
    const app::SearchPathTreeFiles trees { files };
    BehaviourTreeLibrary library = makeLibrary(sample.graph, trees);
    for (const Case& c : cases) {
        // Opened inside the loop, so each refusal must name its own file.
        testsupport::LogCapture log;
        const BehaviourTree* tree = library.getTree(c.name);
        EXPECT_EQ(tree != nullptr, c.loads) << c.name;
        if (tree) {
            std::vector<const BehaviourNode*> nodes;
            preOrder(tree->getRoot(), nodes);
            // Holds because the only case that loads has exactly limit nodes and no arrival tree.
            // A new loading case of another size would need its own expected count.
            EXPECT_EQ(nodes.size(), static_cast<size_t>(limit)) << c.name;
        } else {
            // The whole message is matched, with the tree's name, the limit and the path, so that
            // a user can find the file that was refused.
            EXPECT_TRUE(
                log.contains(std::string("Refused behaviour tree '") + c.name + "': the tree has more than "
                    + std::to_string(limit) + " nodes (data/behaviours/" + c.name + ".json)"))
                << c.name;
        }
    }
}

TEST_F(BehaviourTreeLibraryTest, NodesAreNumberedInPreOrderOverRootThenArrival)
{
    const BehaviourTree* tree = library.getTree("root-and-arrival");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->getArrivalRoot(), nullptr);
    // Both walks fill one vector. The arrival tree's ids go on where the root tree's stop, so a
    // single index runs through the two.
    std::vector<const BehaviourNode*> nodes;
    preOrder(tree->getRoot(), nodes);
    preOrder(tree->getArrivalRoot(), nodes);
    const std::vector<NodeType> types = { NodeType::Priority, NodeType::Sequence, NodeType::HaveOrder,
        NodeType::PathMove, NodeType::Sequence, NodeType::HaveOrder, NodeType::FaceTarget, NodeType::Sequence,
        NodeType::FaceAttacker, NodeType::Script };
    // Must stop the test on a mismatch, since the loop and the fixed indices 5 and 9 below would
    // otherwise read past the end.
    ASSERT_EQ(nodes.size(), types.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->id(), static_cast<int32_t>(i));
        EXPECT_EQ(nodes[i]->nodeType(), types[i]) << i;
    }
    // The cast relies on node 5 being a HaveOrder in the type list above, and the next one on node
    // 9 being a Script. If the fixture file changes, the list and both indices have to change
    // together.
    EXPECT_EQ(
        static_cast<const behaviours::HaveOrderCondition*>(nodes[5])->orderType(), orders::OrderType::Face);
    EXPECT_EQ(static_cast<const behaviours::ScriptCondition*>(nodes[9])->flag(), "x");

    // The arrival tree adds nothing to the node types; the selectors never mark their own.
    EXPECT_TRUE(tree->hasNodeType(NodeType::PathMove));
    EXPECT_TRUE(tree->hasNodeType(NodeType::HaveOrder));
    // Priority and Sequence stand in this tree and are still reported absent. COUNT and 200 lie
    // outside the real types, and the lookup has to answer false for them too.
    for (NodeType absent : { NodeType::FaceAttacker, NodeType::Script, NodeType::Priority, NodeType::Sequence,
             NodeType::COUNT, static_cast<NodeType>(200) })
        EXPECT_FALSE(tree->hasNodeType(absent)) << behaviours::nodeTypeName(absent);
}

TEST_F(BehaviourTreeLibraryTest, ARootlessFileIsItsOwnRootAndItsArrivalMemberIsNoNode)
{
    // The same file is in the table of WhichFilesGiveATree, where it must load in silence; here
    // the shape of the result is checked.
    const BehaviourTree* tree = library.getTree("rootless-with-arrival-member");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getArrivalRoot(), nullptr);
    ASSERT_NE(tree->getRoot()->children(), nullptr);
    // The number 7 among the children is passed over.
    EXPECT_EQ(tree->getRoot()->children()->size(), 2u);
    EXPECT_EQ(tree->getRoot()->nodeType(), NodeType::Sequence);

    const BehaviourTree* withCount = library.getTree("count-child");
    ASSERT_NE(withCount, nullptr);
    // The single child left is the EndTurn. The COUNT entry leaves no null or placeholder in the
    // list, so code that walks the children needs no check for one.
    ASSERT_EQ(withCount->getRoot()->children()->size(), 1u);
    EXPECT_EQ(withCount->getRoot()->children()->front()->nodeType(), NodeType::EndTurn);
    // The left-out node takes no id.
    EXPECT_EQ(withCount->getRoot()->children()->front()->id(), 1);
}

TEST_F(BehaviourTreeLibraryTest, UnknownNamesGiveTheDefaultNodesAndKeepTheRestOfTheTree)
{
    const BehaviourTree* unknownType = library.getTree("unknown-type");
    ASSERT_NE(unknownType, nullptr);
    std::vector<const BehaviourNode*> nodes;
    // The child of the unknown node appears right after it, at index 2, which shows that its
    // children were read as well and not dropped with the unknown name.
    preOrder(unknownType->getRoot(), nodes);
    // The unknown node stands as a selector with its own child, numbered like any other.
    const std::vector<NodeType> types
        = { NodeType::Priority, NodeType::Priority, NodeType::EndTurn, NodeType::PathMove };
    ASSERT_EQ(nodes.size(), types.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i]->nodeType(), types[i]) << i;
        EXPECT_EQ(nodes[i]->id(), static_cast<int32_t>(i));
    }

    // The type that the condition ends up with. Both names are unknown to the reader, yet Dance
    // falls back to Move and COUNT to no order, so each has its own expectation.
    struct Case {
        const char* name;
        orders::OrderType read;
    };
    for (const Case& c : { Case { "unknown-order", orders::OrderType::Move },
             Case { "order-count", orders::OrderType::COUNT } }) {
        const BehaviourTree* tree = library.getTree(c.name);
        ASSERT_NE(tree, nullptr) << c.name;
        const std::vector<BehaviourNode*>* children = tree->getRoot()->children();
        // Guards the front() and back() calls below, which are undefined on an empty list.
        ASSERT_TRUE(children && children->size() == 2u) << c.name;
        // A dynamic cast, so that a node of the wrong class gives null and a clear failure instead
        // of a read through the wrong type.
        const auto* condition = dynamic_cast<const behaviours::HaveOrderCondition*>(children->front());
        ASSERT_NE(condition, nullptr) << c.name;
        EXPECT_EQ(condition->orderType(), c.read) << c.name;
        EXPECT_EQ(children->back()->nodeType(), NodeType::PathMove) << c.name;
        // The order a tree takes comes from its condition: in order-count a PathMove follows the
        // condition, and still the tree does not accept a Move order.
        EXPECT_EQ(behaviours::acceptsOrderType(tree->getRoot(), orders::OrderType::Move),
            c.read == orders::OrderType::Move)
            << c.name;
    }
}

TEST_F(BehaviourTreeLibraryTest, OptionalMembersReachTheNodesWithTheirDefaults)
{
    // Records the options each builder call received, by node type and in the order of the calls,
    // so index 0 is the node of that type built first.
    std::map<NodeType, std::vector<BehaviourTreeLibrary::NodeOptions>> seen;
    // The recorders must be set before the tree is loaded, since the builders run during getTree.
    // The lambda keeps a reference to seen, so no tree may be loaded through this library once
    // seen is gone.
    for (NodeType type : { NodeType::AdvanceOrRecoil, NodeType::PathMove, NodeType::Morph,
             NodeType::GoUnformed, NodeType::RemoveByAir, NodeType::DoorOpenClose })
        library.setNodeBuilder(
            type, [&seen, type](int32_t id, const BehaviourTreeLibrary::NodeOptions& options) {
                seen[type].push_back(options);
                // The type is passed on because FixedNode would otherwise report Plan, and the
                // tree would hold nodes of a type the file does not name.
                return std::make_unique<testbehaviours::FixedNode>(id, behaviours::NodeStatus::Failed, type);
            });
    ASSERT_NE(library.getTree("optional-members"), nullptr);

    // The file has two nodes of this type, one that leaves the member out and one that sets it, so
    // the default and the read value are both covered. The size is asserted before indexing.
    ASSERT_EQ(seen[NodeType::AdvanceOrRecoil].size(), 2u);
    EXPECT_TRUE(seen[NodeType::AdvanceOrRecoil][0].recoil) << "recoil is on unless the file says otherwise";
    EXPECT_FALSE(seen[NodeType::AdvanceOrRecoil][1].recoil);
    ASSERT_EQ(seen[NodeType::PathMove].size(), 2u);
    EXPECT_FALSE(seen[NodeType::PathMove][0].minesweeper);
    EXPECT_TRUE(seen[NodeType::PathMove][1].minesweeper);
    // at() throws when no node of the type was built, which fails the test, where plain indexing
    // would read past the end.
    EXPECT_FALSE(seen[NodeType::Morph].at(0).unformed);
    EXPECT_FALSE(seen[NodeType::GoUnformed].at(0).acceptDisrupted);
    EXPECT_FALSE(seen[NodeType::RemoveByAir].at(0).airSupport);
    EXPECT_TRUE(seen[NodeType::DoorOpenClose].at(0).open);

    // Loaded only after the counts above. This tree has a PathMove node as well, which goes
    // through the same recorder and would turn the expected two entries into three.
    const BehaviourTree* ground = library.getTree("root-and-arrival");
    ASSERT_NE(ground, nullptr);
    const auto* sequence
        = static_cast<const behaviours::SequenceSelector*>(ground->getRoot()->children()->at(0));
    EXPECT_FALSE(sequence->ignoresChildSequenceFailure());
}

TEST_F(BehaviourTreeLibraryTest, TheLibraryKeepsItsOwnNodeTypesAndEventTypes)
{
    testsupport::LogCapture log;
    // The replacement would build a FixedNode of type Plan. Finding a Sequence in the tree further
    // down therefore proves that the call was turned down and the library's own builder was used.
    library.setNodeBuilder(NodeType::Sequence, [](int32_t id, const BehaviourTreeLibrary::NodeOptions&) {
        return std::make_unique<testbehaviours::FixedNode>(id, behaviours::NodeStatus::Failed);
    });
    // The call does not throw or return an error, so the log line is the only sign that the
    // builder was ignored.
    EXPECT_TRUE(log.contains("node type Sequence is built by the library itself"));
    const BehaviourTree* tree = library.getTree("root-and-arrival");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getRoot()->children()->at(0)->nodeType(), NodeType::Sequence);
    // Only the path move listens (to leadership tests and fire): no node of the
    // conditions and selectors does.
    EXPECT_EQ(tree->getEventTypes(),
        (std::set<int32_t> { static_cast<int32_t>(scripting::EventId::Fire),
            static_cast<int32_t>(scripting::EventId::LeadershipTest) }));
    // The library is asked after a tree was loaded, and an event that none of that tree's nodes
    // wants must still be answered with false.
    EXPECT_FALSE(library.listensTo(static_cast<int32_t>(scripting::EventId::EntitySpawned)));
}

TEST_F(BehaviourTreeLibraryTest, NamesThatAreNoPlainFileNamesAreRefused)
{
    // Covers a way up through the folders, an absolute path, a subfolder, the parent folder alone
    // and an empty name.
    for (const char* name :
        { "../behaviour-trees/data/behaviours/unknown-type", "/etc/passwd", "sub/tree", "..", "" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(library.getTree(name), nullptr) << name;
        EXPECT_TRUE(log.contains("BehaviourTreeLibrary")) << name;
        // "cannot find" is what the library logs after looking for a file in vain, as the absent
        // case shows. Its absence here means the name was turned down before the search.
        EXPECT_FALSE(log.contains("cannot find")) << name << " must not reach a path";
    }
}

TEST(BehaviourTreeLibrary, EveryAnswerIsKeptForTheRun)
{
    testbehaviours::SampleGraph sample;
    testsupport::TempDir dir;
    const auto folder = dir.path() / "data" / "behaviours";
    testsupport::writeFile(folder / "kept.json", R"({"root":{"type":"EndTurn"}})");
    testsupport::writeFile(folder / "refused.json", R"({"root":{"type":"Priority","children":7}})");
    engine::FileUtils files(dir.str() + "/");
    const app::SearchPathTreeFiles trees { files };
    BehaviourTreeLibrary library = makeLibrary(sample.graph, trees);

    // The first round fixes one answer of each kind: a tree, a missing file and a refused file.
    // The second round below asks for the same three names.
    const BehaviourTree* kept = library.getTree("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(library.getTree("missing"), nullptr);
    EXPECT_EQ(library.getTree("refused"), nullptr);

    // No name is read again: the kept tree survives its file, the failed ones their mending.
    std::filesystem::remove(folder / "kept.json");
    // Both files are valid now, so a library that read them again would return trees and fail the
    // checks for null.
    testsupport::writeFile(folder / "missing.json", R"({"root":{"type":"EndTurn"}})");
    testsupport::writeFile(folder / "refused.json", R"({"root":{"type":"EndTurn"}})");
    // Opened after the first round, whose messages would otherwise be in it. The empty log at the
    // end shows that a name that failed is reported once and not on every later request.
    testsupport::LogCapture log;
    // The same pointer, not just an equal tree: callers may hold on to it for the life of the
    // library.
    EXPECT_EQ(library.getTree("kept"), kept);
    EXPECT_EQ(library.getTree("missing"), nullptr);
    EXPECT_EQ(library.getTree("refused"), nullptr);
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(BehaviourTreeLibrary, TheSampleTreeLoadsWithoutAWord)
{
    testbehaviours::SampleGraph sample;
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    const app::SearchPathTreeFiles trees { files };
    BehaviourTreeLibrary library = makeLibrary(sample.graph, trees);
    // Opened once the library exists, so only what loading the tree logs can break the silence.
    testsupport::LogCapture log;
    const BehaviourTree* tree = library.getTree("ground-unit");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "ground-unit");
    EXPECT_TRUE(log.empty()) << log.lines()[0];
    for (orders::OrderType type : { orders::OrderType::EndTurn, orders::OrderType::Move,
             orders::OrderType::RangedAttack, orders::OrderType::Face })
        EXPECT_TRUE(behaviours::acceptsOrderType(tree->getRoot(), type)) << orders::orderTypeName(type);
    // A refused type beside the accepted ones shows that acceptsOrderType does not simply answer
    // true for every order.
    EXPECT_FALSE(behaviours::acceptsOrderType(tree->getRoot(), orders::OrderType::Charge));
    // hasNodeType looks at the root tree alone, so a type that only the arrival tree uses is
    // reported as absent.
    EXPECT_TRUE(tree->hasNodeType(NodeType::AimTurret));
    EXPECT_FALSE(tree->hasNodeType(NodeType::FaceAttacker)) << "only the arrival tree has it";
    EXPECT_TRUE(tree->waitsForOrders());
}

TEST(BehaviourTreeLibrary, EverySampleTreeLoadsWithoutAWordAndTakesItsUnitsOrders)
{
    testbehaviours::SampleGraph sample;
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    const app::SearchPathTreeFiles trees { files };
    BehaviourTreeLibrary library = makeLibrary(sample.graph, trees);
    using orders::OrderType;
    // The two lists are samples and need not cover every order type. An empty list checks nothing,
    // as with the refusals of planning-unit.
    struct Case {
        const char* name;
        std::vector<OrderType> takes;
        std::vector<OrderType> refuses;
        // Every branch asks for an order first.
        bool waitsForOrders;
    };
    for (const Case& c :
        {
            Case { "infantry",
                { OrderType::EndTurn, OrderType::Move, OrderType::RangedAttack, OrderType::Melee,
                    OrderType::Rally, OrderType::Deployment },
                { OrderType::Face, OrderType::Charge, OrderType::Unload }, true },
            Case { "truck", { OrderType::EndTurn, OrderType::Move, OrderType::Deployment },
                { OrderType::Face, OrderType::RangedAttack }, true },
            Case { "aircraft",
                { OrderType::EndTurn, OrderType::Move, OrderType::PathMove, OrderType::Deployment },
                { OrderType::Face, OrderType::RangedAttack }, false },
            Case { "bomber", { OrderType::Move, OrderType::RangedAttack, OrderType::AttackHex },
                { OrderType::Face }, false },
            Case { "transport",
                { OrderType::EndTurn, OrderType::Move, OrderType::Load, OrderType::Unload,
                    OrderType::Deployment },
                { OrderType::Face, OrderType::RangedAttack }, false },
            Case { "landing-craft", { OrderType::Load, OrderType::Unload }, { OrderType::Move }, true },
            Case { "planning-unit", { OrderType::Plan, OrderType::Face, OrderType::RangedAttack }, {}, true },
            Case { "turn-counter", { OrderType::EndTurn, OrderType::EndPhase, OrderType::Resign },
                { OrderType::Move }, false },
        }) {
        testsupport::LogCapture log;
        const BehaviourTree* tree = library.getTree(c.name);
        // Ends the whole test at the first tree that is missing, so the cases after it are not
        // run; the name in the message tells which one it was.
        ASSERT_NE(tree, nullptr) << c.name;
        EXPECT_TRUE(log.empty()) << c.name << ": " << log.lines()[0];
        for (OrderType type : c.takes)
            EXPECT_TRUE(behaviours::acceptsOrderType(tree->getRoot(), type))
                << c.name << " " << orders::orderTypeName(type);
        for (OrderType type : c.refuses)
            EXPECT_FALSE(behaviours::acceptsOrderType(tree->getRoot(), type))
                << c.name << " " << orders::orderTypeName(type);
        // Cannot be derived from the order lists: truck and aircraft both take EndTurn, Move and
        // Deployment, but only truck waits for orders.
        EXPECT_EQ(tree->waitsForOrders(), c.waitsForOrders) << c.name;
    }
    // Asks again for trees the loop has loaded and gets the kept answers. The node types are
    // checked apart from the orders, since accepting an order does not tell which nodes carry it
    // out.
    const BehaviourTree* infantry = library.getTree("infantry");
    ASSERT_NE(infantry, nullptr);
    EXPECT_TRUE(infantry->hasNodeType(NodeType::CloseAttack));
    EXPECT_TRUE(infantry->hasNodeType(NodeType::Rally));
    EXPECT_TRUE(infantry->hasNodeType(NodeType::Load)) << "a squad that moves into a truck boards it";
    const BehaviourTree* transport = library.getTree("transport");
    ASSERT_NE(transport, nullptr);
    for (NodeType type :
        { NodeType::PathFly, NodeType::UnloadAndLeave, NodeType::ReturnAndLoad, NodeType::Crash })
        EXPECT_TRUE(transport->hasNodeType(type)) << behaviours::nodeTypeName(type);
    const BehaviourTree* aircraft = library.getTree("aircraft");
    ASSERT_NE(aircraft, nullptr);
    for (NodeType type : { NodeType::PathFly, NodeType::RemoveByAir, NodeType::Crash })
        EXPECT_TRUE(aircraft->hasNodeType(type)) << behaviours::nodeTypeName(type);
}
