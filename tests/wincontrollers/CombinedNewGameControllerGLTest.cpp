// The combined new-game window as a player uses it, on the fixture mod in an offscreen
// window: "New game" on the start menu, Ford's row, Hard, the second side, then Play
// starts Ford with the computer on the first side at Hard. The window with Ford chosen
// is compared with its checked-in picture; a start refused over a running game brings
// the start menu back.
#include "components/SideComponent.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "support/GameWindowTest.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/CombinedNewGameController.h"
#include "wincontrollers/CombinedNewGameTestSupport.h"

namespace
{

using CombinedNewGameOpenWindows = std::vector<std::string>;

class CombinedNewGameControllerWindow : public testsupport::GameWindowTest
{
protected:
    // The game goes before its folder.
    ~CombinedNewGameControllerWindow() override { delegate.reset(); }

    app::GameObjects* startFixtureGame()
    {
        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800" }), root.root());
        if (!delegate->applicationDidFinishLaunching(application))
            return nullptr;
        application.getDirector().startAnimation();
        if (!application.runFrame() || !application.runFrame())
            return nullptr;
        return delegate->getGame();
    }
    menuui::WindowManager& windows() { return *delegate->getGame()->windowManager; }
    app::SimulationObjects& sim() { return *delegate->getGame()->simulation; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }
    template <typename T = engine::Node> T* node(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<menuui::WindowController>(window);
        return controller ? dynamic_cast<T*>(t2d::utils::findNodeByName(controller->getRootNode(), name))
                          : nullptr;
    }
    // A click on the node's centre; two frames, so a check box's script has run.
    void click(engine::Node* target)
    {
        ASSERT_NE(target, nullptr);
        pushClick(centreOf(*target));
        frames(2);
    }
    bool ticked(const std::string& name)
    {
        auto* box = node<engine::ui::CheckBox>("new-game", name);
        return box && box->isSelected();
    }

    combinednewgame::CombinedNewGameRoot root;
};

} // namespace

TEST_F(CombinedNewGameControllerWindow, NewGameFordHardSecondSideAndPlayStartsFord)
{
    ASSERT_NE(startFixtureGame(), nullptr);
    ASSERT_EQ(windows().getOpenWindows(), CombinedNewGameOpenWindows { "start-menu" });

    click(node("start-menu", "btnNewGame"));
    ASSERT_EQ(windows().getOpenWindows(), (CombinedNewGameOpenWindows { "start-menu", "new-game" }));
    auto* window = windows().getWindowController<wincontrollers::CombinedNewGameController>("new-game");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getRows().size(), 4u);
    EXPECT_EQ(node<engine::ui::Text>("new-game", "missionTitle")->getString(), "Outpost");
    EXPECT_TRUE(ticked("check-standard-ai"));

    click(window->getRows()[1]);
    EXPECT_EQ(node<engine::ui::Text>("new-game", "missionTitle")->getString(), "Ford");
    EXPECT_EQ(
        node<engine::ui::Text>("new-game", "missionDescription")->getString().rfind("The river", 0), 0u);
    EXPECT_EQ(node<engine::ui::Text>("new-game", "label-side-0")->getString(), "Blue Army");
    EXPECT_EQ(node<engine::ui::Text>("new-game", "label-side-1")->getString(), "Red Army");
    click(node("new-game", "check-hard-ai"));
    EXPECT_FALSE(ticked("check-casual-ai"));
    EXPECT_FALSE(ticked("check-standard-ai"));
    EXPECT_TRUE(ticked("check-hard-ai"));
    click(node("new-game", "check-side-1"));
    EXPECT_FALSE(ticked("check-side-0"));
    EXPECT_TRUE(ticked("check-side-1"));
    pushMove(engine::Vec2(2, 2));
    frames(2);
    expectPicture("new-game.png");

    click(node("new-game", "btnPlay"));
    for (int i = 0; i < 600 && !sim().session.isGameLoaded(); ++i)
        frames(1);
    ASSERT_TRUE(sim().session.isGameLoaded());
    EXPECT_EQ(sim().session.getScenarioPath(), "data/scenarios/border/002/state.json");
    EXPECT_EQ(sim().session.getCampaignUid(), "");
    EXPECT_TRUE(sim().playerManager.isAIPlayer(0));
    EXPECT_FALSE(sim().playerManager.isAIPlayer(1));
    auto* blue = sim().entityManager.get<components::SideComponent>(0);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->aiDifficulty, components::AIDifficulty::Hard);

    // Over a running game the start is refused and the start menu comes back.
    windows().showWindow("new-game");
    ASSERT_TRUE(sim().commandManager.run("selectScenario(0); play();"));
    frames(2);
    EXPECT_TRUE(windows().isWindowOpen("start-menu"));
    EXPECT_FALSE(windows().isWindowOpen("new-game"));
    EXPECT_EQ(sim().session.getScenarioPath(), "data/scenarios/border/002/state.json");
}
