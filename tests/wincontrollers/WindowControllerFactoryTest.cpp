// The window controller factory: which class each window name gets, and the scripts and
// tooltips the controllers it makes carry from their root.
#include "wincontrollers/WindowControllerFactory.h"

#include "engine/Component.h"
#include "engine/ui/Layout.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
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
#include "wincontrollers/WeaponsChartController.h"

#include <gtest/gtest.h>

using wincontrollers::WindowControllerFactory;

namespace
{

// Runs a name through classFor and turns the result into text with className, so a failed check
// prints two readable names. Both calls are static, so no factory object, mod or root is needed.
// The combined flag defaults to false, which is why the list of cases below passes just the window
// name.
std::string classNameOf(const std::string& window, bool combined = false)
{
    return WindowControllerFactory::className(WindowControllerFactory::classFor(window, combined));
}

// Builds the root a controller is made from: a fresh layout with an ExtensionData component that
// holds the custom text. createController takes no scripts as arguments, so the continueAction and
// cancelAction checked below have to come from this component. The caller keeps the returned
// RefPtr in scope, which keeps the root alive while the controller is checked.
engine::RefPtr<engine::ui::Layout> rootWithCustom(testsupport::UiResources& ui, const std::string& custom)
{
    engine::RefPtr<engine::ui::Layout> root = engine::ui::Layout::create(ui.widgets);
    root->addComponent(engine::ExtensionData::create(custom));
    return root;
}

} // namespace

// Pins the lookup with the combined flag off. The near misses matter as much as the hits:
// "score-screen-draw" gets a class of its own while "score-screen" falls back to the standard one,
// and "Start-Menu" falls back because the match is case-sensitive. An unknown or empty name is not
// an error; it gives StandardWindowController too.
TEST(WindowControllerFactory, EachNameGetsTheClassOfTheFirstRowThatMatchesIt)
{
    struct Case {
        const char* window;
        const char* className;
    };
    // The checks are EXPECT_EQ with the window name as message, so a wrong row is reported by name
    // and the remaining cases still run. When a table row is added or moved, watch the names that
    // begin alike: "choose-campaign", "choose-campaign-menu2" and "choose-campaign-force" get
    // three different classes.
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
    // With the switch on, "new-game" still has to match in full. Were it treated as a prefix,
    // "new-game-small" would become the combined window as well.
    EXPECT_EQ(classNameOf("new-game-small", true), "StandardWindowController");
    // A name with a row of its own keeps its class when the flag is true.
    EXPECT_EQ(classNameOf("about", true), "AboutController");
}

