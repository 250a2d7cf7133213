// The campaign portal as the player reaches it, Campaigns on the start menu: Breakout with
// day 1 won shows its score and progress, Training its progress alone.
#include "engine/ui/Text.h"
#include "wincontrollers/CampaignChoiceGLSupport.h"
#include "wincontrollers/ChooseCampaignController.h"

namespace
{

class ChooseCampaignControllerWindow : public campaignchoicegl::CampaignChoiceWindowTest
{
};

} // namespace

TEST_F(ChooseCampaignControllerWindow, ThePortalShowsEachCampaignsScoreAndProgress)
{
    ASSERT_TRUE(startSample());
    win("breakout", 1, 180);
    click("start-menu", "btnCampaigns");
    ASSERT_NE(
        windows().getWindowController<wincontrollers::ChooseCampaignController>("choose-campaign-menu-1"),
        nullptr);
    EXPECT_EQ(
        node<engine::ui::Text>("choose-campaign-menu-1", "lblScore-breakout")->getString(), "Score: 180");
    EXPECT_EQ(node<engine::ui::Text>("choose-campaign-menu-1", "lblProgress-breakout")->getString(), "1 / 2");
    EXPECT_FALSE(node("choose-campaign-menu-1", "lblScore-training")->isVisible());
    EXPECT_EQ(node<engine::ui::Text>("choose-campaign-menu-1", "lblProgress-training")->getString(), "0 / 1");
    parkPointer();
    expectPicture("choose-campaign-menu-1.png");

    click("choose-campaign-menu-1", "btnTraining");
    EXPECT_EQ(windows().getOpenWindows(), std::vector<std::string> { "campaign-menu-training" });
}
