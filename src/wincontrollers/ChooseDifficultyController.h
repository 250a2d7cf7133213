// The controller of the two difficulty windows, "choose-difficulty-level" and
// "choose-difficulty-level-army-builder": tells whether the player already won the
// scenario against the computer, keeps the pro-mode switch ("disable-loss-smoothing") and
// opens the briefing at the chosen difficulty, handing it the fixed forces it holds.
#pragma once

#include "armies/UnitRoster.h"
#include "menuui/StandardWindowController.h"

#include <memory>
#include <string>

namespace core
{
class Config;
}
namespace engine::ui
{
class CheckBox;
class Text;
} // namespace engine::ui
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
class Timer;
} // namespace scripting
namespace staticmodel
{
class Campaign;
}

namespace wincontrollers
{

class ChooseDifficultyController : public menuui::StandardWindowController
{
public:
    // Registers "chooseDifficulty" and ticks the pro-mode box from the setting.
    ChooseDifficultyController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, scores::LocalPlayerCollection& localPlayers, core::Config& config,
        scripting::Timer& timer);

    // path: the scenario's path without the leading "data/"; campaign: none for a
    // scenario outside every campaign. Fills the completion note.
    void setScenario(const std::string& path, const staticmodel::Campaign* campaign);
    // Takes both forces (either may be none), dropping any held before.
    void setFixedArmies(std::unique_ptr<armies::UnitRoster> core, std::unique_ptr<armies::UnitRoster> support,
        const std::string& saveName);
    // 0 Casual, 1 Standard, 2 Hard: opens the briefing; other indices are refused.
    void chooseDifficulty(unsigned index);

    const std::string& getScenarioPath() const { return path_; }
    const staticmodel::Campaign* getCampaign() const { return campaign_; }
    const armies::UnitRoster* getCoreUnits() const { return coreUnits_.get(); }
    const armies::UnitRoster* getSupportUnits() const { return supportUnits_.get(); }
    const std::string& getSaveName() const { return saveName_; }

private:
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    scores::LocalPlayerCollection& localPlayers_;
    core::Config& config_;
    std::string path_;
    const staticmodel::Campaign* campaign_ = nullptr;
    std::unique_ptr<armies::UnitRoster> coreUnits_;
    std::unique_ptr<armies::UnitRoster> supportUnits_;
    std::string saveName_;
    engine::ui::CheckBox* lossSmoothingBox_ = nullptr;
    engine::ui::Text* completedText_ = nullptr;
};

} // namespace wincontrollers