// Walks the real table, so a new row is covered as soon as it is added. The expected class is
// taken from the row itself, so this proves that rows can be reached, not that they name the right
// class; a wrong class in a row has to be caught by the pairs above.
TEST(WindowControllerFactory, EveryRowIsReachedByItsOwnNames)
{
    // A row shadowed by an earlier prefix would never be used: each name of each row
    // must come back to that row's class.
    for (const WindowControllerFactory::Entry& entry : WindowControllerFactory::table()) {
        // An element of names can be null and is then skipped, since there is no window name to
        // look up.
        for (const char* name : entry.names) {
            if (name) {
                // The name is used as if it were a window name. That works for prefix rows too,
                // because a bare prefix matches itself, as "campaign-menu-" does above. The flag
                // is true because with false "new-game" resolves to the standard class, and a row
                // carrying that name would fail here.
                EXPECT_EQ(WindowControllerFactory::classFor(name, true), entry.controllerClass) << name;
            }
        }
    }
}
// Goes one step further than the lookup: it makes real controllers and checks their C++ type and
// what they took from the root. A class found by classFor is not enough to get such a controller,
// because createController falls back to a standard window when the factory lacks what the class
// needs.
TEST(WindowControllerFactory, MadeControllersCarryTheirRootsScriptsAndTooltips)
{
    // The order of these locals counts: the rig is built from the graph and config of the sample,
    // and factory is a reference into the rig, so both must outlive the loop below.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::UiResources ui;
    testsupport::WindowRig rig { sample.graph, sample.config };
    const WindowControllerFactory& factory = rig.factory;
    struct Case {
        const char* window;
        // A plain function pointer is enough because the lambdas capture nothing; each gets the
        // controller as its argument.
        bool (*isExpectedClass)(menuui::WindowController*);
    };
    for (const Case& c : {
             Case { "choose-scenario",
                 [](menuui::WindowController* w) {
                     // dynamic_cast gives null for an unrelated type, so this fails if the factory
                     // fell back to a standard window. It would also accept a class derived from
                     // the one named.
                     return dynamic_cast<wincontrollers::SingleWindowChooseScenarioController*>(w) != nullptr;
                 } },
             Case { "scenario-menu-skirmishes",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseScenarioController*>(w) != nullptr;
                 } },
             Case { "choose-difficulty-level",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseDifficultyController*>(w) != nullptr;
                 } },
             Case { "choose-campaign-force",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::ChooseForceController*>(w) != nullptr;
                 } },
             Case { "scenario-briefing",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::ScenarioBriefingController*>(w) != nullptr;
                 } },
             Case { "campaign-menu-breakout",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::CampaignMenuController*>(w) != nullptr;
                 } },
             Case { "campaign-victory-breakout",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::CampaignVictoryController*>(w) != nullptr;
                 } },
             Case { "message",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::MessageController*>(w) != nullptr;
                 } },
             // Classes not built yet make standard windows.
             Case { "about",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::AboutController*>(w) != nullptr;
                 } },
             Case { "chart-ranged-weapons",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::WeaponsChartController*>(w) != nullptr;
                 } },
             Case { "rules-movement",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::DocumentationController*>(w) != nullptr;
                 } },
             Case { "how-to-overlay",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::HowToController*>(w) != nullptr;
                 } },
             Case { "settings-mouse",
                 [](menuui::WindowController* w) {
                     return dynamic_cast<wincontrollers::MouseSettingsController*>(w) != nullptr;
                 } },
             // Without the key handler and the key maps the keyboard settings are standard.
             Case { "settings-keyboard",
                 [](menuui::WindowController* w) {
                     // typeid compares the exact dynamic type. A dynamic_cast to
                     // StandardWindowController would let a derived controller pass, and the
                     // fallback could not be told from it.
                     return typeid(*w) == typeid(menuui::StandardWindowController);
                 } },
             // Without the session's save the save window is standard.
             Case { "save-game",
                 [](menuui::WindowController* w) {
                     return typeid(*w) == typeid(menuui::StandardWindowController);
                 } },
             Case { "unknown-window",
                 [](menuui::WindowController* w) {
                     return typeid(*w) == typeid(menuui::StandardWindowController);
                 } },
         }) {
        // One text covers both outcomes: continueAction is a number and must end up empty, while
        // cancelAction is a string and must arrive unchanged, so a bad member does not spoil its
        // neighbour. A new root per case keeps the cases independent.
        engine::RefPtr<engine::ui::Layout> root
            = rootWithCustom(ui, R"({"continueAction": 5, "cancelAction": "closeCurrentWindow();"})");
        std::unique_ptr<menuui::WindowController> controller
            = factory.createController(c.window, root.get(), false, false);
        // ASSERT leaves the whole test when it fails. The lines below dereference the controller,
        // and typeid on a null pointer would throw.
        ASSERT_NE(controller, nullptr) << c.window;
        EXPECT_TRUE(c.isExpectedClass(controller.get())) << c.window;
        // Compares addresses: the controller must refer to this very root, not to an equal one.
        EXPECT_EQ(controller->getRootNode(), root.get()) << c.window;
        EXPECT_EQ(controller->continueAction, "") << c.window;
        EXPECT_EQ(controller->cancelAction, "closeCurrentWindow();") << c.window;
        // Checked with ASSERT because the next line calls through the pointer. The tooltips must
        // hang on the same root as the controller.
        ASSERT_NE(controller->tooltips, nullptr) << c.window;
        EXPECT_EQ(controller->tooltips->getRoot(), root.get()) << c.window;
    }
    // A factory without the new-game windows' collaborators makes them standard.
    const WindowControllerFactory bare(sample.mod);
    // The rig's factory is expected to give the first three of these windows, and the briefing,
    // classes of their own. The names and the call are the same here, so the difference comes from
    // the factory, and a missing collaborator leads to a usable window, not to null.
    for (const char* window :
        { "choose-scenario", "scenario-menu-skirmishes", "choose-difficulty-level", "scenario-briefing" }) {
        engine::RefPtr<engine::ui::Layout> root = rootWithCustom(ui, "{}");
        std::unique_ptr<menuui::WindowController> controller
            = bare.createController(window, root.get(), false, false);
        // The plain pointer gives typeid a simple operand; for a polymorphic type typeid evaluates
        // its operand at run time to find the dynamic type.
        menuui::WindowController* made = controller.get();
        ASSERT_NE(made, nullptr) << window;
        EXPECT_EQ(typeid(*made), typeid(menuui::StandardWindowController)) << window;
    }
}
