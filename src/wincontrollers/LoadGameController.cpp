#include "wincontrollers/LoadGameController.h"

#include "core/SavedGamePaths.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "t2d/utils/logger.h"

namespace wincontrollers
{

LoadGameController::LoadGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
    const staticmodel::CampaignList& campaigns, const engine::FileUtils& files, LoadSavedGame loadSavedGame)
    : root_(root)
    , windows_(windows)
    , loadSavedGame_(std::move(loadSavedGame))
{
    commands.addCommand(
        "loadGameCloud", [](unsigned) {}, {}, this);
    commands.addCommand(
        "loadGameLocal", [this](unsigned slot) { loadGameLocal(slot); }, {}, this);
    panels_ = SaveSlotPanel::showSlots(root, SaveSlotPanel::Mode::Load, sides, files, campaigns);
}

void LoadGameController::loadGameLocal(unsigned slot)
{
    const std::string name = SaveSlotPanel::fileName(slot);
    if (!core::savedGameExists(name)) {
        logger_log(3, "Load: '%s' does not exist", name.c_str());
        return;
    }
    // The window manager outlives every window; this controller may not outlive the load.
    menuui::WindowManager& windows = windows_;
    loadSavedGame_(name, [&windows](bool success) { windows.showWindowIfFailed("load-game", success); });
}

} // namespace wincontrollers
