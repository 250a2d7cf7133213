// "new-game" of the combined new-game mod, headless: the list built from the first pack
// and its geometry, the commands and their edge cases, the side boxes' pictures, what
// "play" hands the session, pack entries that could leave the data folder, the wheel,
// the factory's switch, and the way from the start menu through injected clicks.
#include "wincontrollers/CombinedNewGameController.h"

#include "app/WindowPointerListener.h"
#include "engine/PlatformInput.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/StandardWindowController.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/LogCapture.h"
#include "support/UiResources.h"
#include "wincontrollers/CombinedNewGameTestSupport.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <typeinfo>

namespace
{

using wincontrollers::CombinedNewGameController;
using CombinedNewGameNames = std::vector<std::string>;

// The view takes this size both as its frame and as its design resolution, so ShowAll scales by 1.
// Click positions are worked out from the same height, so changing one use without the other would
// send clicks to the wrong place.
constexpr float kCombinedWidth = 1280;
constexpr float kCombinedHeight = 800;

// The fixture mod's game folder with its windows opened by the game's window manager in a
// 1280 x 800 view; the session is a recording starter.
struct CombinedNewGameWindow {
    // The keys reach the mod folder before the windows are built from it, so a test can replace
    // part of mod.json for the whole life of the fixture. Left empty, they give the four-scenario
    // pack the tests count on.
    explicit CombinedNewGameWindow(const std::string& extraModKeys = {})
        : root(extraModKeys)
    {
        engine::View& view = *w.h.rig.app.getView();
        view.setFrameSize(engine::Size(kCombinedWidth, kCombinedHeight));
        view.setDesignResolutionSize(kCombinedWidth, kCombinedHeight, engine::ResolutionPolicy::ShowAll);
        // Earlier paths win, so a file in the mod's own folder hides one of the same name among
        // the shared window fixtures, and the art folders are asked last.
        w.h.rig.files.setSearchPaths(
            { root.root() + "cs/", testsupport::fixturePath("windows").string() + "/", "art/sd/", "art/" });
    }

    // Layout changes through root and settings in the config are made before this call, because
    // the tests expect the opened window to reflect them. The result comes from a lookup by name
    // and type, so tests check it for null before using it.
    CombinedNewGameController* open()
    {
        w.h.windows.showWindow("new-game");
        return controller();
    }
    CombinedNewGameController* controller() { return w.controller<CombinedNewGameController>("new-game"); }
    template <typename T> T* node(const std::string& name) { return w.node<T>("new-game", name); }
    engine::ui::CheckBox* box(const std::string& name) { return node<engine::ui::CheckBox>(name); }
    // A missing label gives a marker with its name rather than an empty string. Tests that expect
    // "" therefore prove that the label exists and is blank, and a failed comparison names the
    // absent control.
    std::string text(const std::string& name)
    {
        auto* label = node<engine::ui::Text>(name);
        return label ? label->getString() : "<missing " + name + ">";
    }
    // Which of the named boxes are ticked, as "1" and "0".
    std::string ticks(std::initializer_list<const char*> names)
    {
        // The marks follow the order of the names: with casual, standard and hard asked for, "010"
        // means Standard. A box that is not in the layout also reads as '0', so a '0' alone does
        // not show that the box exists.
        std::string marks;
        for (const char* name : names)
            marks += box(name) && box(name)->isSelected() ? '1' : '0';
        return marks;
    }
    // Tests compare this pointer with the window's selected scenario by address, so the window has
    // to refer to the mod's own entry and not to a copy. It reads pack 0, the one the window
    // lists.
    const staticmodel::ScenarioPackScenario* packEntry(size_t index)
    {
        const staticmodel::ScenarioPack* pack = w.h.sim.mod.getScenarioPackList().getPack(0);
        return pack ? pack->getScenario(index) : nullptr;
    }

