// The controller of "choose-campaign": six campaign buttons a page, button n of page p
// standing for the campaign whose uid is n + 6 x p, the chosen campaign's title,
// description and two sides, and "playCampaign", which goes on with the army the
// player saved last for the campaign or starts it with the force choice.
#pragma once

#include "menuui/StandardWindowController.h"

#include <string>
#include <vector>

namespace armies
{
class ArmySession;
}
namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
}
namespace engine::ui
{
class Button;
class ImageView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Campaign;
class CampaignList;
class SideSpec;
} // namespace staticmodel

namespace wincontrollers
{

class SingleWindowChooseCampaignController : public menuui::StandardWindowController
{
public:
    static constexpr int kButtonsPerPage = 6;

    // Registers "selectCampaign" and "playCampaign", and the page commands when the mod
    // has more campaigns than the window has buttons; chooses the first campaign that
    // has a button.
    SingleWindowChooseCampaignController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::CampaignList& campaigns,
        armies::ArmySession& armySession, components::BlueprintManager& blueprints,
        const core::Config& settings);

    // text: the button number, 1 to 6, on the page shown.
    void selectCampaign(const std::string& text);
    void playCampaign();
    void nextCampaignList();
    void previousCampaignList();

    const staticmodel::Campaign* getSelectedCampaign() const { return selectedCampaign_; }
    int getPage() const { return page_; }
    bool hasPaging() const { return paging_; }

private:
    const staticmodel::Campaign* campaignAt(int uidNumber) const;
    void showSide(const staticmodel::SideSpec* side, engine::ui::Text* label, engine::ui::ImageView* panel,
        const char* panelFormat);
    // Whether the army history saved under the name belongs to the campaign.
    bool isSavedCampaign(const std::string& saveName, const staticmodel::Campaign& campaign) const;

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const staticmodel::CampaignList& campaigns_;
    armies::ArmySession& armySession_;
    components::BlueprintManager& blueprints_;
    const core::Config& settings_;
    std::vector<const staticmodel::Campaign*> allCampaigns_;
    const staticmodel::Campaign* selectedCampaign_ = nullptr;
    int page_ = 0;
    bool paging_ = false;

    engine::ui::Text* textTitle_ = nullptr;
    engine::ui::Text* textDesc_ = nullptr;
    engine::ui::Text* textFactionFriendly_ = nullptr;
    engine::ui::Text* textFactionEnemy_ = nullptr;
    engine::ui::ImageView* panelPlayerSide_ = nullptr;
    engine::ui::ImageView* panelEnemySide_ = nullptr;
    engine::ui::Button* listPrevious_ = nullptr;
    engine::ui::Button* listNext_ = nullptr;
    // "btnCampaign1" to "btnCampaign6" that exist, in that order.
    std::vector<engine::ui::Button*> campaignButtons_;
};

} // namespace wincontrollers
