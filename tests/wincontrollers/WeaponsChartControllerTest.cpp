// The weapons chart over the window's own layout: rows of the sample weapons and of
// small fixture folders (no weapons, equal names, a WW2 gun, a Napoleonic musket,
// thousands of ranges), the cloned headings and cells, and the wheel.
#include "wincontrollers/WeaponsChartController.h"

#include "engine/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/FixtureMod.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using wincontrollers::WeaponsChartController;

namespace
{

// The window "chart-ranged-weapons" as the game loads it.
struct ChartWindow {
    ChartWindow()
    {
        // The search paths must be set before the window is loaded, since the loader finds its
        // files through them.
        ui.files.setSearchPaths({ "cs/", "art/sd/" });
        node = ui.loader.loadWindow("chart-ranged-weapons");
        root = dynamic_cast<engine::ui::Widget*>(node.get());
    }
    template <typename T = engine::ui::Text> T* find(const std::string& name)
    {
        // Gives null when the control is absent, so the first test asserts on root and the
        // headings before it uses them.
        return t2d::utils::findOptionalControl<T>(root, name);
    }
    engine::ui::ScrollView* view() { return find<engine::ui::ScrollView>("mainScrollView"); }
    // The children of the table named so, in the order they were added.
    std::vector<engine::ui::Text*> rows(const std::string& name)
    {
        // Clones carry the name of the control they were copied from, so the result includes the
        // layout's own control. A table without weapons therefore still gives one entry per name,
        // not none.
        std::vector<engine::ui::Text*> found;
        for (const engine::RefPtr<engine::Node>& child : view()->getInnerContainer()->getChildren())
            if (child->getName() == name)
                found.push_back(dynamic_cast<engine::ui::Text*>(child.get()));
        return found;
    }
    std::vector<std::string> strings(const std::string& name)
    {
        std::vector<std::string> found;
        for (engine::ui::Text* text : rows(name))
            found.push_back(text->getString());
        return found;
    }
    // Headings other than the layout's two, in order.
    std::vector<engine::ui::Text*> clonedHeadings()
    {
        // The clones are named "heading1" too, so the layout's first heading is told apart by its
        // pointer; "heading2" drops out by its name.
        std::vector<engine::ui::Text*> found;
        engine::Node* heading1 = find("heading1");
        for (const engine::RefPtr<engine::Node>& child : heading1->getParent()->getChildren())
            if (child->getName() == "heading1" && child.get() != heading1)
                found.push_back(dynamic_cast<engine::ui::Text*>(child.get()));
        return found;
    }

    // Declared before node, so the loaded tree is released while the loader and its resources
    // still exist.
    testsupport::UiResources ui;
    // Holds the reference that keeps the tree alive. root and the pointers handed out by the
    // lookups above do not own anything and end with it.
    engine::RefPtr<engine::Node> node;
    engine::ui::Widget* root = nullptr;
};

// A mod folder whose "data/weapons/" holds the given files (name, text).
struct WeaponFolder {
    explicit WeaponFolder(const std::vector<std::pair<std::string, std::string>>& weapons)
    {
        std::filesystem::create_directories(dir.path() / "data" / "weapons");
        for (const auto& [name, text] : weapons)
            testsupport::writeFile(dir.path() / "data" / "weapons" / name, text);
    }
    // Pairs the text of a stored fixture with a file name of the test's choosing, since the file
    // name decides the order of weapons with equal names.
    static std::pair<std::string, std::string> fixture(const std::string& fixtureName, const std::string& as)
    {
        return { as, testsupport::readFile(testsupport::fixturePath("weapons-chart/" + fixtureName)) };
    }

    // The members depend on each other in this order: files reads from dir, and specs from files.
    // They are also built before the constructor body writes the weapon files, so the manager must
    // not read the folder until it is asked for weapons.
    testsupport::TempDir dir;
    engine::FileUtils files { dir.str() };
    staticmodel::WeaponSpecManager specs { files };
};

// The controller is left out on purpose for the tests' sake: they can measure the layout first and
// then build the chart, which lays the table out in its constructor. Being created later, the
// chart is also destroyed before the window, commands and mod it was given.
struct ChartFixture {
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    ChartWindow window;
};

} // namespace

