// The force builder's scenario types as the player sees them: the sample's two types,
// the first selected with its description.
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"

namespace
{

class ChooseArmyBuilderScenarioControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(ChooseArmyBuilderScenarioControllerWindow, TheSampleTypesWithTheFirstSelected)
{
    ASSERT_TRUE(startGame());
    windows().showWindow("choose-army-builder-scenario");
    auto* controller = windows().getWindowController<wincontrollers::ChooseArmyBuilderScenarioController>(
        "choose-army-builder-scenario");
    ASSERT_NE(controller, nullptr);
    controller->setSingleArmy("my army");
    parkPointer();
    checkPicture("choose-army-builder-scenario");
}
