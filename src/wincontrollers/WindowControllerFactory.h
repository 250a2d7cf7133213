// Makes the controller of a window that has just been loaded, chosen by the window's
// name from one ordered table, and gives it the scripts and tooltip collection of its
// root. Windows whose class is not built yet, and names the table does not know, get
// a StandardWindowController. Built once by the composition root.
#pragma once

#include "menuui/WindowControllerMaker.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace armies
{
class ArmyBuilderScenarioList;
class ArmySession;
class ArmySpecList;
class FixedArmies;
} // namespace armies
namespace art
{
class FrameAnimationManager;
class Frames;
} // namespace art
namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
class DataPackScenarioList;
class PlayerManager;
class ResourceManager;
} // namespace core
namespace engine
{
class Backend;
class FileUtils;
class SteadyClock;
} // namespace engine
namespace engine::ui
{
class Widget;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
} // namespace logic
namespace menuui
{
class ConfigurableKeys;
class KeyHandler;
class KeyMap;
class WindowManager;
} // namespace menuui
namespace net
{
class Client;
class LauncherHandler;
class NetSession;
class PlayerContent;
class PlayerList;
class ScenarioStarter;
} // namespace net
namespace platform
{
class AddressOpener;
}
namespace replay
{
class GameLog;
}
namespace scores
{
class AchievementManager;
class LocalPlayerCollection;
} // namespace scores
namespace scripting
{
class CommandManager;
class ScriptMethodFactory;
class Timer;
} // namespace scripting
namespace sound
{
class MusicPlayer;
}
namespace state
{
class EntityManager;
}
namespace systems
{
class ReplaySystem;
}
namespace staticmodel
{
class BlueprintHelp;
class Mod;
class SideSpecList;
class WeaponSpecManager;
} // namespace staticmodel

namespace t2d::utils
{
class KeyDescriptions;
class PasswordStore;
class ShaderManager;
} // namespace t2d::utils
namespace wrappers
{
class WHttpClient;
}

namespace wincontrollers
{

class EndOfGameSession;
class HelpUnitImages;
class HudHooks;

class WindowControllerFactory : public menuui::WindowControllerMaker
{
public:
    // The controller classes windows are made with.
    enum class ControllerClass {
        Standard,
        Objectives,
        ScoreScreen,
        StartMenu,
        TestScenario,
        ScreenRes,
        CampaignMenu,
        ScenarioBriefing,
        CampaignVictory,
        Settings,
        SaveGame,
        LoadGame,
        ChooseDifficulty,
        UnitInfo,
        WeaponsChart,
        ChooseScenario,
        ChooseCampaign,
        HowTo,
        MouseSettings,
        KeyboardSettings,
        MapOverlay,
        SingleWindowChooseCampaign,
        ChooseForce,
        SingleWindowChooseScenario,
        ChangeLog,
        CombinedNewGame,
        Message,
        CampaignSelectionMap,
        Documentation,
        ArmiesList,
        EditArmy,
        NewArmy,
        ChooseAIArmy,
        ChooseMap,
        ChooseArmyBuilderScenario,
        Multiplayer,
        LogIn,
        About,
        ArmiesPlay,
    };

    // One row of the table: up to three names (a prefix row has one), compared in
    // table order; the first row that matches wins.
    struct Entry {
        const char* names[3];
        bool prefix;
        ControllerClass controllerClass;
        // Matches only while the mod uses the combined new-game window.
        bool needsCombinedNewGame;
    };

