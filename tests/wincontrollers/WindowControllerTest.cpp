// The window controller base and factory: which class each window name gets, the
// window parameters read from the root, the standard window's wheel, and the timers a
// controller leaves behind.
#include "wincontrollers/WindowController.h"

#include "engine/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "support/SampleModFactories.h"
#include "support/UiResources.h"
#include "support/WindowRig.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ChooseScenarioController.h"
#include "wincontrollers/DocumentationController.h"
#include "wincontrollers/HowToController.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/MouseSettingsController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"
#include "wincontrollers/StandardWindowController.h"
#include "wincontrollers/TooltipCollection.h"
#include "wincontrollers/WeaponsChartController.h"
#include "wincontrollers/WindowControllerFactory.h"
#include "wincontrollers/WindowParameters.h"

#include <gtest/gtest.h>

using wincontrollers::WindowControllerFactory;

namespace
{

// Joins the two static steps of the lookup, name to class and class to text, so the cases can be
// written as pairs of strings. Leaving out combined means the mod's switch is off.
std::string classNameOf(const std::string& window, bool combined = false)
{
    return WindowControllerFactory::className(WindowControllerFactory::classFor(window, combined));
}

// Makes a layout whose custom text sits in an ExtensionData component, the place from which a
// controller's scripts are read. Used where a controller is made through the factory; the
// parameter test below feeds most of its texts straight to WindowParameters::parse and needs no
// root for them.
engine::RefPtr<engine::ui::Layout> rootWithCustom(testsupport::UiResources& ui, const std::string& custom)
{
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    root->addComponent(engine::ExtensionData::create(custom));
    return root;
}

} // namespace

// Each pair fixes one result of the lookup, and several pairs exist for the boundary between two
// rows. "settings-general" and "settings-mouse" share a beginning but get different classes, and
// "multiplayer" differs from "multiplayer-login". A change in row order or in how a row matches
// shows up in such pairs first.
TEST(WindowControllerFactory, EachNameGetsTheClassOfTheFirstRowThatMatchesIt)
{
    struct Case {
        const char* window;
        const char* className;
    };
    // Names that match nothing belong in the list as well: "nothing-like-it", the empty name and
    // the differently cased "Start-Menu" all end at StandardWindowController, so callers get a
    // class for them and no error.
    for (const Case& c : {
             Case { "objectives", "ObjectivesController" },
             Case { "score-screen-defeat", "ScoreScreenController" },
             Case { "score-screen-victory", "ScoreScreenController" },
             Case { "score-screen-draw", "ScoreScreenController" },
             Case { "score-screen", "StandardWindowController" },
             Case { "start-menu", "StartMenuController" },
             Case { "test-scenario", "TestScenarioController" },
             Case { "screen-res", "ScreenResController" },
             // A prefix row: any name after the dash, but not the name without it.
             Case { "campaign-menu-x", "CampaignMenuController" },
             Case { "campaign-menu-", "CampaignMenuController" },
             Case { "campaign-menu", "StandardWindowController" },
             Case { "scenario-briefing", "ScenarioBriefingController" },
             Case { "campaign-victory", "CampaignVictoryController" },
             Case { "campaign-victory-breakout", "CampaignVictoryController" },
             Case { "confirm-end-turn", "SettingsController" },
             Case { "settings-general", "SettingsController" },
             Case { "settings", "SettingsController" },
             Case { "save-game", "SaveGameController" },
             Case { "load-game", "LoadGameController" },
             Case { "choose-difficulty-level", "ChooseDifficultyController" },
             Case { "choose-difficulty-level-army-builder", "ChooseDifficultyController" },
             Case { "unit-info", "UnitInfoController" },
             Case { "chart-ranged-weapons", "WeaponsChartController" },
             // The bare prefix matches a prefix row.
             Case { "scenario-menu", "ChooseScenarioController" },
             Case { "scenario-menu-desert", "ChooseScenarioController" },
             Case { "choose-campaign-menu", "ChooseCampaignController" },
             Case { "choose-campaign-menu2", "ChooseCampaignController" },
             Case { "how-to-overlay", "HowToController" },
             Case { "settings-mouse", "MouseSettingsController" },
             Case { "settings-keyboard", "KeyboardSettingsController" },
             Case { "map-overlay", "MapOverlayController" },
             // The single window is an exact row below the portal's prefix.
             Case { "choose-campaign", "SingleWindowChooseCampaignController" },
             Case { "choose-campaign-force", "ChooseForceController" },
             Case { "choose-scenario", "SingleWindowChooseScenarioController" },
             Case { "changelog", "ChangeLogController" },
             Case { "new-game", "StandardWindowController" },
             Case { "message", "MessageController" },
             Case { "campaign-selection-map", "CampaignSelectionMapController" },
             Case { "documentation", "DocumentationController" },
             Case { "rules-movement", "DocumentationController" },
             Case { "armies-list", "ArmiesListController" },
             Case { "edit-army", "EditArmyController" },
             Case { "new-army", "NewArmyController" },
             Case { "choose-ai-army", "ChooseAIArmyController" },
             Case { "choose-map", "ChooseMapController" },
             Case { "choose-army-builder-scenario", "ChooseArmyBuilderScenarioController" },
             Case { "multiplayer", "MultiplayerController" },
             Case { "multiplayer-login", "LogInController" },
             Case { "multiplayer-register", "LogInController" },
             Case { "about", "AboutController" },
             Case { "armies-play", "ArmiesPlayController" },
             Case { "nothing-like-it", "StandardWindowController" },
             Case { "", "StandardWindowController" },
             Case { "Start-Menu", "StandardWindowController" },
         })
        EXPECT_EQ(classNameOf(c.window), c.className) << c.window;

    // "new-game" is the combined window only with the mod's switch on; no other name moves.
    EXPECT_EQ(classNameOf("new-game", true), "CombinedNewGameController");
    // Guards the exact match: the switch changes "new-game" itself, and a longer name that starts
    // with it stays standard.
    EXPECT_EQ(classNameOf("new-game-small", true), "StandardWindowController");
    // Shows that the flag leaves an unrelated row alone; "about" gives the same class here as with
    // the flag off.
    EXPECT_EQ(classNameOf("about", true), "AboutController");
}