TEST(WeaponsChartController, TheSampleWeaponsFillOneRowGroupEachInNameOrder)
{
    ChartFixture f;
    ChartWindow& w = f.window;
    ASSERT_NE(w.root, nullptr);
    engine::ui::Text* heading1 = w.find("heading1");
    engine::ui::Text* heading2 = w.find("heading2");
    ASSERT_TRUE(heading1 && heading2);
    // Taken from the untouched layout, because the chart places its clones by these distances.
    const float pitch = heading2->getPositionX() - heading1->getPositionX();
    const float nameY = w.find("weaponNameText0")->getPositionY();
    const engine::Size viewSize = w.view()->getContentSize();
    WeaponsChartController chart(w.root, f.sample.commands, f.sample.weapons, f.sample.mod);

    EXPECT_FALSE(w.find<engine::ui::Slider>("mainSlider")->isVisible());
    // The howitzer's tables are the longest, 12 ranges: headings 3 to 12 are cloned.
    const std::vector<engine::ui::Text*> headings = w.clonedHeadings();
    ASSERT_EQ(headings.size(), 10u);
    // Index 0 is heading 3, one pitch to the right of heading 2. With the layout's headings at x
    // 100 and 140 the pitch is 40, so heading 3 lies at 180 and heading 12 at 540.
    for (size_t i = 0; i < headings.size(); ++i) {
        const int n = static_cast<int>(i) + 3;
        EXPECT_EQ(headings[i]->getString(), std::to_string(n));
        EXPECT_FLOAT_EQ(
            headings[i]->getPositionX(), heading2->getPositionX() + static_cast<float>(n - 2) * pitch);
        EXPECT_FLOAT_EQ(headings[i]->getPositionY(), heading2->getPositionY());
    }

    // Weapons without a ranged attack (bayonets, bridge layer, minefield) are left out;
    // names sort byte-wise, digits first.
    EXPECT_EQ(w.strings("weaponNameText0"),
        (std::vector<std::string> { "105 mm howitzer", "20 mm flak", "250 kg bomb", "75 mm gun", "88 mm flak",
            "Mortar", "Rifles", "Rocket launcher" }));
    // The name template is 20 high: rows 48 apart. Eight rows fit the view, which
    // keeps its height, so nothing moved up.
    const std::vector<engine::ui::Text*> names = w.rows("weaponNameText0");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_FLOAT_EQ(names[i]->getPositionY(), nameY - 48.0f * static_cast<float>(i)) << i;
    EXPECT_EQ(w.view()->getInnerContainerSize().height, viewSize.height);
    // WW2: both row labels stay, and every range has a soft and an armoured cell:
    // 12 + 6 + 1 + 3 + 8 + 5 + 8 + 8 ranges.
    for (engine::ui::Text* label : w.rows("vsArmouredText0"))
        EXPECT_TRUE(label->isVisible());
    // The ranges add up to 51, which makes 102 cells. The count leaves no spare template: the
    // layout's own cell is filled as the first one, and the same holds for the eight row labels.
    EXPECT_EQ(w.rows("cell1").size(), 2u * 51u);
    EXPECT_EQ(w.rows("vsSoftText0").size(), 8u);
}

