// The controller of a campaign's victory window (names beginning "campaign-victory"):
// shows the campaign's total score and name, and its continue button leads on to the
// campaign's next window or back to the start menu.
#pragma once

#include "menuui/StandardWindowController.h"

#include <string>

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
class Campaign;
}

namespace wincontrollers
{

class CampaignVictoryController : public menuui::StandardWindowController
{
public:
    // Registers "campaignVictoryContinue".
    CampaignVictoryController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, scores::LocalPlayerCollection& localPlayers);

    // The campaign just won: fills the score and name labels.
    void setCampaign(const staticmodel::Campaign* campaign);
    void campaignVictoryContinue();
    // The score line: the total rounded to the nearest integer, halves to the even one.
    static std::string formatScore(float totalScore);

    const staticmodel::Campaign* getCampaign() const { return campaign_; }

private:
    engine::ui::Widget* root_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    scores::LocalPlayerCollection& localPlayers_;
    const staticmodel::Campaign* campaign_ = nullptr;
};

} // namespace wincontrollers
