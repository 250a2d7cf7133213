// The campaign selection map as the player sees it, on the fixture mod: east's campaigns
// both completed (gold), west's not (grey), and a click on east opening its popup above
// the region's icon with a "play as" button per side.
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "wincontrollers/CampaignChoiceGLSupport.h"
#include "wincontrollers/CampaignSelectionMapController.h"

namespace
{

class CampaignSelectionMapWindow : public campaignchoicegl::CampaignChoiceWindowTest
{
};

} // namespace

TEST_F(CampaignSelectionMapWindow, CompletedRegionsAreGoldAndAClickOpensThePopup)
{
    ASSERT_TRUE(startWithCampaigns("mods/campaign-map/mod-patch.json"));
    win("east-blue", 5, 150);
    win("east-red", 4, 120);
    win("west", 1, 90);
    windows().showWindow("campaign-selection-map");
    frames(2);
    auto* map = windows().getWindowController<wincontrollers::CampaignSelectionMapController>(
        "campaign-selection-map");
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->hasSetUpIcons());
    auto* mapImage = node<engine::ui::ImageView>("campaign-selection-map", "mapImage");
    ASSERT_NE(mapImage, nullptr);
    // East's middle, in map pixels from the top.
    clickAt(mapImage->convertToWorldSpace(engine::Vec2(600, mapImage->getContentSize().height - 250)));
    EXPECT_EQ(map->getSelectedRegion(), "east");
    EXPECT_EQ(node<engine::ui::Text>("campaign-selection-map", "campaignNameText")->getString(),
        "East: the defence");
    EXPECT_EQ(node<engine::ui::Text>("campaign-selection-map", "textProgress0")->getString(), "5/5");
    EXPECT_EQ(node<engine::ui::Text>("campaign-selection-map", "textScore0")->getString(), "750");
    parkPointer();
    expectPicture("campaign-selection-map.png");
}
