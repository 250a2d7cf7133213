// The controller of every campaign's menu window (names beginning "campaign-menu-"):
// enables the buttons of the scenarios the player has reached, shows the medals won in
// each and opens the next set-up window for the scenario chosen: the force choice, the
// tutorial's briefing or the difficulty choice.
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
class Mod;
} // namespace staticmodel

namespace wincontrollers
{

class CampaignMenuController : public menuui::StandardWindowController
{
public:
    // Finds the campaign whose window is windowName, sets the buttons and medals and
    // registers "chooseCampaignScenario"; without a campaign the layout stays as it is.
    CampaignMenuController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, const std::string& windowName,
        scores::LocalPlayerCollection& localPlayers, core::Config& config,
        components::BlueprintManager& blueprints, armies::ArmySession& armySession);

    // path: the scenario's path below "data/" (the campaign's folder + state + ".json").
    void chooseCampaignScenario(const std::string& path);
    // The campaign army save the force choice builds the core force from.
    void setArmySaveName(const std::string& name) { armySaveName_ = name; }

    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    int getProgress() const { return progress_; }
    // The save name handed to the force choice: the one set, else the history the buttons
    // were enabled from.
    const std::string& getArmySaveName() const;

private:
    // Whether the army of every scenario before the one at index has been recorded, as the
    // buttons of a campaign with optional forces require.
    bool isArmyRecordedBefore(size_t index) const;

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    core::Config& config_;
    const staticmodel::Campaign* campaign_ = nullptr;
    int progress_ = -1;
    std::string armySaveName_;
    // The history read when the window opened; empty when none was.
    std::string historySaveName_;
    // Per scenario: the army history holds the scenario (optional-forces campaigns only).
    std::vector<bool> armyRecorded_;
};

} // namespace wincontrollers
