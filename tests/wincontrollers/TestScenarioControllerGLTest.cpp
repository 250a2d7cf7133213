// The developers' test-scenario window as it looks with a state chosen: the folder list
// on the left, the chosen state's details and the Play button on the right.
#include "wincontrollers/NewGameWindowsGLSupport.h"
#include "wincontrollers/TestScenarioController.h"

namespace
{

class TestScenarioControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(TestScenarioControllerWindow, TheTestFolderWithTwoStatesChosen)
{
    ASSERT_TRUE(startGame());
    windows().showWindow("test-scenario");
    auto* controller = windows().getWindowController<wincontrollers::TestScenarioController>("test-scenario");
    ASSERT_NE(controller, nullptr);
    controller->tapFile("two-states/state.json");
    ASSERT_FALSE(controller->getDetailLines().empty());
    parkPointer();
    checkPicture("test-scenario");
}
