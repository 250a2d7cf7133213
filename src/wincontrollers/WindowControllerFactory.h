// Makes the controller of a window that has just been loaded, chosen by the window's
// name from one ordered table, and gives it the scripts and tooltip collection of its
// root. Windows whose class is not built yet, and names the table does not know, get
// a StandardWindowController. Built once by the composition root.
#pragma once

#include "wincontrollers/WindowController.h"

#include <memory>
#include <span>
#include <string>

namespace engine::ui
{
class Widget;
}
namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace wincontrollers
{

class WindowControllerFactory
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

    // What the controllers are made with; the window manager may still be under
    // construction (it is only kept).
    struct Collaborators {
        const staticmodel::Mod& mod;
        scripting::CommandManager& commands;
        scripting::Timer& timer;
        menuui::WindowManager& windows;
        staticmodel::WeaponSpecManager& weaponSpecs;
    };

    explicit WindowControllerFactory(const Collaborators& collaborators);
    virtual ~WindowControllerFactory() = default;
    WindowControllerFactory(const WindowControllerFactory&) = delete;
    WindowControllerFactory& operator=(const WindowControllerFactory&) = delete;

    // Never null. The two flags say which variant of the layout was loaded (the map
    // overlay's controller reads them).
    std::unique_ptr<WindowController> createController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const;

    // The class the name is made with; Standard when no row matches.
    static ControllerClass classFor(const std::string& windowName, bool combinedNewGameWindow);
    static const char* className(ControllerClass controllerClass);
    static std::span<const Entry> table();

protected:
    // The controller of the class the name is made with, before its scripts and tooltips.
    virtual std::unique_ptr<WindowController> makeController(const std::string& windowName,
        engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const;

private:
    Collaborators collaborators_;
};

} // namespace wincontrollers