    // A press and release on the node's centre through the platform input, then a frame
    // of the windows and of the timer (a check box's script runs a frame after the click).
    void click(engine::Node& target)
    {
        // World coordinates grow upwards and platform pixels downwards, so y is flipped before the
        // viewport's scale and origin are applied. At scale 1 with the origin at 0, a centre at
        // world y 700 becomes pixel y 800 - 700 = 100.
        const engine::Vec2 centre = testsupport::WindowRig::centreOf(target);
        const engine::View& view = *w.h.rig.app.getView();
        const engine::Vec2 pixel(view.getViewportRect().origin.x + centre.x * view.getScaleX(),
            view.getViewportRect().origin.y + (kCombinedHeight - centre.y) * view.getScaleY());
        engine::PlatformInput& input = w.h.rig.app.getInput();
        // The move comes first so that the pointer is already on the target when the button goes
        // down. Press and release share one pixel, which makes a click and not a drag.
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        frame();
    }
    // The name is looked up in the window opened last, so the same call finds "btnNewGame" on the
    // start menu and later "btnPlay" in "new-game". At least one window must be open, since back()
    // on an empty list is undefined. A failed assertion leaves this helper but not the calling
    // test.
    void click(const std::string& name)
    {
        auto* target = w.node<engine::Node>(w.h.windows.getOpenWindows().back(), name);
        ASSERT_NE(target, nullptr) << name;
        click(*target);
    }
    // The windows go first and the timer second, so a script left waiting by a click in the first
    // step can run before this returns. Swapping the two would make tests read the boxes too
    // early.
    void frame()
    {
        w.h.rig.frame();
        w.h.sim.timer.tickFrame();
    }

    // This has to stay above the windows: their initialiser reads the folder's path, and members
    // are built in the order of declaration. Destruction runs the other way, so the windows go
    // before the folder they were loaded from.
    combinednewgame::CombinedNewGameRoot root;
    newgametest::NewGameWindows w { root.root() };
};

// The world point of a node's (x, y) fraction of its box.
engine::Vec2 combinedPointOf(engine::Node& node, float x, float y)
{
    // Fractions count from the bottom left corner: (0, 0.5) is the middle of the left edge and (0,
    // 1) the top left corner. For a node of 440 x 100, (0, 0.5) is the local point (0, 50), which
    // is then turned into world space.
    const engine::Size size = node.getContentSize();
    return node.convertToWorldSpace(engine::Vec2(size.width * x, size.height * y));
}

} // namespace

TEST(CombinedNewGameController, ListsTheFirstPackInRowsOfTheListFontAndOpensOnItsFirstScenarioAtStandard)
{
    CombinedNewGameWindow f;
    // The row height, the label's pad and the highlight's size below are all worked out from this
    // font size, so a changed fixture should fail here and not in a dozen later numbers.
    ASSERT_EQ(f.w.h.sim.mod.getScenarioListFontSize(), 24);
    CombinedNewGameController* window = f.open();
    ASSERT_NE(window, nullptr);
    auto* list = f.node<engine::ui::ListView>("scenarioList");
    ASSERT_NE(list, nullptr);
    const float listWidth = list->getContentSize().width;

    // 1.8 x 24 = 43.2 gives rows 43 high; the label's pad is (43 - 24) / 2 = 9.5, so 10.
    EXPECT_EQ(window->getRowHeight(), 43.0f);
    // Both counts are asserted, not just expected, because the loop below indexes the rows and the
    // list's items and would run past the end of a shorter list.
    ASSERT_EQ(window->getRows().size(), 4u);
    ASSERT_EQ(list->getItems().size(), 4u);
    const CombinedNewGameNames titles { "Outpost", "Ford", "Lone Patrol", "Three Armies" };
    for (size_t i = 0; i < titles.size(); ++i) {
        engine::ui::Widget* row = window->getRows()[i];
        // The rows the controller hands out are the very widgets in the list, in the same order,
        // and a row's tag is its index in the pack. Other tests rely on this when they click row 1
        // to choose scenario 1.
        EXPECT_EQ(list->getItem(static_cast<ssize_t>(i)), row) << i;
        EXPECT_EQ(row->getTag(), static_cast<int>(i));
        EXPECT_EQ(row->getContentSize(), engine::Size(listWidth, 43)) << i;
        EXPECT_TRUE(row->isTouchEnabled()) << i;
        auto* label = dynamic_cast<engine::ui::Text*>(t2d::utils::findNodeByName(row, "label"));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->getString(), titles[i]);
        EXPECT_EQ(label->getPosition(), engine::Vec2(15, 10)) << i;
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0)) << i;
        EXPECT_EQ(label->getFontSize(), 24.0f) << i;
        EXPECT_EQ(label->getLocalZOrder(), 10) << i;
        EXPECT_EQ(label->getFontName(), f.w.h.sim.mod.getGeneralUIFont()) << i;
        EXPECT_EQ(label->getTextColor(), engine::Color4B(f.w.h.sim.mod.getGeneralUIFontColour(), 255)) << i;
    }

    // The first scenario, its sides and who moves first; Standard ticked.
    EXPECT_EQ(window->getSelectedScenario(), f.packEntry(0));
    EXPECT_EQ(f.text("missionTitle"), "Outpost");
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the description free to differ.
    EXPECT_EQ(f.text("missionDescription").rfind("Hold the border outpost.", 0), 0u)
        << f.text("missionDescription");
    EXPECT_EQ(f.text("label-side-0"), "Blue Army");
    EXPECT_EQ(f.text("label-side-1"), "Red Army");
    EXPECT_TRUE(f.node<engine::ui::Text>("label-plays-first-0")->isVisible());
    EXPECT_FALSE(f.node<engine::ui::Text>("label-plays-first-1")->isVisible());
    EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai", "check-hard-ai" }), "010");
    EXPECT_EQ(f.ticks({ "check-side-0", "check-side-1" }), "10");
    EXPECT_EQ(f.ticks({ "check-pro-mode" }), "0");

    // The highlight: the list's width and a row more, 1.1 rows high, a row to the left of
    // the chosen row.
    auto* highlight = f.node<engine::ui::ImageView>("selectedHighlight");
    ASSERT_NE(highlight, nullptr);
    // With rows 43 high the highlight is 43 wider than the list and 1.1 x 43 = 47.3 high. The
    // height is compared with a float tolerance because 47.3 has no exact binary form.
    EXPECT_EQ(highlight->getContentSize().width, listWidth + 43);
    EXPECT_FLOAT_EQ(highlight->getContentSize().height, 47.3f);
    // Neither index is the scenario chosen at opening, so the highlight has to move both times.
    // Ending on 1 also sets up the title check after the loop.
    for (unsigned i : { 2u, 1u }) {
        ASSERT_TRUE(f.w.run(fmt::format("selectScenario({});", i)));
        EXPECT_EQ(window->getSelectedScenario(), f.packEntry(i));
        EXPECT_EQ(highlight->getPosition(),
            engine::Vec2(window->getRows()[i]->getPositionX() - 43, window->getRows()[i]->getPositionY()))
            << i;
    }
    EXPECT_EQ(f.text("missionTitle"), "Ford");
}

