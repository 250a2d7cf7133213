// The controller of the campaign portals (windows whose names begin
// "choose-campaign-menu"): campaigns on the pages of the page view "Portal", each with a
// score and a progress label filled from the local player's scores, and "chooseCampaign",
// which opens the campaign's own menu window.
#pragma once

#include "menuui/StandardWindowController.h"

#include <string>

namespace core
{
class Config;
}
namespace engine::ui
{
class PageView;
}
namespace menuui
{
class WindowManager;
}
namespace scores
{
class LocalPlayerCollection;
}
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class CampaignList;
}

namespace wincontrollers
{

class ChooseCampaignController : public menuui::StandardWindowController
{
public:
    // The settings take no part yet. Registers "chooseCampaign", "campaignNext" and "campaignPrevious", then
    // fills the labels "lblScore-" + uid and "lblProgress-" + uid of every campaign.
    ChooseCampaignController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, core::Config& settings, const staticmodel::CampaignList& campaigns,
        scores::LocalPlayerCollection& localPlayers);

    // window: a campaign's "window".
    void chooseCampaign(const std::string& window);
    void campaignNext();
    void campaignPrevious();

private:
    void fillLabels(scores::LocalPlayerCollection& localPlayers);
    void showPage(long index);

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const staticmodel::CampaignList& campaigns_;
    engine::ui::PageView* portal_ = nullptr;
};

} // namespace wincontrollers
