/*
 * Turns a window's name into the controller that runs it. classFor looks the name up in a fixed
 * table, makeController builds the class found if the collaborators it needs are present, and
 * createController then adds the actions and tooltips read from the window's root. A name that
 * matches nothing, or a class that cannot be built, gives a StandardWindowController, so the
 * caller gets a controller for any name. Besides the mod, makeController draws on with_,
 * endOfGame_, hud_ and inGameKeyMap_, each of which may be unset. A new class needs a table row, a
 * name in className and a case in makeController.
 */
#include "wincontrollers/WindowControllerFactory.h"

#include "art/Frames.h"
#include "engine/backend/Backend.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowParameters.h"
#include "net/NetSession.h"
#include "staticmodel/Mod.h"
#include "wincontrollers/AboutController.h"
#include "wincontrollers/ArmiesListController.h"
#include "wincontrollers/ArmiesPlayController.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/CampaignSelectionMapController.h"
#include "wincontrollers/CampaignVictoryController.h"
#include "wincontrollers/ChangeLogController.h"
#include "wincontrollers/ChooseAIArmyController.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/ChooseCampaignController.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ChooseMapController.h"
#include "wincontrollers/ChooseScenarioController.h"
#include "wincontrollers/CombinedNewGameController.h"
#include "wincontrollers/DocumentationController.h"
#include "wincontrollers/EditArmyController.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/HowToController.h"
#include "wincontrollers/HudHooks.h"
#include "wincontrollers/KeyboardSettingsController.h"
#include "wincontrollers/LoadGameController.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/MouseSettingsController.h"
#include "wincontrollers/MultiplayerController.h"
#include "wincontrollers/NewArmyController.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/SaveGameController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScoreScreenController.h"
#include "wincontrollers/ScreenResController.h"
#include "wincontrollers/SettingsController.h"
#include "wincontrollers/SingleWindowChooseCampaignController.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"
#include "wincontrollers/StartMenuController.h"
#include "wincontrollers/TestScenarioController.h"
#include "wincontrollers/UnitInfoController.h"
#include "wincontrollers/WeaponsChartController.h"

#include <cstring>