TEST(CombinedNewGameController, TheListJumpsSoTheChosenRowsLeftMiddleMeetsTheLists)
{
    CombinedNewGameWindow f;
    // Four rows of 43 in a list 100 high: the lower rows lie out of sight until chosen.
    f.root.resizeControl("scenarioList", 440, 100);
    CombinedNewGameController* window = f.open();
    ASSERT_NE(window, nullptr);
    auto* list = f.node<engine::ui::ListView>("scenarioList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getContentSize().height, 100.0f);
    // With no gaps the rows are 172 high in a list of 100, so it can scroll from 0 to 72. Rows 1
    // and 2 have their middles 64.5 and 107.5 below the top and need offsets of 64.5 - 50 = 14.5
    // and 57.5, both within reach. Row 0 would need -28.5 and row 3 would need 100.5, which is why
    // they are checked apart.
    for (unsigned i : { 2u, 1u }) {
        ASSERT_TRUE(f.w.run(fmt::format("selectScenario({});", i)));
        // Both points are read after the command without the test running a frame, so the list has
        // to jump to its place. A scroll spread over later frames would fail here.
        const engine::Vec2 row = combinedPointOf(*window->getRows()[i], 0, 0.5f);
        const engine::Vec2 middle = combinedPointOf(*list, 0, 0.5f);
        EXPECT_NEAR(row.x, middle.x, 0.01) << i;
        EXPECT_NEAR(row.y, middle.y, 0.01) << i;
    }
    // The first and the last row cannot come to the middle: the list stops at its ends.
    ASSERT_TRUE(f.w.run("selectScenario(3);"));
    // Scrolled to its end, the list shows the last row resting on its bottom edge, so the two
    // bottom left corners meet. For row 0 below it is the top left corners.
    EXPECT_NEAR(combinedPointOf(*window->getRows()[3], 0, 0).y, combinedPointOf(*list, 0, 0).y, 0.01);
    ASSERT_TRUE(f.w.run("selectScenario(0);"));
    EXPECT_NEAR(combinedPointOf(*window->getRows()[0], 0, 1).y, combinedPointOf(*list, 0, 1).y, 0.01);
}

TEST(CombinedNewGameController, EdgeCases)
{
    // One row of the table: how the mod and the layout differ from the fixture, and what to check
    // once the window has opened. The loop at the end builds a new window for it, so no case sees
    // the selection, ticks or recorded starts of another.
    struct Case {
        const char* name;
        // Keys put into mod.json, controls taken out of the layout.
        std::string modKeys;
        CombinedNewGameNames removed;
        std::function<void(CombinedNewGameWindow&, CombinedNewGameController&)> check;
    };
    // This is a single pack object without the brackets around it, so a case can put another pack
    // in front and close the array itself.
    const std::string borderTail
        = R"({"dir": "scenarios/border/", "uid": "border", "title": "Border", "scenarios": [{"state": "002/state", "humanside": 0}]})";
    const std::vector<Case> cases {
        { "no pack", R"({"scenariopacks": []})", {},
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                EXPECT_TRUE(f.node<engine::ui::ListView>("scenarioList")->getItems().empty());
                EXPECT_TRUE(window.getRows().empty());
                EXPECT_EQ(window.getSelectedScenario(), nullptr);
                ASSERT_TRUE(f.w.run("selectScenario(0); play();"));
                EXPECT_EQ(window.getSelectedScenario(), nullptr);
                EXPECT_TRUE(f.w.starter.starts.empty());
                EXPECT_TRUE(f.w.h.windows.isWindowOpen("new-game"));
            } },
        // The mod leaves a pack without scenarios out: the next one is the first.
        { "an empty pack in mod.json",
            R"({"scenariopacks": [{"dir": "scenarios/empty/", "uid": "empty", "title": "Empty", "scenarios": []}, )"
                + borderTail + "]}",
            {},
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                ASSERT_EQ(window.getRows().size(), 1u);
                EXPECT_EQ(f.text("missionTitle"), "Ford");
                EXPECT_EQ(window.getSelectedScenario(), f.packEntry(0));
            } },
        { "without the list nothing is chosen at opening", {}, { "panelList" },
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                // Taking out the panel takes the list with it. The window still opens, but with no
                // rows, no first choice and not even the Standard box ticked.
                EXPECT_TRUE(window.getRows().empty());
                EXPECT_EQ(window.getSelectedScenario(), nullptr);
                EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai", "check-hard-ai" }), "000");
                ASSERT_TRUE(f.w.run("play();"));
                EXPECT_TRUE(f.w.starter.starts.empty());
                // The command still chooses.
                ASSERT_TRUE(f.w.run("selectScenario(1);"));
                // The index is looked up in the pack and not in the rows, so the command works
                // although no row was built.
                EXPECT_EQ(window.getSelectedScenario(), f.packEntry(1));
                EXPECT_EQ(f.text("missionTitle"), "Ford");
            } },
        { "without missionDescription", {}, { "scrollDescription" },
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                // The rows are listed, but no tap chooses one and "play" has nothing to start.
                ASSERT_EQ(window.getRows().size(), 4u);
                EXPECT_EQ(window.getSelectedScenario(), nullptr);
                // The row is tried in two ways: a real click through the input, and a direct call
                // of the touch handler, which would reach it even if the row itself ignored
                // touches.
                f.click(*window.getRows()[1]);
                window.onScenarioRowTouched(window.getRows()[2], engine::ui::Widget::TouchEventType::ENDED);
                EXPECT_EQ(window.getSelectedScenario(), nullptr);
                EXPECT_EQ(f.text("missionTitle"), "");
                ASSERT_TRUE(f.w.run("play();"));
                EXPECT_TRUE(f.w.starter.starts.empty());
            } },
        { "changeDifficultyLevel(7) ticks Hard", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController&) {
                // The levels run 0, 7, 1 so that the tick has to move at each step. Level 7 is
                // past the last box and counts as Hard, where a side index out of range goes back
                // to the first side.
                for (const auto& [script, marks] : { std::pair { "changeDifficultyLevel(0);", "100" },
                         std::pair { "changeDifficultyLevel(7);", "001" },
                         std::pair { "changeDifficultyLevel(1);", "010" } }) {
                    ASSERT_TRUE(f.w.run(script));
                    EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai", "check-hard-ai" }), marks)
                        << script;
                }
            } },
        { "selectSide(5) ticks the first side", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController&) {
                // Side 1 is chosen before the out-of-range 5, since otherwise the first box would
                // be ticked already and the step would prove nothing.
                for (const auto& [script, marks] :
                    { std::pair { "selectSide(1);", "01" }, std::pair { "selectSide(5);", "10" },
                        std::pair { "selectSide(1);", "01" }, std::pair { "selectSide(0);", "10" } }) {
                    ASSERT_TRUE(f.w.run(script));
                    EXPECT_EQ(f.ticks({ "check-side-0", "check-side-1" }), marks) << script;
                }
            } },
        { "a single side is the player's even at index 1", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                // Side 1 is chosen while the two-sided scenario is still selected, so the index is
                // out of range for the single side that follows. The start must then hand that
                // side to the player and leave no side, and no difficulty, for the computer.
                ASSERT_TRUE(f.w.run("selectSide(1); selectScenario(2);"));
                EXPECT_EQ(window.getSelectedScenario(), f.packEntry(2));
                EXPECT_EQ(f.text("missionTitle"), "Lone Patrol");
                // The boxes and names of the two-sided scenario before stay.
                EXPECT_EQ(f.text("label-side-0"), "Blue Army");
                EXPECT_EQ(f.text("label-side-1"), "Red Army");
                EXPECT_EQ(f.box("check-side-0")->getBackGroundRenderer().getName(),
                    "core-start-4444/radio-button-blue.png");
                // Side 1 moves first.
                EXPECT_FALSE(f.node<engine::ui::Text>("label-plays-first-0")->isVisible());
                EXPECT_TRUE(f.node<engine::ui::Text>("label-plays-first-1")->isVisible());
                ASSERT_TRUE(f.w.run("play();"));
                ASSERT_EQ(f.w.starter.starts.size(), 1u);
                EXPECT_EQ(f.w.starter.starts[0].path, "data/scenarios/border/single-side/state.json");
                EXPECT_TRUE(f.w.starter.starts[0].setup.aiSides.empty());
                EXPECT_TRUE(f.w.starter.starts[0].setup.difficulties.empty());
            } },
        { "with check-side-1 the computer plays the first side", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController&) {
                ASSERT_TRUE(f.w.run("selectScenario(0); changeDifficultyLevel(0); selectSide(1); play();"));
                ASSERT_EQ(f.w.starter.starts.size(), 1u);
                const state::NewGameSetup& setup = f.w.starter.starts[0].setup;
                // The computer gets the side the player did not take. The difficulties map a side
                // to its level, so { 0, 0 } reads as side 0 at level 0, Casual.
                EXPECT_EQ(setup.aiSides, (std::set<uint32_t> { 0 }));
                EXPECT_EQ(setup.difficulties, (std::map<uint32_t, uint32_t> { { 0, 0 } }));
                EXPECT_FALSE(setup.disableLossSmoothing);
                EXPECT_EQ(setup.challenge, nullptr);
            } },
        { "pro mode starts without loss smoothing and leaves the setting", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController&) {
                // The setting is read before the click so that the test can show it unchanged
                // afterwards: the ticked box travels in the setup of this one start and is not
                // written to the config.
                const std::string before = f.w.h.rig.config.getString("disable-loss-smoothing");
                f.click("check-pro-mode");
                EXPECT_EQ(f.ticks({ "check-pro-mode" }), "1");
                ASSERT_TRUE(f.w.run("play();"));
                ASSERT_EQ(f.w.starter.starts.size(), 1u);
                EXPECT_TRUE(f.w.starter.starts[0].setup.disableLossSmoothing);
                // No side or level was chosen here, so these are the opening defaults: the player
                // on side 0 and the computer on side 1 at level 1, Standard.
                EXPECT_EQ(f.w.starter.starts[0].setup.aiSides, (std::set<uint32_t> { 1 }));
                EXPECT_EQ(
                    f.w.starter.starts[0].setup.difficulties, (std::map<uint32_t, uint32_t> { { 1, 1 } }));
                EXPECT_EQ(f.w.h.rig.config.getString("disable-loss-smoothing"), before);
                EXPECT_FALSE(f.w.h.rig.config.getBool("disable-loss-smoothing"));
            } },
        { "a first mover at side 2 hides both first-mover labels", {}, {},
            [](CombinedNewGameWindow& f, CombinedNewGameController&) {
                ASSERT_TRUE(f.w.run("selectScenario(3);"));
                EXPECT_EQ(f.text("missionTitle"), "Three Armies");
                EXPECT_FALSE(f.node<engine::ui::Text>("label-plays-first-0")->isVisible());
                EXPECT_FALSE(f.node<engine::ui::Text>("label-plays-first-1")->isVisible());
                // Going back to a scenario whose first side moves first shows that the labels are
                // set anew with the choice and do not stay hidden.
                ASSERT_TRUE(f.w.run("selectScenario(1);"));
                EXPECT_TRUE(f.node<engine::ui::Text>("label-plays-first-0")->isVisible());
                EXPECT_FALSE(f.node<engine::ui::Text>("label-plays-first-1")->isVisible());
            } },
        { "without the first-mover labels the rest still works", {}, { "label-plays-first-1" },
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                ASSERT_TRUE(f.w.run("selectScenario(3);"));
                EXPECT_EQ(window.getSelectedScenario(), f.packEntry(3));
                // The two labels are handled as a pair. In the case before, scenario 3 hid this
                // label, but with its partner gone it is left as the layout made it, while the
                // choice and the side boxes still work.
                EXPECT_TRUE(f.node<engine::ui::Text>("label-plays-first-0")->isVisible());
                EXPECT_EQ(f.ticks({ "check-side-0", "check-side-1" }), "10");
            } },
        { "without a difficulty box nothing starts and no box changes", {}, { "check-hard-ai" },
            [](CombinedNewGameWindow& f, CombinedNewGameController& window) {
                // The three difficulty boxes also stand or fall together. The scenario is chosen
                // as usual, but with Hard missing neither of the other two is ticked, even by the
                // command, and play hands nothing to the starter.
                EXPECT_NE(window.getSelectedScenario(), nullptr);
                EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai" }), "00");
                ASSERT_TRUE(f.w.run("changeDifficultyLevel(0); play();"));
                EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai" }), "00");
                EXPECT_TRUE(f.w.starter.starts.empty());
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made before the window, because the messages about missing controls are
        // expected from its opening.
        testsupport::LogCapture log;
        CombinedNewGameWindow f(c.modKeys);
        // The controls have to be gone before open(), so that the controller meets the changed
        // layout when it looks for them.
        if (!c.removed.empty())
            f.root.removeControls(c.removed);
        CombinedNewGameController* window = f.open();
        ASSERT_NE(window, nullptr);
        c.check(f, *window);
        for (const std::string& name : c.removed) {
            // Names beginning with "panel" are left out of this check. They are taken out for the
            // controls inside them, and the test expects no message under the panel's own name.
            if (name.rfind("panel", 0) != 0) {
                EXPECT_TRUE(log.contains("In CombinedNewGameController, missing control '" + name + "'"))
                    << name;
            }
        }
    }
}