// Complements the pairs above: they say which class is right, this says that no row is dead. For
// example, a row for "settings-mouse" placed below a prefix that also matches it would return the
// class of the earlier row, and the comparison would fail with that name as the message.
TEST(WindowControllerFactory, EveryRowIsReachedByItsOwnNames)
{
    // A row shadowed by an earlier prefix would never be used: each name of each row
    // must come back to that row's class.
    for (const WindowControllerFactory::Entry& entry : WindowControllerFactory::table()) {
        for (const char* name : entry.names) {
            // Null elements of names carry no window name and are passed over.
            if (name) {
                // Looked up with the switch on, since "new-game" reaches the combined window in no
                // other way. A prefix can be looked up as it stands because it matches its own
                // row.
                EXPECT_EQ(WindowControllerFactory::classFor(name, true), entry.controllerClass) << name;
            }
        }
    }
}

// Covers reading the two scripts without making a controller. parse takes the text directly and
// read takes it from a root; both report anything missing or unusable as empty strings, so a
// window with a bad custom property still opens with no scripts instead of failing.
TEST(WindowControllerFactory, WindowParametersComeFromTheRootsCustomProperty)
{
    struct Case {
        const char* text;
        const char* continueAction;
        const char* cancelAction;
    };
    // The cases separate two kinds of damage. Inside a valid object, a member of the wrong type
    // costs just that member. If the text as a whole is no valid object, both stay empty: the one
    // without its closing brace yields nothing, though its continueAction is complete. When adding
    // a case, note that these raw strings end at the first closing parenthesis followed by a
    // quote, so a script ending in "()" with no semicolon would cut the literal short.
    for (const Case& c : {
             Case { R"({"continueAction": "a();", "cancelAction": "b();"})", "a();", "b();" },
             // A member of another type is passed over, the other still read.
             Case { R"({"continueAction": 5, "cancelAction": "x"})", "", "x" },
             Case { R"({"continueAction": "go();"})", "go();", "" },
             Case { R"({"cancelAction": null, "continueAction": ["a"]})", "", "" },
             Case { "", "", "" },
             Case { "not json at all", "", "" },
             Case { R"({"continueAction": "a();")", "", "" },
             Case { R"(["continueAction", "a();"])", "", "" },
             Case { R"("a string")", "", "" },
         }) {
        const wincontrollers::WindowParameters parameters = wincontrollers::WindowParameters::parse(c.text);
        // Both members are compared for each text, so a script stored under the wrong member would
        // be noticed. The text is the failure message, as the cases have no names.
        EXPECT_EQ(parameters.continueAction, c.continueAction) << c.text;
        EXPECT_EQ(parameters.cancelAction, c.cancelAction) << c.text;
    }
    // A root without the property, and no root at all, give none.
    testsupport::UiResources ui;
    // This layout gets no ExtensionData component, unlike those made by rootWithCustom.
    engine::RefPtr<engine::ui::Layout> bare = engine::ui::Layout::create(ui.widgets);
    EXPECT_EQ(wincontrollers::WindowParameters::read(bare.get()).cancelAction, "");
    // read must accept a null root and return empty parameters, so a caller need not test the root
    // first.
    EXPECT_EQ(wincontrollers::WindowParameters::read(nullptr).continueAction, "");
}

