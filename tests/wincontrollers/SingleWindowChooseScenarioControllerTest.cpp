// "choose-scenario": the pack shown first, the choice of a scenario by its folder or its place
// in the pack, the buttons labelled from the pack's list, playing the choice, paging past "so"
// packs, and paths from scripts that could leave the pack's folder.
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/LogCapture.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{

std::string chooseScenarioText(newgametest::NewGameWindows& w, const std::string& name)
{
    auto* text = w.node<engine::ui::Text>("choose-scenario", name);
    return text ? text->getString() : "<missing " + name + ">";
}

bool chooseScenarioButtonLit(newgametest::NewGameWindows& w, int n)
{
    auto* button = w.node<engine::ui::Button>("choose-scenario", fmt::format("btnScenario{}", n));
    return button && button->isHighlighted();
}

// The sample's data with the three packs of the fixture; the first pack's folder holds
// 001, 002, 003 (listed) and 005 (not listed).
struct ThreeScenarioPacks {
    ThreeScenarioPacks()
    {
        for (int n : { 1, 2, 3, 5 })
            testsupport::writeFile(std::filesystem::path(patched.root()) / "data" / "testpack"
                    / fmt::format("00{}", n) / "state.json",
                fmt::format(
                    R"({{"title": "Scenario {}", "desc": [{{"for": 0, "text": "Text {}"}}], "aiSides": [1],
                    "entities": [0, {{"Side": {{"code": "blue"}}}}, 1, {{"Side": {{"code": "red"}}}}]}})",
                    n, n));
    }
    sessiontest::PatchedSampleRoot patched { "windows/scenario-packs/three-packs.json" };
};

} // namespace

TEST(SingleWindowChooseScenarioController, OpensOnTheFirstPackWithItsFirstScenarioChosenAndPlaysIt)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("choose-scenario");
    auto* controller = w.controller<wincontrollers::SingleWindowChooseScenarioController>("choose-scenario");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Border");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Outpost");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioDesc").rfind("Hold the border outpost.", 0), 0u)
        << chooseScenarioText(w, "textScenarioDesc");
    EXPECT_EQ(chooseScenarioText(w, "textFactionFriendly"), "Blue Army");
    EXPECT_EQ(chooseScenarioText(w, "textFactionEnemy"), "Red Army");
    EXPECT_TRUE(chooseScenarioButtonLit(w, 1));
    EXPECT_EQ(chooseScenarioText(w, "textBtn1"), "Outpost");
    EXPECT_EQ(chooseScenarioText(w, "textBtn2"), "Ford");
    EXPECT_EQ(chooseScenarioText(w, "textBtn3"), "COMING SOON...");

    ASSERT_TRUE(w.run("playSelectedScenario();"));
    EXPECT_EQ(w.h.windows.getOpenWindows(),
        (std::vector<std::string> { "choose-scenario", "choose-difficulty-level" }));
    auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->getScenarioPath(), "scenarios/border/001/state.json");
    EXPECT_EQ(difficulty->getCampaign(), nullptr);
}

TEST(SingleWindowChooseScenarioController, TheSamplesArrowsPageBetweenItsBorderAndSkirmishPacks)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("choose-scenario");
    ASSERT_NE(w.controller<wincontrollers::SingleWindowChooseScenarioController>("choose-scenario"), nullptr);
    // ">" on the button, as the player clicks it.
    auto* next = w.node<engine::ui::Button>("choose-scenario", "btnNextPack");
    auto* previous = w.node<engine::ui::Button>("choose-scenario", "btnPreviousPack");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(previous, nullptr);
    w.h.rig.frame();
    w.h.rig.click(testsupport::WindowRig::centreOf(*next));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Skirmishes");
    EXPECT_EQ(chooseScenarioText(w, "textBtn1"), "Crossroads");
    EXPECT_EQ(chooseScenarioText(w, "textBtn2"), "Hill 112");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Crossroads");
    // The last pack: ">" changes nothing; "<" comes back.
    w.h.rig.click(testsupport::WindowRig::centreOf(*next));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Skirmishes");
    w.h.rig.click(testsupport::WindowRig::centreOf(*previous));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Border");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Outpost");
}