TEST(CombinedNewGameController, ProModeIsTickedWhenTheSettingSaysSo)
{
    for (bool disabled : { false, true }) {
        CombinedNewGameWindow f;
        // The setting is written before the window opens because the box takes its tick at
        // opening. A new fixture for either value keeps the first run's window out of the second.
        f.w.h.rig.config.setBool("disable-loss-smoothing", disabled);
        ASSERT_NE(f.open(), nullptr);
        EXPECT_EQ(f.ticks({ "check-pro-mode" }), disabled ? "1" : "0");
    }
}

TEST(CombinedNewGameController, SideBoxesTakeTheRadioPicturesOfTheCodeOrOfItsFallback)
{
    CombinedNewGameWindow f;
    CombinedNewGameController* window = f.open();
    ASSERT_NE(window, nullptr);
    engine::ui::CheckBox* first = f.box("check-side-0");
    engine::ui::CheckBox* second = f.box("check-side-1");
    ASSERT_TRUE(first && second);
    // The three names are the plain picture, the selected one and the cross drawn on top. A side
    // box uses its selected picture for the last two, so the second and third names are equal.
    const auto pictures = [](engine::ui::CheckBox* box) {
        return box->getBackGroundRenderer().getName() + " " + box->getBackGroundSelectedRenderer().getName()
            + " " + box->getFrontCrossRenderer().getName();
    };
    EXPECT_EQ(pictures(first),
        "core-start-4444/radio-button-blue.png core-start-4444/radio-button-blue-selected.png "
        "core-start-4444/radio-button-blue-selected.png");
    EXPECT_EQ(pictures(second),
        "core-start-4444/radio-button-red.png core-start-4444/radio-button-red-selected.png "
        "core-start-4444/radio-button-red-selected.png");

    // Without its own pictures red takes those of its fallback, blue.
    engine::SpriteFrameCache& frames = f.w.h.rig.spriteFrames;
    // Taking the frames out of the cache stands for art that lacks this colour. They stay gone for
    // the rest of the test, which the purple step below depends on.
    frames.removeSpriteFrameByName("core-start-4444/radio-button-red.png");
    frames.removeSpriteFrameByName("core-start-4444/radio-button-red-selected.png");
    testsupport::LogCapture log;
    window->setSideCheckBoxTextures(second, "red");
    EXPECT_EQ(pictures(second), pictures(first));
    // The message is evaluated only if the check fails, that is when the log has a line, so
    // front() is not called on an empty list.
    EXPECT_TRUE(log.empty()) << log.lines().front();

    // Purple falls back on red, which is gone now: the box keeps its pictures.
    window->setSideCheckBoxTextures(first, "purple");
    // The fallback goes one step and no further: purple tries red, but does not go on to red's own
    // fallback, blue. Both pictures are then missing, with a warning for each, and the box is left
    // as it was.
    EXPECT_TRUE(log.contains("Missing checkBox texture: core-start-4444/radio-button-purple.png"));
    EXPECT_TRUE(
        log.contains("Missing checkBox selected texture: core-start-4444/radio-button-purple-selected.png"));
    EXPECT_EQ(first->getBackGroundRenderer().getName(), "core-start-4444/radio-button-blue.png");
    // A code with no side of its own and no pictures: the same two warnings.
    window->setSideCheckBoxTextures(first, "orange");
    EXPECT_TRUE(log.contains("Missing checkBox texture: core-start-4444/radio-button-orange.png"));
    EXPECT_TRUE(
        log.contains("Missing checkBox selected texture: core-start-4444/radio-button-orange-selected.png"));
    EXPECT_EQ(
        first->getBackGroundSelectedRenderer().getName(), "core-start-4444/radio-button-blue-selected.png");
}

