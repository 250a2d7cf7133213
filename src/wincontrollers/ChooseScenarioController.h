// The controller of the scenario menus (windows named "scenario-menu..."): each scenario
// button's script runs "chooseStandaloneScenario" with the scenario's path, which opens the
// briefing at Standard difficulty, outside any campaign. A menu named "scenario-menu-" + a
// pack's uid whose layout holds the list "scenarioList" lists that pack's scenarios there,
// one copy of the list's first item (a button with a text) per scenario, so a scenario added
// to the pack in mod.json is offered without a layout edit.
#pragma once

#include "menuui/StandardWindowController.h"

#include <string>

namespace engine
{
class FileUtils;
}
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
class Mod;
class ScenarioPack;
} // namespace staticmodel

namespace wincontrollers
{

class ChooseScenarioController : public menuui::StandardWindowController
{
public:
    static constexpr const char* kPackMenuPrefix = "scenario-menu-";

    // Registers "chooseStandaloneScenario" and "chooseStandaloneScenarioAt"; fills the pack's
    // list when the window lists one. The list's buttons are named "btnScenario1" onwards.
    ChooseScenarioController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, const engine::FileUtils& files,
        const std::string& windowName);

    // path: the scenario's state file below "data/" ("scenarios/x/state.json"). A path
    // that is not plain and relative comes from a broken layout: it is refused with a warning.
    void chooseStandaloneScenario(const std::string& path);
    // The listed pack's scenario number (from 1); nothing past the pack's end.
    void chooseStandaloneScenarioAt(unsigned number);

    // The pack the window lists; none for a menu of fixed buttons.
    const staticmodel::ScenarioPack* getPack() const { return pack_; }

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

private:
    void listPack(const staticmodel::Mod& mod, const engine::FileUtils& files, const std::string& windowName);

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const staticmodel::ScenarioPack* pack_ = nullptr;
    engine::ui::Widget* list_ = nullptr;
};

} // namespace wincontrollers
