// The "save-game" window: the four local saved-game slots with the summary of the game
// each holds; a slot's button ("saveGameLocal(n)") writes the running game there and
// returns to the map. A save that wrote nothing says so and leaves the window open. The
// cloud controls are hidden and "saveGameCloud" does nothing. Made by the window
// controller factory.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "wincontrollers/SaveSlotPanel.h"
#include "wincontrollers/WindowController.h"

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

class SaveGameController : public WindowController
{
public:
    // The session's save under a file name of the saved-games folder: false when nothing was written.
    using SaveGame = std::function<bool(const std::string&)>;
    // A short message over the map; none: the player is not told.
    using Tell = std::function<void(const std::string&)>;

    // Reads the four slots once, now.
    SaveGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
        const staticmodel::CampaignList& campaigns, const engine::FileUtils& files, SaveGame saveGame,
        const staticmodel::Mod& mod, Tell tell = {});

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }

    // Writes the running game into slot n, replacing what it held, closes this window and
    // the main menu and says so over the map. When nothing was written the player is told
    // and the window stays.
    void saveGameLocal(unsigned slot);

    const std::vector<std::unique_ptr<SaveSlotPanel>>& getPanels() const { return panels_; }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    menuui::WindowManager& windows_;
    SaveGame saveGame_;
    const staticmodel::Mod& mod_;
    Tell tell_;
    std::vector<std::unique_ptr<SaveSlotPanel>> panels_;
};

} // namespace wincontrollers