TEST(CombinedNewGameController, PackEntriesThatCouldLeaveTheDataFolderAreListedButNeitherReadNorStarted)
{
    // The capture starts before the fixture, so it holds the warning about the pack's entry
    // whether that comes from loading the mod or from opening the window.
    testsupport::LogCapture log;
    CombinedNewGameWindow f(
        R"({"scenariopacks": [{"dir": "scenarios/border/", "uid": "border", "title": "Border", "scenarios": [
            {"state": "../../../outside/state", "humanside": 0},
            {"state": "002/state", "humanside": 0}]}]})");
    CombinedNewGameController* window = f.open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getRows().size(), 2u);
    // The path is the pack's dir, the entry's state and ".json" put together, before any ".." is
    // resolved. The warning names the joined path, while the row count above shows that the entry
    // keeps its place and later indices do not shift.
    EXPECT_TRUE(log.contains("data/mod.json: pack 'border' names the scenario "
                             "'scenarios/border/../../../outside/state.json', not a plain relative path"));
    // The unsafe entry is chosen first, with nothing to show; play refuses it.
    EXPECT_EQ(window->getSelectedScenario(), f.packEntry(0));
    EXPECT_EQ(f.text("missionTitle"), "");
    ASSERT_TRUE(f.w.run("play();"));
    EXPECT_TRUE(f.w.starter.starts.empty());
    EXPECT_TRUE(f.w.h.windows.isWindowOpen("new-game"));
    EXPECT_TRUE(log.contains("refused to start 'scenarios/border/../../../outside/state.json'"));
    // The rest of the pack works.
    ASSERT_TRUE(f.w.run("selectScenario(1); play();"));
    // Exactly one start is recorded after two calls of play, so the refused entry never reached
    // the starter and did not block the next choice.
    ASSERT_EQ(f.w.starter.starts.size(), 1u);
    EXPECT_EQ(f.w.starter.starts[0].path, "data/scenarios/border/002/state.json");
}

