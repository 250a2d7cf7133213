// Formation layouts: reading the figures, the facing and base-name defaults,
// the cache, the files of another form and names that are no plain file names.
#include "art/FormationLayoutManager.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::LogCapture;

namespace
{

// Reads formation layouts from JSON files and checks what FormationLayoutManager makes of them. A
// test writes its files with put into a temporary data/formations folder and asks layoutByName for
// them, which reads a file when its name is first requested. A layout that loaded is kept, while a
// failure gives null and a log message and is tried again at the next request. The last test reads
// the tank-turret file of the source folder instead.
class FormationLayoutManagerTest : public testing::Test
{
protected:
    void put(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(dir.path() / "data" / "formations" / (name + ".json"), text);
    }

    // The three members build on one another in this order: the file lookup on the folder, the
    // manager on the file lookup.
    testsupport::TempDir dir;
    engine::FileUtils files { dir.str() + "/" };
    FormationLayoutManager layouts { files };
};

} // namespace

TEST_F(FormationLayoutManagerTest, ReadsFiguresWithTheirDefaults)
{
    // The fourth number of the first pos is ignored. That figure has no facing and takes the
    // forward one; the second names 1.5707964, which counts as forward, so usesFigureFacings stays
    // false.
    put("line", R"({"basename": "squad", "figures": [
        {"pos": [1, 2, 3, 9], "rangedcombat": true},
        {"pos": [-0.5, 0.25, 0], "closecombat": true, "facing": 1.5707964}]})");
    const FormationLayout* line = layouts.layoutByName("line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->name, "line");
    EXPECT_EQ(line->basename, "squad");
    // Every figure faces forward, whether it says so or not.
    EXPECT_FALSE(line->usesFigureFacings);
    ASSERT_EQ(line->figures.size(), 2u);
    EXPECT_EQ(line->figures[0].pos, engine::Vec3(1, 2, 3));
    EXPECT_TRUE(line->figures[0].rangedcombat);
    EXPECT_FALSE(line->figures[0].closecombat);
    EXPECT_EQ(line->figures[0].facing, kFormationForwardFacing);
    EXPECT_EQ(line->figures[1].pos, engine::Vec3(-0.5f, 0.25f, 0));
    EXPECT_TRUE(line->figures[1].closecombat);

    struct Case {
        const char* text;
        bool facings;
        const char* basename;
    };
    // A facing of 0 is not forward, so figure facings are in use. 1.5707965 still passes as
    // forward and 1.5708 no longer does, which bounds the tolerance of the comparison. A base name
    // that is missing or empty becomes the layout's own name, c.
    for (const Case& c : {
             Case { R"({"figures": [{"pos": [0, 0, 0], "facing": 0}]})", true, "c" },
             Case { R"({"figures": [{"pos": [0, 0, 0], "facing": 1.5707965}], "basename": ""})", false, "c" },
             Case { R"({"figures": [{"pos": [0, 0, 0], "facing": 1.5708}]})", true, "c" },
             Case { R"({"figures": []})", false, "c" },
         }) {
        // A new manager for each row: they all use the name c, and one manager would hand back the
        // layout it kept from the first row.
        FormationLayoutManager fresh(files);
        put("c", c.text);
        const FormationLayout* layout = fresh.layoutByName("c");
        ASSERT_NE(layout, nullptr) << c.text;
        EXPECT_EQ(layout->usesFigureFacings, c.facings) << c.text;
        EXPECT_EQ(layout->basename, c.basename) << c.text;
    }
}