TEST(SingleWindowChooseScenarioController, SelectingAFolderHighlightsItsButtonAndLabelsTheOthers)
{
    ThreeScenarioPacks packs;
    newgametest::NewGameWindows w(packs.patched.root());
    w.h.windows.showWindow("choose-scenario");
    auto* controller = w.controller<wincontrollers::SingleWindowChooseScenarioController>("choose-scenario");
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Pack A");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 1");

    ASSERT_TRUE(w.run(R"(selectScenario("003/state.json");)"));
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 3");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioDesc"), "Text 3");
    struct Case {
        int n;
        bool lit;
        const char* label;
    };
    for (const Case& c :
        { Case { 1, false, "Scenario 1" }, Case { 2, false, "Scenario 2" }, Case { 3, true, "Scenario 3" },
            // The pack lists three: nothing to play on the other buttons yet, and they look it.
            Case { 4, false, "COMING SOON..." },
            // 005 lies in the folder, but the pack does not list it.
            Case { 5, false, "COMING SOON..." }, Case { 6, false, "COMING SOON..." } }) {
        EXPECT_EQ(chooseScenarioButtonLit(w, c.n), c.lit) << c.n;
        EXPECT_EQ(chooseScenarioText(w, fmt::format("textBtn{}", c.n)), c.label) << c.n;
        auto* button = w.node<engine::ui::Button>("choose-scenario", fmt::format("btnScenario{}", c.n));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isEnabled(), c.n <= 3) << c.n;
        EXPECT_EQ(button->getOpacity() == 255, c.n <= 3) << c.n;
    }
    // The buttons' own scripts choose by place in the pack's list.
    ASSERT_TRUE(w.run("selectScenarioAt(2);"));
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 2");
    EXPECT_TRUE(chooseScenarioButtonLit(w, 2));
    EXPECT_FALSE(chooseScenarioButtonLit(w, 3));
    ASSERT_TRUE(w.run("selectScenarioAt(4); selectScenarioAt(0);"));
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 2");
    ASSERT_TRUE(w.run(R"(selectScenario("003/state.json");)"));

    // A missing file keeps the choice; a path that climbs out of the pack is refused.
    ASSERT_TRUE(w.run(R"(selectScenario("004/state.json");)"));
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 3");
    {
        testsupport::LogCapture log;
        ASSERT_TRUE(w.run(R"(selectScenario("../scenarios/border/001/state.json");)"));
        EXPECT_TRUE(log.contains("refused scenario path '../scenarios/border/001/state.json'"));
    }
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 3");
    EXPECT_TRUE(chooseScenarioButtonLit(w, 3));

    // A file the pack does not list is shown, but cannot be played.
    ASSERT_TRUE(w.run(R"(selectScenario("005/state.json");)"));
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 5");
    EXPECT_EQ(controller->getSelectedEntry(), nullptr);
    ASSERT_TRUE(w.run("playSelectedScenario();"));
    EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "choose-scenario" });
}

TEST(SingleWindowChooseScenarioController, PagingStepsOverSoPacksAndStopsAtTheEnds)
{
    ThreeScenarioPacks packs;
    newgametest::NewGameWindows w(packs.patched.root());
    w.h.windows.showWindow("choose-scenario");
    auto* controller = w.controller<wincontrollers::SingleWindowChooseScenarioController>("choose-scenario");
    ASSERT_NE(controller, nullptr);
    const staticmodel::ScenarioPackList& list = w.h.sim.mod.getScenarioPackList();
    ASSERT_EQ(list.getCount(), 3u);

    ASSERT_TRUE(w.run("previousScenarioPack();"));
    EXPECT_EQ(controller->getCurrentPack(), list.getPack(0));
    ASSERT_TRUE(w.run("nextScenarioPack();"));
    EXPECT_EQ(controller->getCurrentPack(), list.getPack(2));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Pack C");
    // Pack C has no numbered folders: its buttons show its list, the first of which is chosen
    // and plays.
    EXPECT_EQ(chooseScenarioText(w, "textBtn1"), "Crossroads");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Crossroads");
    ASSERT_NE(controller->getSelectedEntry(), nullptr);
    ASSERT_TRUE(w.run("playSelectedScenario();"));
    EXPECT_EQ(w.h.windows.getOpenWindows(),
        (std::vector<std::string> { "choose-scenario", "choose-difficulty-level" }));
    auto* difficulty = w.controller<wincontrollers::ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(difficulty, nullptr);
    EXPECT_EQ(difficulty->getScenarioPath(), "scenarios/crossroads/state.json");
    w.h.windows.closeWindow("choose-difficulty-level");
    ASSERT_TRUE(w.run("nextScenarioPack();"));
    EXPECT_EQ(controller->getCurrentPack(), list.getPack(2));
    ASSERT_TRUE(w.run("previousScenarioPack();"));
    EXPECT_EQ(controller->getCurrentPack(), list.getPack(0));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Pack A");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Scenario 1");
    ASSERT_NE(controller->getSelectedEntry(), nullptr);

    // The score screen shows a pack it names, "so" or not; none changes nothing.
    controller->selectPack(list.getPack(1));
    EXPECT_EQ(chooseScenarioText(w, "textTitle"), "Pack B");
    EXPECT_EQ(chooseScenarioText(w, "textScenarioTitle"), "Outpost");
    controller->selectPack(nullptr);
    EXPECT_EQ(controller->getCurrentPack(), list.getPack(1));
}