TEST(CombinedNewGameController, TheWheelScrollsTheListFirstAndThenTheDescription)
{
    CombinedNewGameWindow f;
    // Both areas are made smaller than their contents, since an area that fits its contents has
    // nothing to scroll. The list shows 100 of its 172, and the description's overflow is asserted
    // below.
    f.root.resizeControl("scenarioList", 440, 100);
    f.root.resizeControl("scrollDescription", 560, 30);
    // It is declared after the fixture because it refers to the fixture's director, input and
    // windows, and so it is destroyed before them.
    app::WindowPointerListener pointer { f.w.h.rig.app.getDirector(), f.w.h.rig.app.getInput(),
        f.w.h.windows };
    CombinedNewGameController* window = f.open();
    ASSERT_NE(window, nullptr);
    auto* list = f.node<engine::ui::ListView>("scenarioList");
    auto* description = f.node<engine::ui::ScrollView>("scrollDescription");
    ASSERT_TRUE(list && description);
    ASSERT_GT(description->getInnerContainerSize().height, 30.0f);
    EXPECT_EQ(description->getScrolledPercentVertical(), 0.0f);

    const engine::Vec2 overList = combinedPointOf(*list, 0.5f, 0.5f);
    const engine::Vec2 overDescription = combinedPointOf(*description, 0.5f, 0.5f);
    // The result tells whether the wheel was used. The percentages are compared after each turn,
    // so a turn over the list that also moved the description would be caught.
    EXPECT_TRUE(window->onMouseScroll(overList, engine::Vec2(0, 20)));
    EXPECT_GT(list->getScrolledPercentVertical(), 0.0f);
    EXPECT_EQ(description->getScrolledPercentVertical(), 0.0f);
    EXPECT_TRUE(window->onMouseScroll(overDescription, engine::Vec2(0, 20)));
    EXPECT_GT(description->getScrolledPercentVertical(), 0.0f);
    // Over neither, nothing scrolls.
    EXPECT_FALSE(window->onMouseScroll(engine::Vec2(5, 5), engine::Vec2(0, 20)));
}