namespace wincontrollers
{

namespace
{

using Class = WindowControllerFactory::ControllerClass;
using FactoryEntry = WindowControllerFactory::Entry;

// Order matters: prefixes and exact names are tried from the top, so an exact name
// listed after a prefix that covers it would never be reached.
constexpr FactoryEntry kControllerTable[] = {
    { { "objectives" }, false, Class::Objectives, false },
    { { "score-screen-defeat", "score-screen-victory", "score-screen-draw" }, false, Class::ScoreScreen,
        false },
    { { "start-menu" }, false, Class::StartMenu, false },
    { { "test-scenario" }, false, Class::TestScenario, false },
    { { "screen-res" }, false, Class::ScreenRes, false },
    { { "campaign-menu-" }, true, Class::CampaignMenu, false },
    { { "scenario-briefing" }, false, Class::ScenarioBriefing, false },
    { { "campaign-victory" }, true, Class::CampaignVictory, false },
    { { "confirm-end-turn", "settings-general", "settings" }, false, Class::Settings, false },
    { { "save-game" }, false, Class::SaveGame, false },
    { { "load-game" }, false, Class::LoadGame, false },
    { { "choose-difficulty-level", "choose-difficulty-level-army-builder" }, false, Class::ChooseDifficulty,
        false },
    { { "unit-info" }, false, Class::UnitInfo, false },
    { { "chart-ranged-weapons" }, false, Class::WeaponsChart, false },
    { { "scenario-menu" }, true, Class::ChooseScenario, false },
    { { "choose-campaign-menu" }, true, Class::ChooseCampaign, false },
    { { "how-to-overlay" }, false, Class::HowTo, false },
    { { "settings-mouse" }, false, Class::MouseSettings, false },
    { { "settings-keyboard" }, false, Class::KeyboardSettings, false },
    { { "map-overlay" }, false, Class::MapOverlay, false },
    { { "choose-campaign" }, false, Class::SingleWindowChooseCampaign, false },
    { { "choose-campaign-force" }, false, Class::ChooseForce, false },
    { { "choose-scenario" }, false, Class::SingleWindowChooseScenario, false },
    { { "changelog" }, false, Class::ChangeLog, false },
    { { "new-game" }, false, Class::CombinedNewGame, true },
    { { "message" }, false, Class::Message, false },
    { { "campaign-selection-map" }, false, Class::CampaignSelectionMap, false },
    { { "documentation", "rules-movement" }, false, Class::Documentation, false },
    { { "armies-list" }, false, Class::ArmiesList, false },
    { { "edit-army" }, false, Class::EditArmy, false },
    { { "new-army" }, false, Class::NewArmy, false },
    { { "choose-ai-army" }, false, Class::ChooseAIArmy, false },
    { { "choose-map" }, false, Class::ChooseMap, false },
    { { "choose-army-builder-scenario" }, false, Class::ChooseArmyBuilderScenario, false },
    { { "multiplayer" }, false, Class::Multiplayer, false },
    { { "multiplayer-login", "multiplayer-register" }, false, Class::LogIn, false },
    { { "about" }, false, Class::About, false },
    { { "armies-play" }, false, Class::ArmiesPlay, false },
};

// Compares the name with each of the entry's candidates. A prefix entry accepts any continuation,
// so "campaign-menu-" takes "campaign-menu-west" but not "campaign-menu", which is shorter than
// the prefix. The comparison is case-sensitive.
bool entryMatches(const FactoryEntry& entry, const std::string& name)
{
    for (const char* candidate : entry.names) {
        // The names fill the array from the front, so the first null ends the list.
        if (!candidate)
            break;
        if (entry.prefix ? name.compare(0, std::strlen(candidate), candidate) == 0 : name == candidate)
            return true;
    }
    return false;
}

} // namespace

// Gives with_ no value. While it is empty, the cases in makeController that test it build nothing
// and their windows get the standard controller; only the documentation window and, once hud_ is
// set, the map overlay get their own class.
WindowControllerFactory::WindowControllerFactory(const staticmodel::Mod& mod)
    : mod_(mod)
{
}

// Makes the general collaborators available, but some of their members are optional in turn, and
// makeController tests those case by case before it dereferences them.
WindowControllerFactory::WindowControllerFactory(
    const staticmodel::Mod& mod, const Collaborators& collaborators)
    : mod_(mod)
    , with_(collaborators)
{
}

// The span views the constant table itself, so it stays valid for the whole run and shows the rows
// in the order in which they are tried.
std::span<const WindowControllerFactory::Entry> WindowControllerFactory::table()
{
    return kControllerTable;
}

// The first matching row wins. A row that needs the combined new-game window is passed over when
// the flag is false: "new-game" then matches no other row and yields Standard. The result depends
// on the two arguments alone, not on which collaborators are present.
WindowControllerFactory::ControllerClass WindowControllerFactory::classFor(
    const std::string& windowName, bool combinedNewGameWindow)
{
    for (const Entry& entry : kControllerTable)
        if ((!entry.needsCombinedNewGame || combinedNewGameWindow) && entryMatches(entry, windowName))
            return entry.controllerClass;
    return ControllerClass::Standard;
}

// Names the class that a table row stands for, which is not always the class that gets built:
// makeController may fall back to the standard one. The returned strings are literals, so callers
// need not copy or free them.
const char* WindowControllerFactory::className(ControllerClass controllerClass)
{
    // There is no default label, so a compiler that checks switches over enumerations can warn
    // when a new class has no name here.
    switch (controllerClass) {
    case Class::Standard:
        return "StandardWindowController";
    case Class::Objectives:
        return "ObjectivesController";
    case Class::ScoreScreen:
        return "ScoreScreenController";
    case Class::StartMenu:
        return "StartMenuController";
    case Class::TestScenario:
        return "TestScenarioController";
    case Class::ScreenRes:
        return "ScreenResController";
    case Class::CampaignMenu:
        return "CampaignMenuController";
    case Class::ScenarioBriefing:
        return "ScenarioBriefingController";
    case Class::CampaignVictory:
        return "CampaignVictoryController";
    case Class::Settings:
        return "SettingsController";
    case Class::SaveGame:
        return "SaveGameController";
    case Class::LoadGame:
        return "LoadGameController";
    case Class::ChooseDifficulty:
        return "ChooseDifficultyController";
    case Class::UnitInfo:
        return "UnitInfoController";
    case Class::WeaponsChart:
        return "WeaponsChartController";
    case Class::ChooseScenario:
        return "ChooseScenarioController";
    case Class::ChooseCampaign:
        return "ChooseCampaignController";
    case Class::HowTo:
        return "HowToController";
    case Class::MouseSettings:
        return "MouseSettingsController";
    case Class::KeyboardSettings:
        return "KeyboardSettingsController";
    case Class::MapOverlay:
        return "MapOverlayController";
    case Class::SingleWindowChooseCampaign:
        return "SingleWindowChooseCampaignController";
    case Class::ChooseForce:
        return "ChooseForceController";
    case Class::SingleWindowChooseScenario:
        return "SingleWindowChooseScenarioController";
    case Class::ChangeLog:
        return "ChangeLogController";
    case Class::CombinedNewGame:
        return "CombinedNewGameController";
    case Class::Message:
        return "MessageController";
    case Class::CampaignSelectionMap:
        return "CampaignSelectionMapController";
    case Class::Documentation:
        return "DocumentationController";
    case Class::ArmiesList:
        return "ArmiesListController";
    case Class::EditArmy:
        return "EditArmyController";
    case Class::NewArmy:
        return "NewArmyController";
    case Class::ChooseAIArmy:
        return "ChooseAIArmyController";
    case Class::ChooseMap:
        return "ChooseMapController";
    case Class::ChooseArmyBuilderScenario:
        return "ChooseArmyBuilderScenarioController";
    case Class::Multiplayer:
        return "MultiplayerController";
    case Class::LogIn:
        return "LogInController";
    case Class::About:
        return "AboutController";
    case Class::ArmiesPlay:
        return "ArmiesPlayController";
    }
    // Reached only for a value outside the listed enumerators.
    return "StandardWindowController";
}

// Gives a controller a way to show a line of text through the HUD. Without a HUD the function is
// empty, and calling an empty std::function throws, so the receiver has to test it first.
std::function<void(const std::string&)> WindowControllerFactory::tellOverMap() const
{
    HudHooks* hud = hud_;
    if (!hud)
        return {};
    // The lambda holds the HUD pointer and not the factory. A controller therefore keeps the HUD
    // that was set when it was made, even if hud_ changes later, and that HUD must outlive it.
    return [hud](const std::string& text) { hud->notifyNoLog(text); };
}

// The one place where the members shared by all controllers are filled, whichever class was made.
// They are set after construction, so a controller's constructor cannot use its own
// continueAction, cancelAction or tooltips yet.
std::unique_ptr<menuui::WindowController> WindowControllerFactory::createController(
    const std::string& windowName, engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const
{
    std::unique_ptr<menuui::WindowController> controller
        = makeController(windowName, root, isSmallVariant, isMobileVariant);
    if (!controller)
        controller = std::make_unique<menuui::StandardWindowController>(root);
    const menuui::WindowParameters parameters = menuui::WindowParameters::read(root);
    controller->continueAction = parameters.continueAction;
    controller->cancelAction = parameters.cancelAction;
    // Made after the controller, so it is given the control tree as the constructor left it,
    // including rows that a controller such as the weapons chart has cloned.
    controller->tooltips = std::make_unique<menuui::TooltipCollection>(root);
    return controller;
}

// Each case tests exactly what it is about to dereference and otherwise leaves `controller` null,
// which the end of the function turns into the standard controller. The test of with_ comes first
// in each condition because the members behind it can be read only when it is set.
std::unique_ptr<menuui::WindowController> WindowControllerFactory::makeController(
    const std::string& windowName, engine::ui::Widget* root, bool isSmallVariant, bool isMobileVariant) const
{
    std::unique_ptr<menuui::WindowController> controller;
    // Each class gets its maker here when it is built; until then its windows are standard.
    switch (classFor(windowName, mod_.usesCombinedNewGameWindow())) {
    // Depends on the HUD and not on with_. The key map is handed over as a pointer without a test,
    // so it may be null here. This is the only class that is told about the small and mobile
    // variants.
    case Class::MapOverlay:
        if (hud_)
            controller = std::make_unique<MapOverlayController>(
                root, inGameKeyMap_, isSmallVariant, isMobileVariant, *hud_);
        break;
    // Needs the collaborators of a game in play as well as the general ones: entities, session,
    // players, resources, replay and log come from endOfGame_. The braces fill the collaborator
    // struct by position, here and in the cases below, so a change in the order of its members
    // must be followed here.
    case Class::Objectives:
        if (with_ && endOfGame_)
            controller = std::make_unique<ObjectivesController>(root,
                ObjectivesController::Collaborators { with_->commands, with_->windows, endOfGame_->entities,
                    endOfGame_->session, endOfGame_->players, with_->frames, with_->armySession,
                    endOfGame_->resources, endOfGame_->replay, mod_, endOfGame_->gameLog });
        break;
    // Defeat, victory and draw windows share this class and are built alike. The window name is
    // not passed on, so the controller has to learn the outcome from what it is given here.
    case Class::ScoreScreen:
        if (with_ && endOfGame_)
            controller = std::make_unique<ScoreScreenController>(root,
                ScoreScreenController::Collaborators { with_->commands, with_->windows, with_->localPlayers,
                    mod_, with_->music, endOfGame_->achievements, with_->frames, endOfGame_->files,
                    endOfGame_->session, endOfGame_->players, endOfGame_->entities, endOfGame_->resources,
                    with_->launcher });
        break;
    case Class::ChooseDifficulty:
        if (with_)
            controller = std::make_unique<ChooseDifficultyController>(
                root, with_->commands, with_->windows, with_->localPlayers, with_->config, with_->timer);
        break;
    case Class::ChooseForce:
        if (with_)
            controller = std::make_unique<ChooseForceController>(root, with_->commands, with_->windows,
                with_->fixedArmies, with_->blueprints, with_->config, with_->timer, with_->helpUnitImages);
        break;
    // One prefix row covers many campaign menus, so the full window name is passed on to tell them
    // apart.
    case Class::CampaignMenu:
        if (with_)
            controller = std::make_unique<CampaignMenuController>(root, with_->commands, with_->windows, mod_,
                windowName, with_->localPlayers, with_->config, with_->blueprints, with_->armySession);
        break;
    case Class::CampaignVictory:
        if (with_)
            controller = std::make_unique<CampaignVictoryController>(
                root, with_->commands, with_->windows, with_->localPlayers);
        break;
    // The campaign and scenario pack lists come from the mod, everything else from the general
    // collaborators.
    case Class::ScenarioBriefing:
        if (with_)
            controller = std::make_unique<ScenarioBriefingController>(root,
                ScenarioBriefingController::Collaborators { with_->commands, with_->windows,
                    with_->blueprints, with_->session, with_->config, with_->timer, mod_.getCampaignList(),
                    mod_.getScenarioPackList(), with_->armySession, with_->frames, with_->launcher,
                    with_->files });
        break;
    // Reached through the prefix "scenario-menu", so the window name goes along here too.
    // "choose-scenario" is a separate exact name with a class of its own, below.
    case Class::ChooseScenario:
        if (with_)
            controller = std::make_unique<ChooseScenarioController>(
                root, with_->commands, with_->windows, mod_, with_->files, windowName);
        break;
    case Class::SingleWindowChooseScenario:
        if (with_)
            controller = std::make_unique<SingleWindowChooseScenarioController>(root, with_->commands,
                with_->windows, mod_, with_->blueprints, with_->sideSpecs, with_->files);
        break;
    // classFor yields this class only when the mod uses the combined new-game window, so no
    // further test of the mod is needed here.
    case Class::CombinedNewGame:
        if (with_)
            controller = std::make_unique<CombinedNewGameController>(root, mod_,
                CombinedNewGameController::Collaborators { with_->commands, with_->config, with_->windows,
                    with_->session, with_->sideSpecs, with_->files, with_->frames.getSpriteFrameCache() });
        break;
    case Class::Message:
        if (with_)
            controller = std::make_unique<MessageController>(root, with_->timer);
        break;
    // The constructor builds the whole chart at once, reading the mod's era and every weapon spec,
    // so the template controls must already be under root.
    case Class::WeaponsChart:
        if (with_)
            controller
                = std::make_unique<WeaponsChartController>(root, with_->commands, with_->weaponSpecs, mod_);
        break;
    case Class::HowTo:
        if (with_)
            controller = std::make_unique<HowToController>(root, with_->commands);
        break;
    // loadSavedGame is passed on without a test, so it may be empty here, whereas the load-game
    // window is not built without it. The three built addresses come from the controller class
    // itself and go in beside the configured ones.
    case Class::StartMenu:
        if (with_)
            controller = std::make_unique<StartMenuController>(root,
                StartMenuController::Collaborators { with_->commands, with_->timer, with_->windows,
                    with_->config, with_->blueprints, mod_, with_->files, with_->loadSavedGame, with_->music,
                    with_->http, with_->addresses, StartMenuController::builtNewsFeedAddress(),
                    StartMenuController::builtStoreAddress(), StartMenuController::builtWebsiteAddress() });
        break;
    case Class::ChangeLog:
        if (with_)
            controller = std::make_unique<ChangeLogController>(root, with_->files);
        break;
    // Needs nothing but the root, so this is the one special controller that is built whatever
    // else is set.
    case Class::Documentation:
        controller = std::make_unique<DocumentationController>(root);
        break;
    // The scenario list is optional and is passed by reference, so it has to be tested before it
    // is dereferenced. The map and test-scenario cases below treat their own optional members in
    // the same way.
    case Class::ChooseArmyBuilderScenario:
        if (with_ && with_->armyBuilderScenarios)
            controller = std::make_unique<ChooseArmyBuilderScenarioController>(
                root, *with_->armyBuilderScenarios, with_->commands, with_->windows);
        break;
    case Class::ChooseMap:
        if (with_ && with_->dataPackScenarios)
            controller = std::make_unique<ChooseMapController>(root,
                ChooseMapController::Collaborators { *with_->dataPackScenarios, with_->blueprints,
                    mod_.getCampaignList(), with_->commands, with_->windows, with_->frames, with_->session,
                    with_->armySession, with_->files });
        break;
    // Requires a clock besides the general collaborators; without one a "test-scenario" window
    // opens with the standard controller.
    case Class::TestScenario:
        if (with_ && with_->clock)
            controller = std::make_unique<TestScenarioController>(root, mod_,
                TestScenarioController::Collaborators { with_->session, with_->commands, with_->windows,
                    with_->blueprints, mod_.getCampaignList(), with_->armySession, with_->fixedArmies, with_->files,
                    *with_->clock, with_->dataRoot });
        break;
    case Class::ChooseCampaign:
        if (with_)
            controller = std::make_unique<ChooseCampaignController>(root, with_->commands, with_->windows,
                with_->config, mod_.getCampaignList(), with_->localPlayers);
        break;
    case Class::SingleWindowChooseCampaign:
        if (with_)
            controller = std::make_unique<SingleWindowChooseCampaignController>(root, with_->commands,
                with_->windows, mod_.getCampaignList(), with_->armySession, with_->blueprints, with_->config);
        break;
    // The shaders are required here because they are dereferenced in the call.
    case Class::CampaignSelectionMap:
        if (with_ && with_->shaders)
            controller = std::make_unique<CampaignSelectionMapController>(root, mod_.getCampaignList(),
                with_->commands, with_->windows, with_->localPlayers, with_->frames, *with_->shaders,
                with_->timer);
        break;
    // The entity manager is taken from the help pictures, so the window and its pictures work on
    // the same entities, and an entity number given to the controller must belong to that manager.
    // The blueprint help goes in untested, since the controller accepts that it is absent.
    case Class::UnitInfo:
        if (with_ && with_->combatInfo && with_->entityInfo)
            controller = std::make_unique<UnitInfoController>(with_->frames, root,
                with_->helpUnitImages.getEntityManager(), *with_->combatInfo, *with_->entityInfo, with_->commands,
                mod_, with_->blueprintHelp, with_->helpUnitImages);
        break;
    // Without a function to load a game the window would have nothing to act with, so it stays
    // standard. tellOverMap is evaluated now, so a HUD set later does not reach a window that is
    // already open.
    case Class::LoadGame:
        if (with_ && with_->loadSavedGame)
            controller = std::make_unique<LoadGameController>(root, with_->commands, with_->windows,
                with_->sideSpecs, mod_.getCampaignList(), with_->files, with_->loadSavedGame,
                mod_.getMainMenuWindow(), tellOverMap());
        break;
    // Mirrors the load-game case, but depends on the saving function; a factory given only one of
    // the two functions builds only the matching window.
    case Class::SaveGame:
        if (with_ && with_->saveGame)
            controller = std::make_unique<SaveGameController>(root, with_->commands, with_->windows,
                with_->sideSpecs, mod_.getCampaignList(), with_->files, with_->saveGame, mod_, tellOverMap());
        break;
    case Class::About:
        if (with_)
            controller = std::make_unique<AboutController>(
                root, mod_, with_->commands, with_->windows, with_->timer);
        break;
    // Serves the end-turn confirmation as well as the general settings. Its table names are exact,
    // so "settings-mouse" and "settings-keyboard" still reach their own classes.
    case Class::Settings:
        if (with_)
            controller = std::make_unique<SettingsController>(root, with_->commands, with_->config);
        break;
    // The backend is passed on untested and may be null; the login case below guards its own use
    // of the same pointer.
    case Class::ScreenRes:
        if (with_)
            controller = std::make_unique<ScreenResController>(
                root, with_->commands, with_->windows, mod_, with_->config, with_->backend);
        break;
    case Class::MouseSettings:
        if (with_)
            controller = std::make_unique<MouseSettingsController>(root, with_->commands, with_->config);
        break;
    // Four things are dereferenced here. Three belong to the general collaborators, while the
    // in-game key map is a member of the factory, so setting only one of the two sources is not
    // enough.
    case Class::KeyboardSettings:
        if (with_ && with_->keyHandler && with_->keyDescriptions && with_->configurableKeys && inGameKeyMap_)
            controller
                = std::make_unique<KeyboardSettingsController>(root, with_->commands, mod_, with_->config,
                    *with_->keyHandler, *with_->keyDescriptions, *inGameKeyMap_, *with_->configurableKeys);
        break;
    case Class::LogIn:
        if (with_ && with_->client && with_->netSession && with_->passwords && with_->scriptMethods
            && with_->frameAnimations && with_->keyDescriptions) {
            // Copied to a local so that the lambda holds the backend pointer and not the factory.
            // The clipboard is read each time the controller asks, and reads as an empty string
            // when there is no backend.
            const engine::Backend* backend = with_->backend;
            controller = std::make_unique<LogInController>(root, with_->commands, with_->windows, *with_->client,
                with_->config, *with_->scriptMethods, *with_->keyDescriptions, *with_->frameAnimations,
                *with_->passwords, *with_->netSession, with_->launcher, [backend] {
                    return backend ? backend->getClipboardText() : std::string();
                });
        }
        break;
    // Asks for less than the login window: passwords, script methods and key descriptions are not
    // needed. The player list is required in their place, and loadSavedGame may be empty.
    case Class::Multiplayer:
        if (with_ && with_->client && with_->netSession && with_->frameAnimations && with_->players)
            controller = std::make_unique<MultiplayerController>(root,
                MultiplayerController::Collaborators { with_->commands, with_->windows, *with_->client,
                    with_->config, mod_, *with_->players, with_->sideSpecs, with_->timer,
                    *with_->frameAnimations, *with_->netSession, with_->launcher, with_->files,
                    with_->frames.getSpriteFrameCache(), with_->dataRoot, &with_->session, &with_->armySession,
                    with_->loadSavedGame });
        break;
    case Class::NewArmy:
        if (with_ && with_->armySpecs) {
            // The session is optional for this window. The lambda asks it for the force builder's
            // restrictions at each call, so a change made while the window is open is seen;
            // without a session the default restrictions apply.
            const net::NetSession* session = with_->netSession;
            controller = std::make_unique<NewArmyController>(root, with_->commands, *with_->armySpecs,
                with_->windows, mod_, [session] {
                    return session ? session->getForceBuilderRestrictions() : armies::ForceBuilderRestrictions {};
                });
        }
        break;
    // Edits need both the army specs and the player's own content, so either one missing leaves
    // the window standard.
    case Class::EditArmy:
        if (with_ && with_->armySpecs && with_->playerContent)
            controller = std::make_unique<EditArmyController>(root, with_->commands, with_->blueprints,
                with_->frames, *with_->armySpecs, with_->windows, *with_->playerContent, mod_);
        break;
    // Unlike the new-army window, this one requires the session, and it receives the restrictions
    // as they stand when the window is made, not a function that asks again.
    case Class::ArmiesList:
        if (with_ && with_->armySpecs && with_->playerContent && with_->client && with_->netSession)
            controller = std::make_unique<ArmiesListController>(root,
                ArmiesListController::Collaborators { with_->commands, with_->windows, *with_->armySpecs, mod_,
                    *with_->playerContent, *with_->client, *with_->netSession, with_->launcher,
                    with_->frames.getSpriteFrameCache() },
                with_->netSession->getForceBuilderRestrictions());
        break;
    // Has the same four requirements as the armies list, but gets the client as a separate
    // argument and no restrictions.
    case Class::ArmiesPlay:
        if (with_ && with_->armySpecs && with_->playerContent && with_->client && with_->netSession)
            controller = std::make_unique<ArmiesPlayController>(root,
                ArmiesPlayController::Collaborators { with_->commands, with_->windows, *with_->armySpecs, mod_,
                    *with_->playerContent, *with_->netSession, with_->launcher,
                    with_->frames.getSpriteFrameCache() },
                *with_->client);
        break;
    case Class::ChooseAIArmy:
        if (with_ && with_->armySpecs)
            controller = std::make_unique<ChooseAIArmyController>(
                root, *with_->armySpecs, with_->windows, mod_, with_->commands, with_->launcher);
        break;
    // Covers Standard, and also any class that has no case yet. Because of this label a compiler
    // may stay silent about a forgotten case, and the only sign is a window that behaves as a
    // standard one.
    default:
        break;
    }
    // Nothing is logged when a special class could not be built. If a window ignores its own
    // controls, compare the condition in its case with what the factory was given.
    if (!controller)
        controller = std::make_unique<menuui::StandardWindowController>(root);
    return controller;
}

} // namespace wincontrollers
