#include "wincontrollers/SaveGameController.h"

#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/MessageController.h"

namespace wincontrollers
{

SaveGameController::SaveGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
    const staticmodel::CampaignList& campaigns, const engine::FileUtils& files, SaveGame saveGame,
    const staticmodel::Mod& mod, Tell tell)
    : root_(root)
    , windows_(windows)
    , saveGame_(std::move(saveGame))
    , mod_(mod)
    , tell_(std::move(tell))
{
    commands.addCommand(
        "saveGameCloud", [](unsigned) {}, {}, this);
    commands.addCommand(
        "saveGameLocal", [this](unsigned slot) { saveGameLocal(slot); }, {}, this);
    panels_ = SaveSlotPanel::showSlots(root, SaveSlotPanel::Mode::Save, sides, files, campaigns);
}

void SaveGameController::saveGameLocal(unsigned slot)
{
    if (waiting_)
        return;
    const std::string name = SaveSlotPanel::fileName(slot);
    waiting_ = true;
    const std::shared_ptr<bool> open = alive_;
    const std::weak_ptr<bool> alive = alive_;
    const Tell tell = tell_;
    saveGame_(name, [this, alive, name, tell](bool written) {
        if (alive.expired() || !*alive.lock()) {
            // The window gave way to the game while the save waited: the map tells how it went.
            if (!written)
                logger_log(3, "Save: '%s' was not written", name.c_str());
            if (tell)
                tell(t2d::utils::translate(written ? "Game saved." : "The game could not be saved."));
            return;
        }
        waiting_ = false;
        if (windows_.getWindowController<MessageController>("message"))
            windows_.closeWindow("message");
        if (!written) {
            // Closing the windows now would look like a save, and the game would be lost.
            logger_log(3, "Save: '%s' was not written", name.c_str());
            showMessage(t2d::utils::translate("The game could not be saved."));
            return;
        }
        // Kept apart: closing the window ends this controller's part.
        windows_.closeWindow("save-game");
        windows_.closeWindow(mod_.getMainMenuWindow());
        if (tell)
            tell(t2d::utils::translate("Game saved."));
    });
    // Answered at once, the save may have closed this window already.
    if (!*open || !waiting_)
        return;
    const std::string waits
        = t2d::utils::translate("The game will be saved once the action under way has ended.");
    if (!tell) {
        showMessage(waits);
        return;
    }
    // The game stands still under these windows (its orders wait for the map's camera), so the
    // action would never end while they stay: they give way to the game, which says what waits.
    // Taken first: closing this window ends this controller's part.
    menuui::WindowManager& windows = windows_;
    const std::string menu = mod_.getMainMenuWindow();
    windows.closeWindow("save-game");
    windows.closeWindow(menu);
    tell(waits);
}

void SaveGameController::showMessage(const std::string& text)
{
    windows_.showWindow("message");
    if (auto* message = windows_.getWindowController<MessageController>("message"))
        message->setTitle(text);
}

} // namespace wincontrollers
