// The "load-game" window: the four local saved-game slots, each with the summary of the
// game it holds; a slot's button ("loadGameLocal(n)") loads that game through the session.
// The cloud controls are hidden and "loadGameCloud" does nothing. Made by the window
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

namespace wincontrollers
{

class LoadGameController : public menuui::WindowController
{
public:
    // The session's load of a file of the saved-games folder; the callback hears whether it worked.
    using LoadSavedGame = std::function<void(const std::string&, std::function<void(bool)>)>;

    // A short message over the map; none: the player is not told.
    using Tell = std::function<void(const std::string&)>;

    // Reads the four slots once, now: the window does not follow later saves. mainMenu: the
    // in-game menu window the load page may lie over.
    LoadGameController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, staticmodel::SideSpecList& sides,
        const staticmodel::CampaignList& campaigns, const engine::FileUtils& files,
        LoadSavedGame loadSavedGame, std::string mainMenu = {}, Tell tell = {});

    engine::ui::Widget* getRootNode() override { return root_.get(); }
    void onClose() override { }

    // Loads slot n; an empty slot is only reported. A load the session refuses or fails
    // opens this window again; one that worked closes it and the in-game menu and says so.
    void loadGameLocal(unsigned slot);

    const std::vector<std::unique_ptr<SaveSlotPanel>>& getPanels() const { return panels_; }

private:
    engine::RefPtr<engine::ui::Widget> root_;
    menuui::WindowManager& windows_;
    LoadSavedGame loadSavedGame_;
    std::string mainMenu_;
    Tell tell_;
    std::vector<std::unique_ptr<SaveSlotPanel>> panels_;
};

} // namespace wincontrollers
