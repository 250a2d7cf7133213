// New game through real clicks, as a player starts one: "New game" on the start menu,
// Outpost already chosen in "choose-scenario", Play, Hard, then Space on the briefing
// starts Outpost with the computer on side 1 at Hard. The windows on the way are
// compared with their checked-in pictures.
#include "components/SideComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"
#include "wincontrollers/ScenarioBriefingController.h"

namespace
{

using ChooseScenarioWindowNames = std::vector<std::string>;

class SingleWindowChooseScenarioControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(SingleWindowChooseScenarioControllerWindow, NewGameOutpostPlayHardSpaceStartsOutpost)
{
    ASSERT_TRUE(startGame());
    ASSERT_EQ(windows().getOpenWindows(), ChooseScenarioWindowNames { "start-menu" });

    click("start-menu", "btnNewGame");
    ASSERT_EQ(windows().getOpenWindows(), (ChooseScenarioWindowNames { "start-menu", "choose-scenario" }));
    EXPECT_EQ(node<engine::ui::Text>("choose-scenario", "textTitle")->getString(), "Border");
    EXPECT_EQ(node<engine::ui::Text>("choose-scenario", "textScenarioTitle")->getString(), "Outpost");
    EXPECT_FALSE(node<engine::ui::Text>("choose-scenario", "textScenarioDesc")->getString().empty());
    EXPECT_EQ(node<engine::ui::Text>("choose-scenario", "textFactionFriendly")->getString(), "Blue Army");
    EXPECT_EQ(node<engine::ui::Text>("choose-scenario", "textFactionEnemy")->getString(), "Red Army");
    parkPointer();
    checkPicture("choose-scenario");

    click("choose-scenario", "btnPlay");
    ASSERT_EQ(windows().getOpenWindows(),
        (ChooseScenarioWindowNames { "start-menu", "choose-scenario", "choose-difficulty-level" }));
    click("choose-difficulty-level", "btnHard");
    ASSERT_TRUE(windows().isWindowOpen("scenario-briefing"));
    EXPECT_EQ(node<engine::ui::Text>("scenario-briefing", "titleLabel")->getString(), "Outpost");
    EXPECT_EQ(node<engine::ui::Text>("scenario-briefing", "descriptionLabel")
                  ->getString()
                  .rfind("Hold the border", 0),
        0u);
    EXPECT_TRUE(node<engine::Sprite>("scenario-briefing", "spriteMapPreview")->isVisible());
    parkPointer();
    checkPicture("scenario-briefing");

    pressKey(SDLK_SPACE);
    for (int i = 0; i < 600 && !sim().session.isGameLoaded(); ++i)
        frames(1);
    ASSERT_TRUE(sim().session.isGameLoaded());
    EXPECT_EQ(sim().session.getScenarioPath(), "data/scenarios/border/001/state.json");
    EXPECT_EQ(sim().session.getCampaignUid(), "");
    EXPECT_FALSE(sim().playerManager.isAIPlayer(0));
    EXPECT_TRUE(sim().playerManager.isAIPlayer(1));
    auto* red = sim().entityManager.get<components::SideComponent>(1);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->aiDifficulty, components::AIDifficulty::Hard);

    // Over a running game the start is refused and the start menu comes back.
    windows().showWindow("scenario-briefing");
    auto* briefing
        = windows().getWindowController<wincontrollers::ScenarioBriefingController>("scenario-briefing");
    ASSERT_NE(briefing, nullptr);
    briefing->showScenario("scenarios/border/002/state.json", nullptr, 1, false);
    ASSERT_TRUE(sim().commandManager.run("playScenario();"));
    frames(2);
    EXPECT_TRUE(windows().isWindowOpen("start-menu"));
    EXPECT_EQ(sim().session.getScenarioPath(), "data/scenarios/border/001/state.json");
}