TEST(WeaponsChartController, CellsShowTheValuesOfTheModsEra)
{
    // A WW2 gun: whole numbers, the armoured value in a second cell below the first.
    {
        ChartFixture f;
        WeaponFolder folder({ WeaponFolder::fixture("field-gun-soft-7-6.json", "field-gun.json") });
        ChartWindow& w = f.window;
        // Positive, since y grows upwards and the armoured label lies below the soft one. It is
        // measured before the chart is built and must come back as the distance between the two
        // cells of a range.
        const float drop = w.find("vsSoftText0")->getPositionY() - w.find("vsArmouredText0")->getPositionY();
        const engine::Vec2 cell = w.find("cell1")->getPosition();
        WeaponsChartController chart(w.root, f.sample.commands, folder.specs, f.sample.mod);
        const std::vector<engine::ui::Text*> cells = w.rows("cell1");
        ASSERT_EQ(cells.size(), 4u);
        // Cells are added range by range, soft before armoured: range 1 shows 8 above 3, range 2
        // shows 5 above 2.
        EXPECT_EQ(w.strings("cell1"), (std::vector<std::string> { "8", "3", "5", "2" }));
        EXPECT_EQ(cells[1]->getPositionX(), cell.x);
        EXPECT_FLOAT_EQ(cells[1]->getPositionY(), cells[0]->getPositionY() - drop);
        EXPECT_TRUE(w.find("vsSoftText0")->isVisible());
        // Range count 2: no heading is cloned.
        EXPECT_TRUE(w.clonedHeadings().empty());
    }
    // A Napoleonic musket: percentages, the charge value at range 1, no row labels.
    {
        // The callback empties the weapons folder and puts in the musket alone, so the names and
        // cells below can be compared in full. The folder is created again first, because
        // copy_file does not make missing directories.
        testsupport::FixtureMod napoleonic("napoleonic", [](const std::filesystem::path& folder) {
            std::filesystem::remove_all(folder / "data" / "weapons");
            std::filesystem::create_directories(folder / "data" / "weapons");
            std::filesystem::copy_file(testsupport::fixturePath("weapons-chart/musket-vscharging-0-6.json"),
                folder / "data" / "weapons" / "musket.json");
        });
        app::SimulationObjects& graph = napoleonic.graph();
        // The cell format depends on the era, so a mod of another era would make the checks below
        // meaningless.
        ASSERT_EQ(graph.mod.getEra(), staticmodel::Era::Napoleonic);
        ChartWindow w;
        WeaponsChartController chart(w.root, graph.commandManager, graph.weaponSpecs, graph.mod);
        EXPECT_EQ(w.strings("weaponNameText0"), std::vector<std::string> { "Muskets" });
        // One cell for each of the two ranges: this era has no armoured value, which is also why
        // both row labels are hidden.
        EXPECT_EQ(w.strings("cell1"), (std::vector<std::string> { "60%", "25%" }));
        EXPECT_FALSE(w.find("vsSoftText0")->isVisible());
        EXPECT_FALSE(w.find("vsArmouredText0")->isVisible());
    }
    // The formats of each era family.
    struct Case {
        staticmodel::Era era;
        float value;
        const char* text;
    };
    // The first three eras show whole numbers, the last three percentages. 7.6 rounds up to 8 and
    // 0.3 down to 0. 12.5 is an exact tie in binary and goes to the even 12, not to 13, so a
    // change to rounding halves up would fail here.
    for (const Case& c : { Case { staticmodel::Era::WW2, 7.6f, "8" },
             Case { staticmodel::Era::Modern, 0.3f, "0" }, Case { staticmodel::Era::Space, 12.5f, "12" },
             Case { staticmodel::Era::ACW, 0.6f, "60%" }, Case { staticmodel::Era::Ancient, 0.25f, "25%" },
             Case { staticmodel::Era::Renaissance, 1.0f, "100%" } })
        EXPECT_EQ(WeaponsChartController::cellText(c.era, c.value), c.text) << static_cast<int>(c.era);
}

TEST(WeaponsChartController, WithoutWeaponsTheTableStaysEmpty)
{
    ChartFixture f;
    // The folder is not empty: its one weapon has no ranged attack and is filtered out, which must
    // lead to the same empty table.
    WeaponFolder folder({ WeaponFolder::fixture("close-combat-only.json", "bayonet.json") });
    ChartWindow& w = f.window;
    WeaponsChartController chart(w.root, f.sample.commands, folder.specs, f.sample.mod);
    EXPECT_EQ(w.view()->getInnerContainerSize().height, w.view()->getContentSize().height);
    EXPECT_TRUE(w.clonedHeadings().empty());
    // The one entry left under each name is the layout's template, which has to stay in the tree
    // but be hidden.
    EXPECT_EQ(w.rows("weaponNameText0").size(), 1u);
    EXPECT_EQ(w.rows("cell1").size(), 1u);
    // The templates show no made-up row.
    for (const char* name : { "weaponNameText0", "vsSoftText0", "vsArmouredText0", "cell1" })
        EXPECT_FALSE(w.find(name)->isVisible()) << name;
    // The content is exactly as high as the view, so the wheel has nothing to move.
    EXPECT_FALSE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, 40)));
}

TEST(WeaponsChartController, WeaponsOfOneNameAreAllListedInFileNameOrder)
{
    ChartFixture f;
    // Written in the other order, so the folder's listing order does not decide.
    WeaponFolder folder({ WeaponFolder::fixture("twin-gun-b.json", "twin-gun-b.json"),
        WeaponFolder::fixture("twin-gun-a.json", "twin-gun-a.json") });
    ChartWindow& w = f.window;
    WeaponsChartController chart(w.root, f.sample.commands, folder.specs, f.sample.mod);
    EXPECT_EQ(w.strings("weaponNameText0"), (std::vector<std::string> { "Twin gun", "Twin gun" }));
    // Gun a's values first.
    EXPECT_EQ(w.strings("cell1"), (std::vector<std::string> { "4", "3", "2", "1" }));
}