    // What the controllers work with; each outlives the factory. The window manager may
    // still be under construction (it is only kept).
    struct Collaborators {
        scripting::CommandManager& commands;
        menuui::WindowManager& windows;
        components::BlueprintManager& blueprints;
        staticmodel::SideSpecList& sideSpecs;
        scores::LocalPlayerCollection& localPlayers;
        core::Config& config;
        scripting::Timer& timer;
        // Starts the briefed scenario (the session).
        net::ScenarioStarter& session;
        armies::ArmySession& armySession;
        const art::Frames& frames;
        net::LauncherHandler& launcher;
        const engine::FileUtils& files;
        staticmodel::WeaponSpecManager& weaponSpecs;
        armies::FixedArmies& fixedArmies;
        HelpUnitImages& helpUnitImages;
        // The start menu's: resuming the autosave (the session's loadSavedGame), the menu
        // music, the news feed and the desktop's browser. Missing ones leave that part out.
        std::function<void(const std::string&, std::function<void(bool)>)> loadSavedGame = {};
        sound::MusicPlayer* music = nullptr;
        wrappers::WHttpClient* http = nullptr;
        platform::AddressOpener* addresses = nullptr;
        // The force builder's scenario types and maps; without them its windows are standard.
        armies::ArmyBuilderScenarioList* armyBuilderScenarios = nullptr;
        const core::DataPackScenarioList* dataPackScenarios = nullptr;
        // The engine's clock (the test-scenario window's double tap); without it that window is standard.
        const engine::SteadyClock* clock = nullptr;
        // The campaign selection map's overlay programs; without them that window is standard.
        t2d::utils::ShaderManager* shaders = nullptr;
        // The data folder the test-scenario window lists, with a closing slash; empty: the
        // one beside the executable.
        std::string dataRoot = {};
        // The units' help texts for the unit window; without them it shows the units' own.
        staticmodel::BlueprintHelp* blueprintHelp = nullptr;
        // The keyboard settings' key capture, key names and bindings (with the in-game key
        // map); without them that window is standard.
        menuui::KeyHandler* keyHandler = nullptr;
        const t2d::utils::KeyDescriptions* keyDescriptions = nullptr;
        const menuui::ConfigurableKeys* configurableKeys = nullptr;
        // Applies a confirmed screen size; without it the size is only stored.
        engine::Backend* backend = nullptr;
        // The log-in forms' server client, session, password store, key-map parser and
        // spinner animations; without them those windows are standard. The backend above
        // gives them the clipboard.
        net::Client* client = nullptr;
        net::NetSession* netSession = nullptr;
        t2d::utils::PasswordStore* passwords = nullptr;
        scripting::ScriptMethodFactory* scriptMethods = nullptr;
        art::FrameAnimationManager* frameAnimations = nullptr;
        // The players' display names; without them (or the log-in collaborators above) the
        // multiplayer window is standard.
        net::PlayerList* players = nullptr;
        // The save window's save through the session, once at rest (false: nothing was written); the load
        // window loads with loadSavedGame above. Without them those windows are standard.
        std::function<void(const std::string&, std::function<void(bool)>)> saveGame = {};
        // The unit window's rule queries; without them that window is standard.
        const logic::CombatInfo* combatInfo = nullptr;
        const logic::EntityInfo* entityInfo = nullptr;
        // The force builder's army specifications and the player's folder of saved armies;
        // without them the army windows are standard. The armies list and play windows
        // also need the server client and the multiplayer session above.
        armies::ArmySpecList* armySpecs = nullptr;
        net::PlayerContent* playerContent = nullptr;
    };

    // What the objectives window and the score screens work with beside the collaborators.
    struct EndOfGame {
        state::EntityManager& entities;
        core::PlayerManager& players;
        EndOfGameSession& session;
        systems::ReplaySystem& replay;
        replay::GameLog& gameLog;
        // The score screens switch its missing-file warnings off while they try pictures.
        engine::FileUtils& files;
        // Null: no achievements are checked.
        scores::AchievementManager* achievements = nullptr;
        // Null: nothing is freed after a game is unloaded.
        core::ResourceManager* resources = nullptr;
    };

    // Without collaborators the windows that need them get a StandardWindowController.
    explicit WindowControllerFactory(const staticmodel::Mod& mod);
    WindowControllerFactory(const staticmodel::Mod& mod, const Collaborators& collaborators);
    virtual ~WindowControllerFactory() = default;
    WindowControllerFactory(const WindowControllerFactory&) = delete;
    WindowControllerFactory& operator=(const WindowControllerFactory&) = delete;

    // Never null. The two flags say which variant of the layout was loaded (the map
    // overlay's controller reads them).
    std::unique_ptr<menuui::WindowController> createController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const override;

    // The class the name is made with; Standard when no row matches.
    static ControllerClass classFor(const std::string& windowName, bool combinedNewGameWindow);
    static const char* className(ControllerClass controllerClass);
    static std::span<const Entry> table();

    // The in-game interface's HUD hooks and the in-game key map, made after the factory;
    // without the hooks "map-overlay" gets a StandardWindowController.
    void setHud(HudHooks* hud, menuui::KeyMap* inGameKeyMap)
    {
        hud_ = hud;
        inGameKeyMap_ = inGameKeyMap;
    }

    // Without it (and the collaborators) "objectives" and the score screens are standard.
    void setEndOfGame(const EndOfGame& endOfGame) { endOfGame_.emplace(endOfGame); }

protected:
    // The controller of the class the name is made with, before its scripts and tooltips.
    virtual std::unique_ptr<menuui::WindowController> makeController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const;

private:
    // Shows a message in the HUD's notifications (kept until a HUD shows them); none without
    // the hooks.
    std::function<void(const std::string&)> tellOverMap() const;

    const staticmodel::Mod& mod_;
    std::optional<Collaborators> with_;
    std::optional<EndOfGame> endOfGame_;
    HudHooks* hud_ = nullptr;
    menuui::KeyMap* inGameKeyMap_ = nullptr;
};

} // namespace wincontrollers
