/*
 * Runs script commands that show, hide or retitle window controls and checks both the windows and
 * what is recorded for the saved game. A command acts on the control if its window is open and,
 * when a game is loaded, also records the value in the script component under the window's and
 * control's names. Loading a saved game marks the recorded state dirty; the next update writes it
 * to the open windows once and clears the mark. A window must therefore be open before that update
 * to receive its values, an order the tests rely on.
 */
#include "drawing/ScriptUISystem.h"

#include "components/ScriptComponent.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/ScriptState.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>

using components::ScriptUIProperty;

namespace
{

const std::string kCrossroadsScriptUISystem = "data/scenarios/crossroads/state.json";

class ScriptUISystemTest : public testing::Test
{
protected:
    // The update spends the scenario's own pending state before the objectives window opens, so
    // each test starts with nothing left to apply. A failed assertion here leaves only this
    // helper, not the test that called it.
    void loadCrossroads()
    {
        ASSERT_TRUE(sample.headless.loadFile(
            testsupport::binaryDir().string() + "/" + kCrossroadsScriptUISystem, kCrossroadsScriptUISystem, true));
        system.scenarioLoaded(*sample.graph.getWorld());
        system.update(false, 0.f);
        windows.showWindow("objectives");
    }

    // Writes the game and reads it back as a saved game, as a save and a load do.
    void saveAndLoad()
    {
        // Windows stay open across the load. Only stateOnlyLoaded is called afterwards, not
        // scenarioLoaded, and applying the state is left to the caller's next update.
        const std::string saved = sample.headless.writeText();
        ASSERT_TRUE(sample.headless.loadText(saved, "saved.json", kCrossroadsScriptUISystem,
            testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
        system.stateOnlyLoaded();
    }

    // A control of an open window, or none.
    engine::Node* control(const std::string& window, const std::string& name)
    {
        auto* controller = windows.getWindowController<menuui::WindowController>(window);
        return controller ? t2d::utils::findNodeByName(controller->getRootNode(), name) : nullptr;
    }
    std::string textOf(const std::string& window, const std::string& name)
    {
        // A missing window, a missing control and a control that isn't a text all give "(none)",
        // which keeps them apart from a text that is empty.
        auto* text = dynamic_cast<engine::ui::Text*>(control(window, name));
        return text ? text->getString() : "(none)";
    }

    // Gives the record itself, so a test can also write to it. Looking up a name that isn't there
    // adds an empty entry, and a game must be loaded, since the script component is used without a
    // check.
    components::ScriptComponent::Properties& recorded(const std::string& window, const std::string& control)
    {
        return scripting::findScriptComponent(sample.entities)->controls[window][control];
    }

    // Declared in order of need: the rig is built on the sample, and the system takes the sample's
    // entities and commands and the rig's windows.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::WindowRig rig { sample.graph, sample.config };
    menuui::WindowManager& windows = rig.windows;
    drawing::ScriptUISystem system { sample.entities, windows, sample.commands };
};

TEST_F(ScriptUISystemTest, ShownThenHiddenStaysHiddenAfterSaveAndLoad)
{
    loadCrossroads();
    ASSERT_TRUE(
        sample.commands.run("showControl(\"objectives\", \"c\"); hideControl(\"objectives\", \"c\");"));
    // One value is held per property, so hiding replaces the "1" of showing and only "0" reaches
    // the saved game.
    EXPECT_EQ(recorded("objectives", "c")[ScriptUIProperty::Visible], "0");
    saveAndLoad();
    EXPECT_TRUE(system.isUiStateDirty());
    ASSERT_NE(control("objectives", "c"), nullptr);
    // Set against the record on purpose, so that only the update can account for the control being
    // hidden again.
    control("objectives", "c")->setVisible(true);
    system.update(false, 0.f);
    EXPECT_FALSE(control("objectives", "c")->isVisible());
    // Applied once: the next step leaves the windows alone.
    control("objectives", "c")->setVisible(true);
    system.update(false, 0.f);
    EXPECT_TRUE(control("objectives", "c")->isVisible());
}

// A game starts with only the map overlay open; the objectives window opens when
// the player asks for it. A shipped scenario whose start state recorded a shown
// control would have its visibility refused, with a warning, in every game.
TEST_F(ScriptUISystemTest, TheShippedScenariosStartWithoutChangingAClosedWindow)
{
    for (const char* state : { "data/scenarios/crossroads/state.json", "data/scenarios/hill-112/state.json",
             "data/campaigns/breakout/day1/state.json", "data/campaigns/breakout/day2/state.json",
             "data/campaigns/training/basics/state.json" }) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(sample.headless.loadFile(testsupport::binaryDir().string() + "/" + state, state, true));
        windows.showWindowClosingOthers("map-overlay");
        // Capturing starts before the scenario is announced, so a warning from either of the two
        // calls below is caught.
        testsupport::LogCapture log;
        system.scenarioLoaded(*sample.graph.getWorld());
        system.update(false, 0.f);
        EXPECT_FALSE(log.contains("No such window"));
        EXPECT_FALSE(system.isUiStateDirty());
    }
}

TEST_F(ScriptUISystemTest, TheLastTextStays)
{
    loadCrossroads();
    ASSERT_TRUE(sample.commands.run("setControlText(\"objectives\", \"c\", \"first\"); "
                                    "setControlText(\"objectives\", \"c\", \"second\");"));
    EXPECT_EQ(recorded("objectives", "c")[ScriptUIProperty::Text], "second");
    EXPECT_EQ(textOf("objectives", "c"), "second");
}

TEST_F(ScriptUISystemTest, UnreadableVisibilityHidesTheControl)
{
    struct Case {
        const char* value;
        bool warns;
        bool visible;
    };
    // Only "1" shows a control. "yes" is no number and the twenty digits exceed even 64 bits, so
    // both warn and hide; "2" reads as a number and hides without a warning.
    for (const Case& c : { Case { "yes", true, false }, Case { "99999999999999999999", true, false },
             Case { "1", false, true }, Case { "2", false, false } }) {
        loadCrossroads();
        // Replaces all the control's recorded properties. The stateOnlyLoaded call after it stands
        // in for a load, marking the state as still to be applied.
        recorded("objectives", "c") = { { ScriptUIProperty::Visible, c.value } };
        system.stateOnlyLoaded();
        ASSERT_NE(control("objectives", "c"), nullptr);
        // Starts from the opposite of the expected visibility, so an update that did nothing would
        // fail in every case.
        control("objectives", "c")->setVisible(!c.visible);
        testsupport::LogCapture log;
        system.update(false, 0.f);
        EXPECT_EQ(control("objectives", "c")->isVisible(), c.visible) << c.value;
        EXPECT_EQ(log.contains("Can't parse UI state: "), c.warns) << c.value;
    }
}

TEST_F(ScriptUISystemTest, AClosedWindowGetsItsTextAtTheNextLoad)
{
    loadCrossroads();
    // The command succeeds although the briefing window is closed; the text goes into the record
    // alone.
    ASSERT_TRUE(sample.commands.run("setControlText(\"briefing\", \"title\", \"Dawn\");"));
    EXPECT_EQ(recorded("briefing", "title")[ScriptUIProperty::Text], "Dawn");
    EXPECT_FALSE(windows.isWindowOpen("briefing"));
    saveAndLoad();
    windows.showWindow("briefing");
    // The freshly opened window still shows the text of its layout; the recorded one arrives with
    // the update.
    EXPECT_EQ(textOf("briefing", "title"), "briefing");
    system.update(false, 0.f);
    EXPECT_EQ(textOf("briefing", "title"), "Dawn");
}

TEST_F(ScriptUISystemTest, WithoutAGameOnlyVisibilityChanges)
{
    windows.showWindow("start-menu");
    // Both commands succeed with no game loaded, but there is no script component to record in,
    // and the text stays as the layout has it.
    ASSERT_TRUE(sample.commands.run(
        "setControlText(\"start-menu\", \"t\", \"x\"); showControl(\"start-menu\", \"t\");"));
    EXPECT_EQ(textOf("start-menu", "t"), "t");
    EXPECT_TRUE(control("start-menu", "t")->isVisible());
    // A load that brings no script state clears the flag all the same.
    system.stateOnlyLoaded();
    // Hidden by hand after the load: had showControl been recorded anywhere, the update would
    // bring the control back.
    control("start-menu", "t")->setVisible(false);
    system.update(false, 0.f);
    EXPECT_FALSE(control("start-menu", "t")->isVisible());
    EXPECT_FALSE(system.isUiStateDirty());
}

} // namespace