// Follows the whole path from window name to finished controller: the lookup picks a class, the
// factory makes it or falls back to a standard window, and the result carries the root, its
// scripts and its tooltips. The standard fallbacks go through the same checks as the special
// classes, so they must be set up just as completely.
TEST(WindowControllerFactory, MadeControllersCarryTheirRootsScriptsAndTooltips)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::UiResources ui;
    // Built from members of the sample, so it comes after it. Locals are destroyed in reverse
    // order, which means the rig goes before the sample it was built from.
    testsupport::WindowRig rig { sample.graph, sample.config };
    const WindowControllerFactory& factory = rig.factory;
    struct Case {
        const char* window;
        // Holds a test of the type instead of a type name, because the cases need two kinds:
        // dynamic_cast where a special class is expected, typeid where it must be exactly the
        // standard one.
        bool (*isExpectedClass)(wincontrollers::WindowController*);
    };
    for (const Case& c : {
             Case { "choose-scenario",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::SingleWindowChooseScenarioController*>(w) != nullptr;
                 } },
             Case { "scenario-menu-skirmishes",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseScenarioController*>(w) != nullptr;
                 } },
             Case { "choose-difficulty-level",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseDifficultyController*>(w) != nullptr;
                 } },
             Case { "choose-campaign-force",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseForceController*>(w) != nullptr;
                 } },
             Case { "scenario-briefing",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::ScenarioBriefingController*>(w) != nullptr;
                 } },
             Case { "campaign-menu-breakout",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::CampaignMenuController*>(w) != nullptr;
                 } },
             Case { "campaign-victory-breakout",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::CampaignVictoryController*>(w) != nullptr;
                 } },
             Case { "message",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::MessageController*>(w) != nullptr;
                 } },
             // Classes not built yet make standard windows.
             Case { "about",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::AboutController*>(w) != nullptr;
                 } },
             Case { "chart-ranged-weapons",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::WeaponsChartController*>(w) != nullptr;
                 } },
             Case { "rules-movement",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::DocumentationController*>(w) != nullptr;
                 } },
             Case { "how-to-overlay",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::HowToController*>(w) != nullptr;
                 } },
             Case { "settings-mouse",
                 [](wincontrollers::WindowController* w) {
                     return dynamic_cast<wincontrollers::MouseSettingsController*>(w) != nullptr;
                 } },
             // Without the key handler and the key maps the keyboard settings are standard.
             Case { "settings-keyboard",
                 [](wincontrollers::WindowController* w) {
                     // An exact comparison is needed: a special controller derived from
                     // StandardWindowController would pass a dynamic_cast to it, and the case
                     // would no longer prove the fallback. Dereferencing is fine at this point
                     // because the loop asserts a non-null controller before it calls this.
                     return typeid(*w) == typeid(wincontrollers::StandardWindowController);
                 } },
             // Without the session's save the save window is standard.
             Case { "save-game",
                 [](wincontrollers::WindowController* w) {
                     return typeid(*w) == typeid(wincontrollers::StandardWindowController);
                 } },
             Case { "unknown-window",
                 [](wincontrollers::WindowController* w) {
                     return typeid(*w) == typeid(wincontrollers::StandardWindowController);
                 } },
         }) {
        // With this text the expected results are "" for continueAction, since 5 is not a string,
        // and the unchanged script for cancelAction. The root is declared before the controller,
        // so it is released after the controller is gone.
        engine::RefPtr<engine::ui::Layout> root
            = rootWithCustom(ui, R"({"continueAction": 5, "cancelAction": "closeCurrentWindow();"})");
        std::unique_ptr<wincontrollers::WindowController> controller
            = factory.createController(c.window, root.get(), false, false);
        // A null controller ends the test here, before the checks that dereference it. The EXPECT
        // checks after it do not stop the loop, so one run can report several wrong windows.
        ASSERT_NE(controller, nullptr) << c.window;
        EXPECT_TRUE(c.isExpectedClass(controller.get())) << c.window;
        EXPECT_EQ(controller->getRootNode(), root.get()) << c.window;
        EXPECT_EQ(controller->continueAction, "") << c.window;
        EXPECT_EQ(controller->cancelAction, "closeCurrentWindow();") << c.window;
        // Guards the getRoot call on the next line.
        ASSERT_NE(controller->tooltips, nullptr) << c.window;
        EXPECT_EQ(controller->tooltips->getRoot(), root.get()) << c.window;
    }
    // A factory without the new-game windows' collaborators makes them standard.
    const WindowControllerFactory bare(sample.mod);
    // classFor names a special class for each of these windows, yet this factory, given just the
    // mod, must make plain ones. So the fallback happens while making the controller and not in
    // the name lookup.
    for (const char* window :
        { "choose-scenario", "scenario-menu-skirmishes", "choose-difficulty-level", "scenario-briefing" }) {
        engine::RefPtr<engine::ui::Layout> root = rootWithCustom(ui, "{}");
        std::unique_ptr<wincontrollers::WindowController> controller
            = bare.createController(window, root.get(), false, false);
        // typeid needs the object, not the smart pointer: on the unique_ptr itself it would give
        // the type of the pointer and tell nothing about the class made.
        wincontrollers::WindowController* made = controller.get();
        ASSERT_NE(made, nullptr) << window;
        EXPECT_EQ(typeid(*made), typeid(wincontrollers::StandardWindowController)) << window;
    }
}

