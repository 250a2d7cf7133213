/*
 * Fills the slot panels once and turns a slot number into a load by the injected function, whose
 * result decides which windows open or close. The success callback works on captured copies and
 * the window manager, not on this controller.
 */
#include "wincontrollers/LoadGameController.h"

#include "core/SavedGamePaths.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

namespace wincontrollers
{

LoadGameController::LoadGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
    const staticmodel::CampaignList& campaigns, const engine::FileUtils& files, LoadSavedGame loadSavedGame,
    std::string mainMenu, Tell tell)
    : root_(root)
    , windows_(windows)
    , loadSavedGame_(std::move(loadSavedGame))
    , mainMenu_(std::move(mainMenu))
    , tell_(std::move(tell))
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
    // A missing file ends here, before the load is asked for, so the window stays open and no
    // message reaches the player.
    if (!core::savedGameExists(name)) {
        logger_log(3, "Load: '%s' does not exist", name.c_str());
        return;
    }
    // The window manager outlives every window; this controller may not outlive the load.
    menuui::WindowManager& windows = windows_;
    // The menu's name and the message function are copied into the callback because the members
    // would go with the controller.
    loadSavedGame_(name, [&windows, mainMenu = mainMenu_, tell = tell_](bool success) {
        if (!success) {
            windows.showWindow("load-game");
            return;
        }
        // Over a running game only the game's state was replaced: the pages stay unless closed.
        windows.closeWindow("load-game");
        // An empty name means there is no menu beneath to close.
        if (!mainMenu.empty())
            windows.closeWindow(mainMenu);
        if (tell)
            tell(t2d::utils::translate("Game loaded."));
    });
}

} // namespace wincontrollers
