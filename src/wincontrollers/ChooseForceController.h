// The controller of "choose-campaign-force": shows a campaign's core force and the support
// forces its scenario offers, marks the chosen support force and, on confirmation, builds
// the two unit rosters of the coming game and hands them to the army-builder difficulty
// window. The core force is the campaign's own at its start, later the survivors the army
// history recorded for the scenario before.
#pragma once

#include "menuui/StandardWindowController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace armies
{
class FixedArmies;
class FixedArmy;
class UnitRoster;
} // namespace armies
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
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class Campaign;
struct CampaignScenario;
} // namespace staticmodel

namespace wincontrollers
{

class HelpUnitImages;

class ChooseForceController : public menuui::StandardWindowController
{
public:
    // Registers "selectSupport" and "confirmForcesChoice".
    ChooseForceController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, armies::FixedArmies& fixedArmies,
        components::BlueprintManager& blueprints, core::Config& config, scripting::Timer& timer,
        HelpUnitImages& helpUnitImages);

    // saveName: the campaign army save the core force comes from; empty at a campaign's
    // start. Fills the title, the faction and the force panels, and selects support 0.
    void setCampaign(const staticmodel::Campaign* campaign, const staticmodel::CampaignScenario* scenario,
        const std::string& saveName);
    // index: one of the scenario's optional forces; others are passed over.
    void selectSupport(unsigned index);
    void confirmForcesChoice();

    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    const staticmodel::CampaignScenario* getScenario() const { return scenario_; }
    const std::string& getSaveName() const { return saveName_; }
    int32_t getSelectedSupport() const { return selectedSupport_; }

private:
    // Shows one line per kind of unit in the panels "panel" + prefix + "Unit" + n and
    // hides the panels beyond them.
    void fillForcePanel(const armies::FixedArmy& army, const std::string& prefix);
    // The units that go on from the scenario before the one at index; null when the army
    // history does not hold them.
    std::unique_ptr<armies::UnitRoster> readSurvivors(size_t index) const;
    std::unique_ptr<armies::UnitRoster> fixedArmyRoster(const std::string& name) const;

    engine::ui::Widget* root_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    armies::FixedArmies& fixedArmies_;
    components::BlueprintManager& blueprints_;
    HelpUnitImages& helpUnitImages_;
    const staticmodel::Campaign* campaign_ = nullptr;
    const staticmodel::CampaignScenario* scenario_ = nullptr;
    int32_t selectedSupport_ = 0;
    std::string saveName_;
};

} // namespace wincontrollers
