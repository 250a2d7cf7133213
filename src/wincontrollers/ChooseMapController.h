// The last window of a force-builder game: the maps of one scenario type in the data
// packs, the selected map's title, size and preview. Confirming hands the army
// choices to the army session and starts the map's scenario.
#pragma once

#include "armies/PlayerChoice.h"
#include "menuui/StandardWindowController.h"

#include <string>
#include <vector>

namespace armies
{
class ArmySession;
}
namespace art
{
class Frames;
}
namespace components
{
class BlueprintManager;
}
namespace core
{
class DataPackScenarioList;
}
namespace engine
{
class FileUtils;
class Sprite;
} // namespace engine
namespace engine::ui
{
class ImageView;
class ListView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace net
{
class ScenarioStarter;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
struct NewGameSetup;
}
namespace staticmodel
{
class CampaignList;
}

namespace wincontrollers
{

class ChooseMapController : public menuui::StandardWindowController
{
public:
    struct Collaborators {
        const core::DataPackScenarioList& scenarios;
        components::BlueprintManager& blueprints;
        const staticmodel::CampaignList& campaigns;
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        const art::Frames& frames;
        net::ScenarioStarter& session;
        armies::ArmySession& armySession;
        const engine::FileUtils& files;
    };

    ChooseMapController(engine::ui::Widget* root, const Collaborators& with);

    // Stores the choices, the type folder and the flag; with "selectedBackground" it
    // also lists the type's maps and registers "confirmMapChoice".
    void setup(const std::vector<armies::PlayerChoice>& choices, const std::string& scenarioType, bool singleArmy);
    void showSelection();
    void confirmMapChoice();
    // path: the map's state file below "data/" (or, outside "data/", as found).
    void startLocalGame(const std::string& path);
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    const std::vector<std::string>& getMaps() const { return maps_; }
    int getSelected() const { return selected_; }
    bool isSingleArmy() const { return singleArmy_; }

    // The set-up of a force-builder game: only the sides a computer force plays are
    // listed, at Hard, so that the scenario's own computer sides stay as they are for
    // every side the choices leave to it.
    static void fillSetup(const std::vector<armies::PlayerChoice>& choices, state::NewGameSetup& setup);

private:
    Collaborators with_;
    std::vector<armies::PlayerChoice> choices_;
    std::string scenarioType_;
    std::vector<std::string> maps_;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::ImageView* selectedBackground_ = nullptr;
    engine::ui::Text* descLabel_ = nullptr;
    engine::ui::Text* sizeLabel_ = nullptr;
    engine::Sprite* preview_ = nullptr;
    int selected_ = 0;
    bool singleArmy_ = false;
};

} // namespace wincontrollers