TEST(CombinedNewGameController, TheFactoryMakesItOnlyUnderTheModsSwitchAndWithCollaborators)
{
    testsupport::UiResources ui;
    // The layout is held here for the whole test, because the controllers made below receive it as
    // a bare pointer.
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    const auto classOf = [&root](const wincontrollers::WindowControllerFactory& factory,
                             scripting::CommandManager& commands) -> std::string {
        std::unique_ptr<menuui::WindowController> made
            = factory.createController("new-game", root.get(), false, false);
        // What the window manager does when the window closes.
        commands.removeCommands(made.get());
        menuui::WindowController* controller = made.get();
        // A combined window gives a fixed word and any other its type name, so a mismatch shows
        // which class was made. The pointer is dereferenced there, so the factory has to return a
        // controller.
        return dynamic_cast<CombinedNewGameController*>(controller) ? "combined" : typeid(*controller).name();
    };
    {
        CombinedNewGameWindow f;
        ASSERT_TRUE(f.w.h.sim.mod.usesCombinedNewGameWindow());
        EXPECT_EQ(classOf(f.w.factory, f.w.h.sim.commandManager), "combined");
        // The same mod with the switch on, but a factory given nothing besides the mod: the switch
        // alone is not enough, and an ordinary window is made.
        const wincontrollers::WindowControllerFactory bare(f.w.h.sim.mod);
        EXPECT_EQ(classOf(bare, f.w.h.sim.commandManager), typeid(menuui::StandardWindowController).name());
    }
    // The sample mod keeps "new-game" an ordinary window.
    newgametest::NewGameWindows sample;
    ASSERT_FALSE(sample.h.sim.mod.usesCombinedNewGameWindow());
    EXPECT_EQ(classOf(sample.factory, sample.h.sim.commandManager),
        typeid(menuui::StandardWindowController).name());
}

