// The force builder's map choice as the player sees it: the attack-and-defence map with
// the preview from the pack's fallback sheet.
#include "wincontrollers/ChooseMapController.h"
#include "wincontrollers/NewGameWindowsGLSupport.h"

namespace
{

class ChooseMapControllerWindow : public newgamegl::NewGameWindowTest
{
};

} // namespace

TEST_F(ChooseMapControllerWindow, TheRiversideMapWithItsFallbackPreview)
{
    ASSERT_TRUE(startGame());
    windows().showWindow("choose-map");
    auto* controller = windows().getWindowController<wincontrollers::ChooseMapController>("choose-map");
    ASSERT_NE(controller, nullptr);
    controller->setup({ { "my army", "", 100 } }, "attack-defence", true);
    ASSERT_EQ(controller->getMaps(), (std::vector<std::string> { "basic/riverside" }));
    parkPointer();
    checkPicture("choose-map");
}
