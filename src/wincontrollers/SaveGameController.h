// The "save-game" window: the four local saved-game slots with the summary of the game
// each holds; a slot's button ("saveGameLocal(n)") writes the running game there and
// returns to the map. A save asked for while an action is under way is written once the
// game comes to rest: a message says it waits. A save that wrote nothing says so and
// leaves the window open. The
// cloud controls are hidden and "saveGameCloud" does nothing. Made by the window
// controller factory.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "menuui/WindowController.h"
#include "wincontrollers/SaveSlotPanel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
}

namespace wincontrollers
{

class SaveGameController : public menuui::WindowController
{
public:
    // The session's save under a file name of the saved-games folder, taken once the game is
    // at rest: it calls back with false when nothing was written, at once or later.
    using SaveGame = std::function<void(const std::string&, std::function<void(bool written)>)>;
    // A short message over the map; none: the player is not told.
    using Tell = std::function<void(const std::string&)>;

    // Reads the four slots once, now.
    SaveGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
        const staticmodel::CampaignList& campaigns, const engine::FileUtils& files, SaveGame saveGame,
        const staticmodel::Mod& mod, Tell tell = {});

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { *alive_ = false; }
    ~SaveGameController() override { *alive_ = false; }

    // Writes the running game into slot n, replacing what it held, closes this window and
    // the main menu and says so over the map. When nothing was written the player is told
    // and the window stays. While an action is under way the windows close at once, the map
    // says the save waits, and the save is written, and told, once the action has ended.
    void saveGameLocal(unsigned slot);
    // A save asked for waits for the game to come to rest.
    bool isSaveWaiting() const { return waiting_; }

    const std::vector<std::unique_ptr<SaveSlotPanel>>& getPanels() const { return panels_; }

private:
    void showMessage(const std::string& text);

    engine::RefPtr<engine::ui::Widget> root_;
    menuui::WindowManager& windows_;
    SaveGame saveGame_;
    const staticmodel::Mod& mod_;
    Tell tell_;
    std::vector<std::unique_ptr<SaveSlotPanel>> panels_;
    bool waiting_ = false;
    // Seen by a save's call back, which may come after the window closed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace wincontrollers