TEST(CombinedNewGameController, NewGameFordHardSecondSideAndPlayThroughClicks)
{
    for (bool refused : { false, true }) {
        SCOPED_TRACE(refused ? "refused" : "started");
        CombinedNewGameWindow f;
        // This decides only what the starter answers. The start is recorded either way, so the
        // checks on path, sides and difficulty hold for both runs and just the windows left open
        // differ.
        f.w.starter.succeed = !refused;
        f.w.h.windows.showWindow("start-menu");
        f.click("btnNewGame");
        ASSERT_EQ(f.w.h.windows.getOpenWindows(), (CombinedNewGameNames { "start-menu", "new-game" }));
        CombinedNewGameController* window = f.controller();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->getRows().size(), 4u);

        f.click(*window->getRows()[1]);
        EXPECT_EQ(window->getSelectedScenario(), f.packEntry(1));
        EXPECT_EQ(f.text("missionTitle"), "Ford");
        f.click("check-hard-ai");
        EXPECT_EQ(f.ticks({ "check-casual-ai", "check-standard-ai", "check-hard-ai" }), "001");
        f.click("check-side-1");
        EXPECT_EQ(f.ticks({ "check-side-0", "check-side-1" }), "01");
        f.click("btnPlay");

        ASSERT_EQ(f.w.starter.starts.size(), 1u);
        const newgametest::RecordingStarter::Start& start = f.w.starter.starts[0];
        EXPECT_EQ(start.path, "data/scenarios/border/002/state.json");
        EXPECT_EQ(start.campaignUid, "");
        EXPECT_EQ(start.setup.aiSides, (std::set<uint32_t> { 0 }));
        // Side 0 is the computer's because the player ticked side 1, and its level is 2, Hard.
        // Together with the Casual and Standard cases above, this covers the three levels from box
        // to setup.
        EXPECT_EQ(start.setup.difficulties, (std::map<uint32_t, uint32_t> { { 0, 2 } }));
        EXPECT_FALSE(start.setup.disableLossSmoothing);
        // Every window closed; a refused start brings the start menu back.
        EXPECT_EQ(f.w.h.windows.getOpenWindows(),
            refused ? CombinedNewGameNames { "start-menu" } : CombinedNewGameNames {});
    }
}