// Drives the wheel handler through a list of deltas and checks both its return value and the
// resulting position. The controller is handed nothing but the root, so the view and the slider
// are named and added before it is constructed.
TEST(WindowController, TheStandardWindowsWheelScrollsItsMainViewWithinTheContent)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    engine::RefPtr<engine::ui::ScrollView> view = engine::ui::ScrollView::create(ui.widgets);
    view->setName("mainScrollView");
    view->setContentSize(engine::Size(100, 100));
    // 400 points of content in a view 100 high leave 300 points to scroll, which makes the
    // percentages below easy to work out: 3 points are 1 %.
    view->setInnerContainerSize(engine::Size(100, 400));
    // Comes after the sizes and fixes the start at 0 %, on which the sums in the steps depend.
    view->jumpToTop();
    root->addChild(view.get());
    engine::RefPtr<engine::ui::Slider> slider = engine::ui::Slider::create(ui.widgets);
    slider->setName("mainSlider");
    root->addChild(slider.get());

    wincontrollers::StandardWindowController window(root.get());
    // The slider is already hidden once the controller has been constructed, before the first
    // wheel event.
    EXPECT_FALSE(slider->isVisible());
    const engine::Vec2 anywhere(10, 10);
    struct Step {
        float delta;
        // The expected return value: whether the window used the event. It does not say whether
        // the view moved.
        bool used;
        float percent;
    };
    // The content is 300 points taller than the view: 0 % at the top, 100 % at the bottom.
    for (const Step& s : {
             Step { 0, false, 0 },
             Step { -50, true, 0 }, // already at the top, moved further up
             Step { 150, true, 50 },
             Step { 75, true, 75 },
             Step { 1000, true, 100 }, // beyond the bottom
             Step { 1, true, 100 },
             Step { -300, true, 0 },
         }) {
        // The handler must run before the position is read on the next line. The delta goes in the
        // vertical part of the vector, with the horizontal part at 0.
        EXPECT_EQ(window.onMouseScroll(anywhere, engine::Vec2(0, s.delta)), s.used) << s.delta;
        // The percentage is a floating-point result, so a small tolerance is allowed: 0.01 % of
        // 300 points is 0.03 points.
        EXPECT_NEAR(view->getScrolledPercentVertical(), s.percent, 0.01) << s.delta;
    }

    // Nothing to scroll: content no taller than the view, or no view at all.
    view->setInnerContainerSize(engine::Size(100, 100));
    // The range has shrunk from 300 points to 0. Unlike at the end of a longer content, the event
    // is now left unused, and the handler must cope with a range of zero.
    EXPECT_FALSE(window.onMouseScroll(anywhere, engine::Vec2(0, 20)));
    engine::RefPtr<engine::ui::Layout> plain = engine::ui::Layout::create(ui.widgets);
    // A root with no children is allowed: construction succeeds, the main view is null, and the
    // handler has to check for that before it scrolls.
    wincontrollers::StandardWindowController viewless(plain.get());
    EXPECT_EQ(viewless.getMainScrollView(), nullptr);
    EXPECT_FALSE(viewless.onMouseScroll(anywhere, engine::Vec2(0, 20)));
}