TEST_F(FormationLayoutManagerTest, KeepsWhatLoadedAndReadsFailuresAgain)
{
    put("wedge", R"({"figures": [{"pos": [0, 1, 0]}]})");
    const FormationLayout* wedge = layouts.layoutByName("wedge");
    ASSERT_NE(wedge, nullptr);
    // Changing the file later changes nothing: the layout is kept.
    put("wedge", R"({"figures": []})");
    // The same pointer, with its one figure, although the file now lists none.
    EXPECT_EQ(layouts.layoutByName("wedge"), wedge);
    EXPECT_EQ(wedge->figures.size(), 1u);

    // The second pass has its own capture and must log again, which shows that the failure was not
    // remembered.
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_EQ(layouts.layoutByName("column"), nullptr);
        EXPECT_TRUE(log.contains("FormationLayoutManager: cannot find 'data/formations/column.json'"))
            << attempt;
    }
    put("column", R"({"figures": [{"pos": [0, 0, 0]}, {"pos": [0, -1, 0]}]})");
    const FormationLayout* column = layouts.layoutByName("column");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->figures.size(), 2u);
}

TEST_F(FormationLayoutManagerTest, FilesOfAnotherFormGiveNoLayout)
{
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case { R"({"basename": "x"})",
                 "FormationLayoutManager: cannot find 'figures' in data/formations/bad.json" },
             Case { R"([])", "FormationLayoutManager: data/formations/bad.json is not an object" },
             Case { R"({"figures": {}})", "'figures' or 'basename' has the wrong type" },
             Case { R"({"figures": [], "basename": 3})", "'figures' or 'basename' has the wrong type" },
             Case { R"({"figures": [3]})", "figure 0 of data/formations/bad.json: 'figure' is missing" },
             Case { R"({"figures": [{"pos": [0, 0, 0]}, {"facing": 1}]})",
                 "figure 1 of data/formations/bad.json: 'pos'" },
             Case { R"({"figures": [{"pos": [0, 0]}]})", "figure 0 of data/formations/bad.json: 'pos'" },
             Case { R"({"figures": [{"pos": [0, "1", 0]}]})", "'pos' is missing or of the wrong type" },
             Case { R"({"figures": [{"pos": [0, 0, 0], "rangedcombat": 1}]})",
                 "'rangedcombat' is missing or of" },
             Case { R"({"figures": [{"pos": [0, 0, 0], "closecombat": "yes"}]})",
                 "'closecombat' is missing or of" },
             Case { R"({"figures": [{"pos": [0, 0, 0], "facing": "north"}]})", "'facing' is missing or of" },
             Case { R"({"figures": [)", "FormationLayoutManager" },
         }) {
        // One name and one manager serve for the whole table because a failed read is not kept; a
        // row that loaded would answer for the rows after it.
        put("bad", c.text);
        LogCapture log;
        EXPECT_EQ(layouts.layoutByName("bad"), nullptr) << c.text;
        EXPECT_TRUE(log.contains(c.message)) << c.text;
    }
}

TEST_F(FormationLayoutManagerTest, NamesThatAreNoPlainFileNamesAreRefused)
{
    // Both files exist and are well formed, so null can only come from the refused name:
    // ../outside would otherwise lead from data/formations to data/outside.json.
    testsupport::writeFile(dir.path() / "data" / "outside.json", R"({"figures": []})");
    testsupport::writeFile(dir.path() / "data" / "formations" / "sub" / "inner.json", R"({"figures": []})");
    for (const std::string& name : { std::string("../outside"), std::string("sub/inner"),
             dir.str() + "/data/outside", std::string("") }) {
        LogCapture log;
        EXPECT_EQ(layouts.layoutByName(name), nullptr) << name;
        EXPECT_TRUE(log.contains("FormationLayoutManager: refused the name '" + name + "'")) << name;
    }
}

TEST(SampleFormations, TankTurret)
{
    // The source folder rather than a temporary one, so this test breaks when the sample file
    // changes its figure or flags.
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    FormationLayoutManager layouts(files);
    LogCapture log;
    const FormationLayout* turret = layouts.layoutByName("tank-turret");
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(turret->figures.size(), 1u);
    EXPECT_TRUE(turret->figures[0].rangedcombat);
    EXPECT_FALSE(turret->usesFigureFacings);
    EXPECT_EQ(turret->basename, "tank-turret");
    EXPECT_TRUE(log.empty());
}
