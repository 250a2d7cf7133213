// The skirmish menu reached from "choose-scenario" by a click, as the player sees it, and
// its button briefing the scenario it names.
#include "engine/ui/Text.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"

namespace
{

class ChooseScenarioControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(ChooseScenarioControllerWindow, TheSkirmishMenuOpensFromTheScenarioWindowAndBriefsItsChoice)
{
    ASSERT_TRUE(startGame());
    click("start-menu", "btnNewGame");
    click("choose-scenario", "btnSkirmishes");
    ASSERT_TRUE(windows().isWindowOpen("scenario-menu-skirmishes"));
    parkPointer();
    checkPicture("scenario-menu-skirmishes");
    click("scenario-menu-skirmishes", "btnScenario1");
    ASSERT_TRUE(windows().isWindowOpen("scenario-briefing"));
    EXPECT_EQ(node<engine::ui::Text>("scenario-briefing", "titleLabel")->getString(), "Crossroads");
}