namespace
{

// A controller that queues a frame callback, as the start menu's change-log check does.
class QueuingController : public wincontrollers::StandardWindowController
{
public:
    // Takes the counter by reference so the test can still read it after the controller is
    // destroyed. The counter must therefore outlive the queued callback.
    QueuingController(engine::ui::Widget* root, scripting::Timer& timer, int& runs)
        : StandardWindowController(root)
    {
        // Queued from the constructor with a count of 2 frames. The lambda holds the counter and
        // not the controller, so a callback that wrongly ran after the controller's end would
        // raise the count and fail a check instead of touching a destroyed object.
        addFrameCallback(timer, 2, [&runs] { ++runs; });
    }
};

} // namespace

// Two identical controllers queue the same callback on one timer, and one is destroyed before it
// is due. The survivor is the control: its count of 1 proves that enough frames have passed,
// without which the 0 of the other would prove nothing.
TEST(WindowController, TimersAControllerQueuedGoWithIt)
{
    scripting::ScriptMethodFactory parser;
    scripting::CommandManager commands(parser);
    // Built on commands, which is built on parser, so the three are declared in this order. The
    // timer also comes before the controllers and so outlives them.
    scripting::Timer timer(commands);
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);

    int keptRuns = 0;
    int goneRuns = 0;
    auto kept = std::make_unique<QueuingController>(root.get(), timer, keptRuns);
    auto gone = std::make_unique<QueuingController>(root.get(), timer, goneRuns);
    // One frame of the two: the callbacks are queued but not yet due when the next step destroys
    // one controller.
    timer.tickFrame();
    // Closed within the frames before its timer: the timer must not call into it.
    gone.reset();
    timer.tickFrame();
    // The third frame in all, which puts the test past the 2 frames asked for.
    timer.tickFrame();
    // Exactly 1, so the surviving callback did run, and did not run again on another of the three
    // frames.
    EXPECT_EQ(keptRuns, 1);
    EXPECT_EQ(goneRuns, 0);
    // A controller whose timer ran already goes quietly.
    kept.reset();
    // A fourth frame after both controllers are gone. The count stays at 1, so the callback ran
    // once and was not left behind to repeat.
    timer.tickFrame();
    EXPECT_EQ(keptRuns, 1);
}
