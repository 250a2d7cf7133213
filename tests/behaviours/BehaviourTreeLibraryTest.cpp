// The behaviour-tree library: which tree files give a tree, which are refused
// and with what message, that every answer is kept, and that names from saved
// games never lead outside the behaviours folder.
#include "behaviours/BehaviourTreeLibrary.h"
#include "engine/FileUtils.h"
#include "support/LoadedMod.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using behaviours::BehaviourTree;
using behaviours::BehaviourTreeLibrary;

namespace
{

class BehaviourTreeLibraryTest : public testing::Test
{
protected:
    testsupport::LoadedMod mod { testsupport::requiredKeysOnly() };
    engine::FileUtils fixtures { testsupport::fixturePath("behaviour-trees").string() + "/" };
    BehaviourTreeLibrary library { fixtures, *mod };
};

} // namespace

TEST_F(BehaviourTreeLibraryTest, WhichFilesGiveATree)
{
    struct Case {
        const char* name;
        bool loads;
        const char* message;
    };
    for (const Case& c :
        {
            // The file is the root itself, and its "arrival" is just a member of that node.
            Case { "rootless-with-arrival-member", true, nullptr },
            Case { "unknown-type", true, nullptr },
            // A "COUNT" child is left out with a warning; the rest of the tree stands.
            Case { "count-child", true, "BehaviourTreeLibrary: unrecognised node type 44" },
            Case { "count-root", false, "BehaviourTreeLibrary: unrecognised node type 44" },
            Case { "go-disrupted", true,
                "Found a BehaviourTree with a GoDisrupted node, but unitsBecomeDisrupted is set to false." },
            // A tree that would be half built is refused as a whole.
            Case { "node-without-type", false,
                "BehaviourTreeLibrary: Refused behaviour tree 'node-without-type': a node has no type name" },
            Case { "have-order-without-order", false,
                "Refused behaviour tree 'have-order-without-order': a HaveOrder node needs a text 'order'" },
            Case { "flag-not-bool", false,
                "Refused behaviour tree 'flag-not-bool': a PathMove node needs a true or false "
                "'minesweeper'" },
            Case { "children-not-array", false,
                "Refused behaviour tree 'children-not-array': the children of a Priority node are not an "
                "array" },
            Case { "malformed-arrival", false,
                "Refused behaviour tree 'malformed-arrival': a Script node needs a text 'command'" },
            Case { "unclosed", false, "BehaviourTreeLibrary: Error parsing" },
            Case { "absent", false, "BehaviourTreeLibrary: cannot find 'data/behaviours/absent.json'" },
        }) {
        testsupport::LogCapture log;
        const BehaviourTree* tree = library.getTree(c.name);
        EXPECT_EQ(tree != nullptr, c.loads) << c.name;
        if (tree) {
            EXPECT_EQ(tree->getName(), c.name);
        }
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.name << " should log " << c.message;
        } else {
            EXPECT_TRUE(log.empty()) << c.name << ": " << log.lines()[0];
        }
    }
}

TEST_F(BehaviourTreeLibraryTest, NamesThatAreNoPlainFileNamesAreRefused)
{
    for (const char* name :
        { "../behaviour-trees/data/behaviours/unknown-type", "/etc/passwd", "sub/tree", "..", "" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(library.getTree(name), nullptr) << name;
        EXPECT_TRUE(log.contains("BehaviourTreeLibrary")) << name;
        EXPECT_FALSE(log.contains("cannot find")) << name << " must not reach a path";
    }
}

TEST(BehaviourTreeLibrary, EveryAnswerIsKeptForTheRun)
{
    testsupport::LoadedMod mod { testsupport::requiredKeysOnly() };
    testsupport::TempDir dir;
    const auto folder = dir.path() / "data" / "behaviours";
    testsupport::writeFile(folder / "kept.json", R"({"root":{"type":"EndTurn"}})");
    engine::FileUtils files(dir.str() + "/");
    BehaviourTreeLibrary library(files, *mod);

    const BehaviourTree* kept = library.getTree("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(library.getTree("missing"), nullptr);

    // Neither name is read again: the kept tree survives its file, the missing one its late arrival.
    std::filesystem::remove(folder / "kept.json");
    testsupport::writeFile(folder / "missing.json", R"({"root":{"type":"EndTurn"}})");
    testsupport::LogCapture log;
    EXPECT_EQ(library.getTree("kept"), kept);
    EXPECT_EQ(library.getTree("missing"), nullptr);
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(BehaviourTreeLibrary, TheSampleTreeLoadsWithoutAWord)
{
    testsupport::LoadedMod mod { testsupport::requiredKeysOnly() };
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    BehaviourTreeLibrary library(files, *mod);
    testsupport::LogCapture log;
    const BehaviourTree* tree = library.getTree("ground-unit");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getName(), "ground-unit");
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}
