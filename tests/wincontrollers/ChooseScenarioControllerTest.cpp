// The scenario menus: a button's "chooseStandaloneScenario" briefs the scenario at Standard,
// outside any campaign, so the state file's own computer sides are played by the computer;
// a path that could leave "data/" is refused.
#include "wincontrollers/ChooseScenarioController.h"

#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>

TEST(ChooseScenarioController, AMenuButtonBriefsItsScenarioAtStandardForTheStatesOwnComputerSides)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("scenario-menu-skirmishes");
    ASSERT_NE(w.controller<wincontrollers::ChooseScenarioController>("scenario-menu-skirmishes"), nullptr);
    // Hill 112's state file gives side 0 to the computer: the player briefs and plays side 1.
    ASSERT_TRUE(w.run(R"(chooseStandaloneScenario("scenarios/hill-112/state.json");)"));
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
    EXPECT_EQ(start.path, "data/scenarios/hill-112/state.json");
    EXPECT_EQ(start.campaignUid, "");
    EXPECT_EQ(start.setup.aiSides, (std::set<uint32_t> { 0 }));
    EXPECT_EQ(start.setup.difficulties, (std::map<uint32_t, uint32_t> { { 0, 1 } }));
    EXPECT_TRUE(w.h.windows.getOpenWindows().empty());
}

TEST(ChooseScenarioController, APathThatCouldLeaveTheDataFolderIsRefused)
{
    newgametest::NewGameWindows w;
    w.h.windows.showWindow("scenario-menu-skirmishes");
    for (const char* path :
        { "../data/scenarios/crossroads/state.json", "/etc/state.json", "scenarios/../../state.json", "" }) {
        testsupport::LogCapture log;
        ASSERT_TRUE(w.run(std::string("chooseStandaloneScenario(\"") + path + "\");")) << path;
        EXPECT_TRUE(log.contains("refused scenario path")) << path;
        EXPECT_EQ(w.h.windows.getOpenWindows(), std::vector<std::string> { "scenario-menu-skirmishes" })
            << path;
    }
}
