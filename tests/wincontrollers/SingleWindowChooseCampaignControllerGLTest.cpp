// The single campaign window as the player sees it, on a mod of nine campaigns: the third
// chosen by a click, then the second page reached with the page button.
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "wincontrollers/CampaignChoiceGLSupport.h"
#include "wincontrollers/SingleWindowChooseCampaignController.h"

namespace
{

class SingleWindowChooseCampaignWindow : public campaignchoicegl::CampaignChoiceWindowTest
{
};

} // namespace

TEST_F(SingleWindowChooseCampaignWindow, AClickChoosesACampaignAndThePageButtonShowsTheRest)
{
    ASSERT_TRUE(startWithCampaigns("mods/campaign-map/nine.json"));
    windows().showWindow("choose-campaign");
    frames(2);
    auto* window = windows().getWindowController<wincontrollers::SingleWindowChooseCampaignController>(
        "choose-campaign");
    ASSERT_NE(window, nullptr);
    click("choose-campaign", "btnCampaign3");
    ASSERT_NE(window->getSelectedCampaign(), nullptr);
    EXPECT_EQ(window->getSelectedCampaign()->getUid(), "3");
    EXPECT_EQ(node<engine::ui::Text>("choose-campaign", "textCampaignTitle")->getString(), "Campaign 3");
    parkPointer();
    expectPicture("choose-campaign.png");

    click("choose-campaign", "btnListNext");
    EXPECT_EQ(window->getPage(), 1);
    EXPECT_EQ(window->getSelectedCampaign()->getUid(), "7");
    EXPECT_FALSE(node("choose-campaign", "btnCampaign4")->isVisible());
}
