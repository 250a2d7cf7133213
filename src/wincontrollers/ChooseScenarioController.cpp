#include "wincontrollers/ChooseScenarioController.h"

#include "engine/FileUtils.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ScenarioBriefingController.h"

namespace wincontrollers
{

ChooseScenarioController::ChooseScenarioController(
    engine::ui::Widget* root, scripting::CommandManager& commands, menuui::WindowManager& windows)
    : StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
{
    commands_.addCommand(
        "chooseStandaloneScenario", [this](const std::string& path) { chooseStandaloneScenario(path); }, {},
        this);
}

void ChooseScenarioController::chooseStandaloneScenario(const std::string& path)
{
    if (!engine::FileUtils::isPlainRelativePath(path)) {
        logger_log(3, "ChooseScenario: refused scenario path '%s': not a plain relative path", path.c_str());
        return;
    }
    windows_.showWindow("scenario-briefing");
    if (auto* briefing = windows_.getWindowController<ScenarioBriefingController>("scenario-briefing"))
        briefing->showScenario(path, nullptr, staticmodel::ScenarioDetails::Standard, false);
}

} // namespace wincontrollers