TEST(WeaponsChartController, ColumnsStopAtTheLimitWithAWarning)
{
    ChartFixture f;
    std::string ranges;
    // The separator goes in front of each entry but the first, because JSON allows no trailing
    // comma.
    for (int i = 0; i < 3000; ++i)
        ranges += (i ? ", " : "") + std::string("0.5");
    WeaponFolder folder({ { "long-range.json",
        R"({"displayname": "Long range", "projectile": "shell", "attacks": [{"byrange": [)" + ranges + "]}]}" } });
    ChartWindow& w = f.window;
    // The capture has to exist before the chart, as the warning is logged while the constructor
    // fills the table.
    testsupport::LogCapture log;
    WeaponsChartController chart(w.root, f.sample.commands, folder.specs, f.sample.mod);
    // With the limit of 50, the layout's two headings leave 48 to clone, and the cells stop at 2
    // times 50, so 100 instead of 6000.
    EXPECT_EQ(w.clonedHeadings().size(), static_cast<size_t>(WeaponsChartController::MAX_COLUMNS - 2));
    EXPECT_EQ(w.rows("cell1").size(), 2u * WeaponsChartController::MAX_COLUMNS);
    EXPECT_TRUE(log.contains("ranges beyond 50 are left out")) << testing::PrintToString(log.lines());
}

TEST(WeaponsChartController, TheWheelScrollsATableTallerThanItsView)
{
    ChartFixture f;
    std::vector<std::pair<std::string, std::string>> weapons;
    // Counting from 100 keeps the numbers at three digits, so byte-wise name order is also number
    // order, from "Gun 100" to "Gun 129".
    for (int i = 0; i < 30; ++i)
        weapons.push_back({ "weapon-" + std::to_string(100 + i) + ".json",
            R"({"displayname": "Gun )" + std::to_string(100 + i)
                + R"(", "projectile": "shell", "attacks": [{"byrange": [1, 2]}]})" });
    WeaponFolder folder(weapons);
    ChartWindow& w = f.window;
    const float oldNameY = w.find("weaponNameText0")->getPositionY();
    WeaponsChartController chart(w.root, f.sample.commands, folder.specs, f.sample.mod);
    engine::ui::ScrollView* view = w.view();
    const float viewHeight = view->getContentSize().height;
    // Thirty rows at 48 each need 1440, more than the view has, so the inner container grows to
    // that height.
    ASSERT_EQ(view->getInnerContainerSize().height, 30.0f * 48.0f);
    // The rows moved up with the grown content, the first at its top.
    const float shift = 30.0f * 48.0f - viewHeight;
    EXPECT_FLOAT_EQ(w.find("weaponNameText0")->getPositionY(), oldNameY + shift);
    // The container's y runs from the view height minus 1440, where the top shows, up to 0, where
    // the bottom shows. In a view 600 high it starts at -840, and a wheel step of 100 takes it to
    // -740.
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, viewHeight - 30.0f * 48.0f);

    EXPECT_FALSE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, 0)));
    EXPECT_TRUE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, 100)));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, viewHeight - 30.0f * 48.0f + 100.0f);
    // Past the bottom: held there.
    EXPECT_TRUE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, 5000)));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    // Past the top: held there too.
    EXPECT_TRUE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, -5000)));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, viewHeight - 30.0f * 48.0f);
}

TEST(WeaponsChartController, AWindowWithoutItsControlsStaysAsItsLayoutMadeIt)
{
    ChartFixture f;
    testsupport::UiResources ui;
    // A widget with no children at all, so the first control the chart looks for is already
    // missing.
    engine::RefPtr<engine::ui::Widget> bare = engine::ui::Widget::create(ui.widgets);
    testsupport::LogCapture log;
    WeaponsChartController chart(bare.get(), f.sample.commands, f.sample.weapons, f.sample.mod);
    // The chart must give up before it adds anything; a half-built table would leave children
    // here.
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_TRUE(log.contains("In WeaponsChart, missing control 'weaponNameText0'"));
    // There is no scroll view either, and the wheel must still be answerable with false.
    EXPECT_FALSE(chart.onMouseScroll(engine::Vec2(), engine::Vec2(0, 10)));
}
