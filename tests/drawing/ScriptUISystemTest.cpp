#include "drawing/ScriptUISystem.h"

#include "components/ScriptComponent.h"
#include "menuui/WindowManager.h"
#include "scripting/ScriptState.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::ScriptUIProperty;

namespace
{

const std::string kCrossroadsScriptUISystem = "data/scenarios/crossroads/state.json";

class ScriptUISystemTest : public testing::Test
{
protected:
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
        const std::string saved = sample.headless.writeText();
        ASSERT_TRUE(sample.headless.loadText(saved, "saved.json", kCrossroadsScriptUISystem,
            testsupport::binaryDir().string() + "/data/scenarios/crossroads/", false));
        system.stateOnlyLoaded();
    }

    std::vector<std::string> callsOfUpdate()
    {
        const size_t before = windows.getCalls().size();
        system.update(false, 0.f);
        return { windows.getCalls().begin() + static_cast<std::ptrdiff_t>(before), windows.getCalls().end() };
    }

    components::ScriptComponent::Properties& recorded(const std::string& window, const std::string& control)
    {
        return scripting::findScriptComponent(sample.entities)->controls[window][control];
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    menuui::WindowManager windows;
    drawing::ScriptUISystem system { sample.entities, windows, sample.commands };
};

TEST_F(ScriptUISystemTest, ShownThenHiddenStaysHiddenAfterSaveAndLoad)
{
    loadCrossroads();
    ASSERT_TRUE(
        sample.commands.run("showControl(\"objectives\", \"c\"); hideControl(\"objectives\", \"c\");"));
    EXPECT_EQ(recorded("objectives", "c")[ScriptUIProperty::Visible], "0");
    saveAndLoad();
    EXPECT_TRUE(system.isUiStateDirty());
    EXPECT_EQ(callsOfUpdate(),
        (std::vector<std::string> { "setControlVisibility objectives c 0" }));
    // Applied once: the next step leaves the windows alone.
    EXPECT_TRUE(callsOfUpdate().empty());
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
    EXPECT_EQ(windows.getCalls().back(), "setControlText objectives c second");
}

TEST_F(ScriptUISystemTest, UnreadableVisibilityHidesTheControl)
{
    struct Case {
        const char* value;
        bool warns;
        const char* call;
    };
    for (const Case& c : { Case { "yes", true, "setControlVisibility objectives c 0" },
             Case { "99999999999999999999", true, "setControlVisibility objectives c 0" },
             Case { "1", false, "setControlVisibility objectives c 1" },
             Case { "2", false, "setControlVisibility objectives c 0" } }) {
        loadCrossroads();
        recorded("objectives", "c") = { { ScriptUIProperty::Visible, c.value } };
        system.stateOnlyLoaded();
        testsupport::LogCapture log;
        EXPECT_EQ(callsOfUpdate(), std::vector<std::string> { c.call }) << c.value;
        EXPECT_EQ(log.contains("Can't parse UI state: "), c.warns) << c.value;
    }
}

TEST_F(ScriptUISystemTest, AClosedWindowGetsItsTextAtTheNextLoad)
{
    loadCrossroads();
    ASSERT_TRUE(sample.commands.run("setControlText(\"briefing\", \"title\", \"Dawn\");"));
    EXPECT_EQ(recorded("briefing", "title")[ScriptUIProperty::Text], "Dawn");
    EXPECT_EQ(windows.getCalls().back(), "showWindow objectives");
    saveAndLoad();
    windows.showWindow("briefing");
    const std::vector<std::string> calls = callsOfUpdate();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "setControlText briefing title Dawn"), calls.end());
}

TEST_F(ScriptUISystemTest, WithoutAGameOnlyVisibilityChanges)
{
    windows.showWindow("start-menu");
    ASSERT_TRUE(sample.commands.run(
        "setControlText(\"start-menu\", \"t\", \"x\"); showControl(\"start-menu\", \"t\");"));
    EXPECT_EQ(windows.getCalls(),
        (std::vector<std::string> { "showWindow start-menu", "setControlVisibility start-menu t 1" }));
    // A load that brings no script state clears the flag all the same.
    system.stateOnlyLoaded();
    EXPECT_TRUE(callsOfUpdate().empty());
    EXPECT_FALSE(system.isUiStateDirty());
}

} // namespace
