// The controller of the scenario menus (windows named "scenario-menu..."): each scenario
// button's script runs "chooseStandaloneScenario" with the scenario's path, which opens the
// briefing at Standard difficulty, outside any campaign.
#pragma once

#include "wincontrollers/StandardWindowController.h"

#include <string>

namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class ChooseScenarioController : public StandardWindowController
{
public:
    // Registers "chooseStandaloneScenario".
    ChooseScenarioController(
        engine::ui::Widget* root, scripting::CommandManager& commands, menuui::WindowManager& windows);

    // path: the scenario's state file below "data/" ("scenarios/x/state.json"). A path
    // that is not plain and relative comes from a broken layout: it is refused with a warning.
    void chooseStandaloneScenario(const std::string& path);

private:
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
};

} // namespace wincontrollers
