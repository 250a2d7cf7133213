// The scenario menus: a button's "chooseStandaloneScenario" briefs the scenario at Standard,
// outside any campaign, so the state file's own computer sides are played by the computer;
// a path that could leave "data/" is refused. The skirmish menu lists its pack from mod.json.
#include "wincontrollers/ChooseScenarioController.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "staticmodel/ScenarioPack.h"
#include "support/LogCapture.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>

// Runs the skirmish menu's commands and checks which scenario the briefing window receives, or
// that none opens. A choice is made by path or by row number counted from one; both lead to the
// briefing, and playing from there reaches a recording starter. The rows are built from the pack
// in mod.json when the menu is shown, so tests that need another pack create a patched data root
// before the windows. Refusals are read from the captured log and from the list of open windows.
TEST(ChooseScenarioController, AMenuButtonBriefsItsScenarioAtStandardForTheStatesOwnComputerSides)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("scenario-menu-skirmishes");
    ASSERT_NE(w.controller<wincontrollers::ChooseScenarioController>("scenario-menu-skirmishes"), nullptr);
    // Hill 112's state file gives side 0 to the computer: the player briefs and plays side 1.
    ASSERT_TRUE(w.run("chooseStandaloneScenarioAt(2);"));
    // The number 2 picks the second row, since rows count from one. The menu stays open beneath
    // the briefing.
    EXPECT_EQ(w.h.windows.getOpenWindows(),
        (std::vector<std::string> { "scenario-menu-skirmishes", "scenario-briefing" }));
    auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->getScenarioPath(), "scenarios/hill-112/state.json");
    EXPECT_EQ(briefing->getCampaign(), nullptr);
    EXPECT_EQ(briefing->getDifficulty(), 1u);
    EXPECT_FALSE(briefing->isLossSmoothingDisabled());
    EXPECT_EQ(briefing->getBriefingSide(), 1u);
    auto* text = w.node<engine::ui::Text>("scenario-briefing", "descriptionLabel");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hold the hill against the armoured attack.");

    ASSERT_TRUE(w.run("playScenario();"));
    ASSERT_EQ(w.starter.starts.size(), 1u);
    const newgametest::RecordingStarter::Start& start = w.starter.starts[0];
    // The briefing keeps the path without "data/", and the starter receives it with that prefix.
    EXPECT_EQ(start.path, "data/scenarios/hill-112/state.json");
    EXPECT_EQ(start.campaignUid, "");
    // Side 0 is the computer's according to the state file, so it alone appears here, with the
    // briefing's difficulty 1 as its entry below.
    EXPECT_EQ(start.setup.aiSides, (std::set<uint32_t> { 0 }));
    EXPECT_EQ(start.setup.difficulties, (std::map<uint32_t, uint32_t> { { 0, 1 } }));
    EXPECT_TRUE(w.h.windows.getOpenWindows().empty());
}

TEST(ChooseScenarioController, APathThatCouldLeaveTheDataFolderIsRefused)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("scenario-menu-skirmishes");
    // A path that begins with "..", an absolute one, one with ".." further inside and an empty
    // one. The third starts harmlessly, so checking the beginning of a path would not be enough.
    for (const char* path :
        { "../data/scenarios/crossroads/state.json", "/etc/state.json", "scenarios/../../state.json", "" }) {
        // A new capture for each path, so the message for an earlier one cannot pass for this one.
        // The script itself runs without an error; the refusal shows in the log and in the menu
        // staying alone.
        testsupport::LogCapture log;
        ASSERT_TRUE(w.run(std::string("chooseStandaloneScenario(\"") + path + "\");")) << path;
        EXPECT_TRUE(log.contains("refused scenario path")) << path;
        EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "scenario-menu-skirmishes" })
            << path;
    }
}

namespace
{

// A missing row or title comes back as a marker text instead of null. Tests can thus assert that a
// row does not exist, such as "<no row 3>", and a failure prints what was missing.
std::string rowTitle(newgametest::NewGameWindows& w, int number)
{
    auto* button = w.node<engine::ui::Button>("scenario-menu-skirmishes", "btnScenario" + std::to_string(number));
    if (!button)
        return "<no row " + std::to_string(number) + ">";
    // The cast gives null both when no such node is found and when it is not a Text, so one check
    // covers the two.
    auto* text = dynamic_cast<engine::ui::Text*>(t2d::utils::findNodeByName(button, "txtScenario"));
    return text ? text->getString() : "<no title>";
}

} // namespace

TEST(ChooseScenarioController, TheSkirmishMenuListsItsPackFromTheModSoAnAddedScenarioIsOffered)
{
    // The sample's pack, then the same pack with a third scenario added in mod.json alone.
    {
        // The block ends the first set of windows before the second is built on the patched data.
        newgametest::NewGameWindows w;
        w.h.windows.showWindow("scenario-menu-skirmishes");
        auto* menu = w.controller<wincontrollers::ChooseScenarioController>("scenario-menu-skirmishes");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->getPack(), nullptr);
        EXPECT_EQ(menu->getPack()->getUid(), "skirmishes");
        EXPECT_EQ(rowTitle(w, 1), "Crossroads");
        EXPECT_EQ(rowTitle(w, 2), "Hill 112");
        EXPECT_EQ(rowTitle(w, 3), "<no row 3>");
    }
    // Declared before the windows that read from its root, so it is destroyed after them.
    sessiontest::PatchedSampleRoot patched("windows/scenario-packs/skirmishes-three.json");
    newgametest::NewGameWindows w(patched.root());
    w.h.windows.showWindow("scenario-menu-skirmishes");
    EXPECT_EQ(rowTitle(w, 1), "Crossroads");
    EXPECT_EQ(rowTitle(w, 3), "Ford");
    EXPECT_EQ(rowTitle(w, 4), "<no row 4>");
    // Past the pack's end nothing opens; the added row's click briefs its scenario.
    ASSERT_TRUE(w.run("chooseStandaloneScenarioAt(4); chooseStandaloneScenarioAt(0);"));
    // With three rows, 4 is the first number past the end, and 0 lies below the first row; neither
    // opens a briefing.
    EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "scenario-menu-skirmishes" });
    auto* row = w.node<engine::ui::Button>("scenario-menu-skirmishes", "btnScenario3");
    ASSERT_NE(row, nullptr);
    w.h.rig.frame();
    // A click on the row itself rather than a command, so the new button must carry its own number
    // and reach the third scenario.
    w.h.rig.click(testsupport::WindowRig::centreOf(*row));
    auto* briefing = w.controller<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->getScenarioPath(), "scenarios/border/002/state.json");
}

TEST(ChooseScenarioController, AMenuWhosePackTheModLacksSaysSoAndKeepsItsLayout)
{
    sessiontest::PatchedSampleRoot patched("windows/scenario-packs/no-skirmishes.json");
    newgametest::NewGameWindows w(patched.root());
    // Capturing starts before the window is shown, because the missing pack is reported while the
    // menu is being set up.
    testsupport::LogCapture log;
    w.h.windows.showWindow("scenario-menu-skirmishes");
    auto* menu = w.controller<wincontrollers::ChooseScenarioController>("scenario-menu-skirmishes");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPack(), nullptr);
    EXPECT_TRUE(log.contains("mod.json has none with uid 'skirmishes'"));
    // The unnumbered button of the layout is still there, as no rows were built from a pack.
    EXPECT_NE(w.node<engine::ui::Button>("scenario-menu-skirmishes", "btnScenario"), nullptr);
}
