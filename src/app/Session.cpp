/*
 * Runs the life of one game: starting a scenario, loading, saving, sending turns and unloading.
 * Commands that replace or end the game are queued for runDeferredCommands(). A start or a load
 * sets loadMode_, parses through load(), goes on in loadCompleted() at once or after the load
 * screen, and ends in finishLoad(), which frees loadMode_ and answers the completion; until then
 * further loads are refused. Saves asked for during an action wait in waitingSaves_ until the game
 * is at rest.
 */
#include "app/Session.h"

#include "app/SimulationObjects.h"
#include "components/ComponentType.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "drawing/ResourceManager.h"
#include "engine/FileUtils.h"
#include "events/EventData.h"
#include "gameui/InGameUI.h"
#include "logic/PlacementAudit.h"
#include "menuui/LoadScreen.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "net/Challenge.h"
#include "net/LauncherHandler.h"
#include "scripting/Script.h"
#include "state/SavedGameContainer.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticview/WorldRepresentation.h"
#include "staticview/WorldRepresentationBuilder.h"
#include "t2d/utils/DataSource.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <set>

namespace app
{

namespace
{

using BuilderMode = state::StateBuilder::LoadMode;

// compare() clips the length to the text, so a short text is simply unequal: "dat" against "data/"
// gives false.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The size is tested first, because with a suffix longer than the text the unsigned subtraction
// would wrap and compare() would throw.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "data/maps/a.json" becomes "maps/a.json"; a path without the prefix comes back unchanged.
std::string withoutDataPrefix(const std::string& path)
{
    return startsWith(path, "data/") ? path.substr(5) : path;
}

// Answers a request that was turned down. It goes to the caller's own completion and never to
// completion_, which may belong to a load still in progress. A null completion is allowed.
void refuse(const Session::Completion& completion)
{
    if (completion)
        completion(false);
}

// A steady clock, so that a change of the system time can neither stretch nor cut the time budget
// measured with it.
int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Session::Session(
    app::SimulationObjects& simulation, armies::ArmySession& armies, net::LauncherHandler& launcher)
    : sim_(simulation)
    , armies_(armies)
    , launcher_(launcher)
{
    // A network game keeps the state of every completed action (a resynchronisation asks for
    // it) and sends the turn once the local side has ended it: the autosave does both. It runs
    // after the script's triggers, which may end the game (and then autosave by themselves).
    sim_.eventManager.addListener(
        [this](const scripting::EventData& event) {
            if (event.type != scripting::EventId::ActionCompleted || !sim_.playerManager.isNetworkGame())
                return;
            const components::TurnCounterComponent* counter = turnCounter();
            if (counter && counter->stage != components::TurnCounterStage::Over)
                autosave();
        },
        this);
    // A queued command cannot unload the game in the middle of the script or event that issued it.
    // The autosave leaves the game in place and so runs directly.
    scripting::CommandManager& commands = sim_.commandManager;
    commands.addCommand(
        "startGame", [this](const std::string& path) { defer([this, path] { startGameCommand(path); }); }, {},
        this);
    commands.addCommand(
        "closeGame", [this]() { defer([this] { closeGame(); }); }, {}, this);
    commands.addCommand(
        "autosave", [this]() { autosave(); }, {}, this);
    commands.addCommand(
        "exit", [this]() { defer([this] { exit(); }); }, {}, this);
    commands.addCommand(
        "restartGame", [this]() { defer([this] { restartGame(); }); }, {}, this);
    commands.addCommand(
        "resumeGame", [this]() { defer([this] { resumeGame(); }); }, {}, this);
    commands.addCommand(
        "loadGame", [this](const std::string& name) { defer([this, name] { loadGame(name); }); }, {}, this);
}

Session::~Session()
{
    // Both registrations go first, so neither an event nor a command reaches a session that is
    // being taken apart.
    sim_.eventManager.removeListener(this);
    sim_.commandManager.removeCommands(this);
    *alive_ = false;
    // The alive flag is false by now, so a load screen or server answer that comes later does
    // nothing. dropScript() follows because unload() returns early without a world, while a load
    // still waiting for its sprites may already have left a script here.
    unload();
    dropScript();
}

void Session::setPresentation(SessionPresentation presentation)
{
    presentation_ = std::move(presentation);
}

// The simulation's world is the sign of a loaded game. While a load screen runs, the new world is
// still in pendingWorld_ and this stays false.
bool Session::isGameLoaded() const
{
    return sim_.getWorld() != nullptr;
}

void Session::defer(std::function<void()> command)
{
    deferred_.push_back(std::move(command));
}

void Session::runDeferredCommands()
{
    // Before the commands, which may unload the game the saves were asked of.
    takeWaitingSaves();
    // Commands queued while these run wait for the next frame.
    std::vector<std::function<void()>> commands;
    commands.swap(deferred_);
    // The loop walks the swapped-out list, so a command that queues another one cannot invalidate
    // it.
    for (auto& command : commands)
        command();
}

// Takes ownership. The old script is detached and destroyed first, and a null script installs no
// handler.
void Session::takeScript(std::unique_ptr<scripting::Script> script)
{
    dropScript();
    script_ = std::move(script);
    if (script_)
        sim_.eventManager.setScriptHandler(script_.get());
}

void Session::dropScript()
{
    // Only the session's own script is detached. While a new game loads, the builder's newer
    // script may already be the handler, and that one has to stay.
    if (script_ && sim_.eventManager.getScriptHandler() == script_.get())
        sim_.eventManager.setScriptHandler(nullptr);
    script_.reset();
}

void Session::showWindow(const std::string& name)
{
    if (presentation_.windows)
        presentation_.windows->showWindow(name);
}

// Returns the first turn counter in the entity store, or null without one. The pointer is good
// only until the entities are cleared, so it is fetched anew wherever time may have passed.
components::TurnCounterComponent* Session::turnCounter() const
{
    const auto& counters = sim_.entityManager.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return static_cast<components::TurnCounterComponent*>(counters.begin()->second.get());
}

// ---------------------------------------------------------------- starting and loading

void Session::startGameCommand(const std::string& path)
{
    size_t index = 0;
    // A scenario that belongs to no campaign starts with an empty campaign id. The index is
    // demanded by the look-up and not used here.
    const staticmodel::Campaign* campaign = sim_.mod.getCampaignList().findCampaignOfScenario(path, index);
    startGame(path, campaign ? campaign->getUid() : std::string(), state::NewGameSetup {}, nullptr);
}

// A refusal answers the caller's completion with false and leaves the session as it was. Once
// completion_ has been taken, the answer comes from finishLoad() instead.
void Session::startGame(const std::string& path, const std::string& campaignUid,
    const state::NewGameSetup& setup, Completion completion)
{
    if (isGameLoaded()) {
        logger_log(3, "Game already loaded.");
        refuse(completion);
        return;
    }
    if (loadMode_ != LoadMode::None) {
        logger_log(3, "Load already in progress.");
        refuse(completion);
        return;
    }
    // A script or a launcher names the scenario: only a state file below "data/".
    const std::string full = state::StateBuilder::isOriginalStatePath(path)
        ? sim_.files().fullPathForFilename(path)
        : std::string();
    // A refused path gives an empty string, so this one test catches it together with a look-up
    // result that has no folder. It also guarantees that the rfind() below finds a slash.
    if (full.find('/') == std::string::npos) {
        logger_log(3, "Invalid path '%s'", path.c_str());
        refuse(completion);
        return;
    }
    turnSent_ = false;
    completion_ = std::move(completion);
    logger_log(2, "Starting game: %s", path.c_str());
    state::StateBuilder& builder = sim_.stateBuilder;
    builder.setLoadMode(BuilderMode::NewScenario, nullptr, "");
    // Set before load(), which chooses its checks and its failure path by this mode.
    loadMode_ = LoadMode::StartScenario;
    // User commands stay off until startGameFinished() turns them on again, on success and on
    // failure.
    sim_.commandManager.setUserCommandsAccepted(false);
    builder.setNewGameSetup(setup);
    builder.setOriginalState(path);
    // The folder keeps its final slash: "/x/data/maps/a.json" gives "/x/data/maps/".
    builder.setStateDirectory(full.substr(0, full.rfind('/') + 1));
    scenarioPath_ = path;
    campaignUid_ = campaignUid;
    sim_.settings().setString(core::SETTING_LAST_LOADED_SCENARIO, path);
    armies_.scenarioStarting(path);
    // An empty text is passed on as it is; load() turns it into a failed start, which also cleans
    // up what was set here.
    load(t2d::utils::readTextFile(full), path);
}

// For callers that must not have the game replaced while they run. The name is copied into the
// queued command.
void Session::loadGameLater(const std::string& name)
{
    defer([this, name] { loadGame(name); });
}

void Session::loadGame(const std::string& name)
{
    // The ending is added before the checks, so they judge the name that is really opened: "slot1"
    // becomes "slot1.json", while "slot1.bin" stays.
    std::string fileName = name;
    if (!endsWith(fileName, ".json") && !endsWith(fileName, ".bin"))
        fileName += ".json";
    // A path is refused as what it is: only names in the saved-games folder are loaded.
    if (!t2d::utils::isPlainFileName(fileName)) {
        logger_log(3,
            "Cannot load '%s': a saved game is named by a plain file name in the saved-games folder",
            name.c_str());
        return;
    }
    if (!core::savedGameExists(fileName)) {
        logger_log(3, "Cannot load: saved file '%s' does not exist.", fileName.c_str());
        return;
    }
    loadSavedGame(fileName, nullptr);
}

// A ".bin" container is unpacked, any other file is read as plain text. An empty text counts as a
// failure, so on true there is something to parse.
bool Session::readSavedGameText(const std::string& path, std::string& text)
{
    if (endsWith(path, ".bin"))
        return state::readSavedGame(path, text);
    text = t2d::utils::readTextFile(path);
    if (text.empty()) {
        logger_log(3, "Can't read saved game '%s'", t2d::utils::stripLibraryDirectory(path).c_str());
        return false;
    }
    return true;
}

// Decides from the document alone and changes nothing. With "data/a.json" running, a local save of
// "data/b.json" gives AnotherScenario; the same save with a filled "netSides" object is refused,
// and so it is when the running game is a network game.
Session::SavedGameFit Session::fitOverRunningGame(const std::string& text, const std::string& fileName) const
{
    // Read as the state builder reads it: up to the first NUL.
    rapidjson::Document document;
    // The iterative parser keeps its stack on the heap, so a deeply nested file cannot exhaust the
    // call stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (document.HasParseError() || !document.IsObject()) {
        logger_log(3, "Cannot load '%s': it is not a saved game", fileName.c_str());
        return SavedGameFit::Refused;
    }
    // HasMember and the lookup keep clear of comparing member iterators, which C++20 finds ambiguous.
    if (!document.HasMember("originalstate"))
        return SavedGameFit::SameScenario;
    // An origin that is not a string matches neither of the two accepting cases and ends in the
    // refusal.
    const rapidjson::Value& origin = document["originalstate"];
    if (origin.IsString() && scenarioPath_ == origin.GetString())
        return SavedGameFit::SameScenario;
    // A local game gives way to a local game of another scenario, which the player chose to
    // load. A network game is never closed for it, nor closed to load one: a challenge's state
    // must load over its own game only.
    const bool networkSave = document.HasMember("netInstanceID")
        || (document.HasMember("netSides") && document["netSides"].IsObject()
            && document["netSides"].MemberCount() > 0);
    if (origin.IsString() && !networkSave && !sim_.playerManager.isNetworkGame())
        return SavedGameFit::AnotherScenario;
    logger_log(3, "Cannot load '%s' over the running game: it is a game of another scenario", fileName.c_str());
    return SavedGameFit::Refused;
}

// Loads in one of three ways: whole when no game runs, only the entities when the running game is
// of the same scenario, or whole after closing a running game of another scenario. The first keeps
// nothing to fall back on, the second keeps a copy of the old state.
void Session::loadSavedGame(const std::string& fileName, Completion completion)
{
    if (loadMode_ != LoadMode::None) {
        logger_log(3, "Load already in progress.");
        refuse(completion);
        return;
    }
    // Names come from scripts, windows and the replay: one file of the saved-games folder only.
    if (!t2d::utils::isPlainFileName(fileName)) {
        logger_log(3, "Cannot load: refused saved game name '%s'", fileName.c_str());
        refuse(completion);
        return;
    }
    const std::string path = core::getSavedGamePath(fileName);
    bool running = isGameLoaded();
    // Checked before anything of the running game goes.
    std::string text;
    // The fit is judged only for a readable text over a running game. Without a game, any readable
    // text passes here and the parse in load() decides.
    const SavedGameFit fit = !readSavedGameText(path, text) ? SavedGameFit::Refused
        : running                                             ? fitOverRunningGame(text, fileName)
                                                              : SavedGameFit::SameScenario;
    if (fit == SavedGameFit::Refused) {
        logger_log(3, "Saved game load failed");
        refuse(completion);
        return;
    }
    // A save asked of the running game would otherwise be taken of the game loaded over it.
    dropWaitingSaves();
    closedForLoad_ = false;
    if (running && fit == SavedGameFit::AnotherScenario) {
        logger_log(2, "'%s' is a game of another scenario: closing the running game to load it whole",
            fileName.c_str());
        unload();
        // The rest now goes as if no game had been running, and closedForLoad_ makes a failure
        // lead back to the start menu.
        running = false;
        closedForLoad_ = true;
    }
    if (running) {
        logger_log(2, "Game already loaded. Will unload only the state before loading saved game.");
        // A full copy in text form, taken before the entities are cleared. restoreKeptState()
        // reads it back if the load fails.
        keptState_ = sim_.stateWriter.writeText(scenarioPath_, worldFile_, scriptFile_);
        turnSent_ = false;
        sim_.entityManager.clear();
    }
    turnSent_ = false;
    armies_.setHistorySaveName(fileName);
    completion_ = std::move(completion);
    logger_log(2, "Loading saved game: %s", t2d::utils::stripLibraryDirectory(path).c_str());
    state::StateBuilder& builder = sim_.stateBuilder;
    if (running) {
        loadMode_ = LoadMode::StateOnly;
        // The builder reads against the world that is already there. The origin is set beforehand,
        // so a document that names none still belongs to the running scenario.
        builder.setLoadMode(BuilderMode::StateOnly, sim_.getWorld(), scenarioPath_);
        builder.setOriginalState(scenarioPath_);
    } else {
        loadMode_ = LoadMode::SavedGame;
        builder.setLoadMode(BuilderMode::SavedGame, nullptr, "");
        builder.setOriginalState("");
        builder.setStateDirectory("");
    }
    sim_.commandManager.setUserCommandsAccepted(false);
    // With a load screen this returns before the game is in place: ok then means that the document
    // was accepted.
    const bool ok = load(text, fileName);
    armies_.savedGameLoaded(ok, builder.getOriginalState());
}

// Parses the text into the builder and either ends the load as failed or carries it on. The return
// value speaks of the document; the completion is answered through finishLoad() on both paths,
// perhaps only after this has returned.
bool Session::load(const std::string& text, const std::string& displayName)
{
    state::StateBuilder& builder = sim_.stateBuilder;
    bool ok = false;
    if (!text.empty()) {
        t2d::utils::NestedJsonReader reader;
        ok = reader.read(t2d::utils::DataSource(text.c_str(), displayName), &builder) && builder.getSuccess();
    }
    // A whole load has to bring a world of its own; a state-only load goes on with the running
    // one.
    if (ok && loadMode_ != LoadMode::StateOnly)
        ok = builder.getWorld() != nullptr;
    if (!ok) {
        if (loadMode_ != LoadMode::StateOnly) {
            // What a failed read left behind must not stay reachable through the
            // event manager or the entity factory.
            std::unique_ptr<scripting::Script> script = builder.takeScript();
            // The handler is put back only if the builder had installed the failed script. script_
            // may be null, which leaves no handler.
            if (script && sim_.eventManager.getScriptHandler() == script.get())
                sim_.eventManager.setScriptHandler(script_.get());
            // The factory lets go of the failed world before the next step destroys it.
            if (builder.getWorld())
                sim_.entityFactory.clearWorld();
            builder.takeWorld().reset();
        }
        if (loadMode_ == LoadMode::SavedGame || loadMode_ == LoadMode::StateOnly) {
            logger_log(3, "Saved game load failed");
            savedGameLoadFinished(false);
        } else {
            logger_log(3, "Start game failed");
            startGameFinished(false);
        }
        return false;
    }
    // The map, the script and the sprites stay, so there is nothing to wait for.
    if (loadMode_ == LoadMode::StateOnly) {
        loadCompleted();
        return true;
    }
    pendingWorld_ = builder.takeWorld();
    takeScript(builder.takeScript());
    worldFile_ = builder.getWorldFile();
    scriptFile_ = builder.getScriptFile();
    // Only a new scenario gets a fresh seed. A saved game is not reseeded, so its die stays as the
    // load left it.
    if (loadMode_ == LoadMode::StartScenario)
        sim_.replaySystem.seedDieFromClock();

    const std::string name = builder.getOriginalState().empty() ? scenarioPath_ : builder.getOriginalState();
    // A set, so a sheet wanted by the interface, the map and the systems is listed once.
    std::set<std::string> sheets;
    if (presentation_.inGameUI)
        presentation_.inGameUI->collectSpriteSheets(sheets);
    if (presentation_.representationBuilder)
        presentation_.representationBuilder->collectSpriteSheets(sheets, *pendingWorld_, name);
    sim_.systemManager.collectSpriteSheets(sheets);
    if (presentation_.resources)
        presentation_.resources->freeResources(core::ResourceManager::OnRequest);
    // Without a load screen no sheets are fetched ahead, and the completion has been answered by
    // the time load() returns.
    if (!presentation_.loadScreen) {
        loadCompleted();
        return true;
    }
    // The screen may call back after the session has gone. The expired pointer tells of a
    // destroyed session, the false flag of one in the middle of its destructor.
    std::weak_ptr<bool> alive = alive_;
    presentation_.loadScreen->start(std::vector<std::string>(sheets.begin(), sheets.end()), [this, alive] {
        if (!alive.expired() && *alive.lock())
            loadCompleted();
    });
    return true;
}

// Brings systems and caches in line with newly read entities on an unchanged map. The position,
// move and vision data were worked out for the entities that have been cleared, so they are reset.
// Both a state-only load and the return to the kept state end here.
void Session::stateOnlyLoaded()
{
    const staticmodel::World& world = *sim_.getWorld();
    sim_.systemManager.stateOnlyLoaded();
    sim_.entityLinkSystem.readState(sim_.stateBuilder.getLinkState());
    sim_.positionInfo.reset();
    sim_.entityInfo.setWorld(world);
    sim_.moveInfo.reset();
    sim_.visionInfo.reset();
}

void Session::loadCompleted()
{
    // A newly loaded game may have its battle reported once more.
    battleReported_ = false;
    state::StateBuilder& builder = sim_.stateBuilder;
    // The origin named by the document wins; the path of the start request serves when the builder
    // has none.
    const std::string name = builder.getOriginalState().empty() ? scenarioPath_ : builder.getOriginalState();
    if (loadMode_ == LoadMode::StateOnly) {
        stateOnlyLoaded();
        // The saved game's players, as when no game was running: otherwise who
        // plays which side stays the old game's, and the game written back
        // from here no longer matches the one that was loaded.
        sim_.playerManager.setSavedAIStates(builder.getAIStates());
        sim_.playerManager.scenarioLoaded(
            sim_.getWorld(), builder.getAISides(), builder.getNetSides(), builder.getNetInstanceID());
        sim_.aiAccelerator.readState(builder.getSpeedUpState());
    } else if (pendingWorld_) {
        // The reference outlives the move of pendingWorld_ below: moving the pointer changes the
        // owner, not the address of the world.
        const staticmodel::World& world = *pendingWorld_;
        // Without a representation builder this stays null, and null is what the systems and the
        // interface are then given.
        representation_.reset();
        if (presentation_.representationBuilder)
            representation_ = presentation_.representationBuilder->build(world, name);
        // The entity store, the position index, the factory, the spawner, the rule
        // queries and the query manager take the world here.
        sim_.loadWorld(std::move(pendingWorld_));
        sim_.systemManager.scenarioLoaded(world, representation_.get());
        // A saved game's formations go on falling in as they were; a scenario's all line up.
        if (loadMode_ == LoadMode::SavedGame)
            sim_.entityLinkSystem.readState(builder.getLinkState());
        // Handed over first, so the player manager already holds the saved states when
        // scenarioLoaded() gives out the sides.
        sim_.playerManager.setSavedAIStates(builder.getAIStates());
        // Once per load, naming the file: the game goes on with these units, but a
        // modder should hear of them before a player does.
        const std::string file = name.starts_with("data/") ? name : "data/" + name;
        for (const logic::PlacementAudit::Finding& finding :
            logic::PlacementAudit(sim_.entityManager, sim_.positionInfo, sim_.combatInfo).find())
            logger_log(3, "%s: %s", file.c_str(), finding.text.c_str());
        sim_.playerManager.scenarioLoaded(
            &world, builder.getAISides(), builder.getNetSides(), builder.getNetInstanceID());
        if (loadMode_ == LoadMode::SavedGame)
            sim_.aiAccelerator.readState(builder.getSpeedUpState());
        sim_.limitedInformation.refresh();
        if (presentation_.inGameUI)
            presentation_.inGameUI->scenarioLoaded(world, representation_.get());
        armies_.scenarioLoaded(world);
        sim_.gameLog.logScenarioLoaded(world, name);
    }
    if (loadMode_ == LoadMode::SavedGame || loadMode_ == LoadMode::StateOnly)
        savedGameLoadFinished(true);
    else
        startGameFinished(true);
}

void Session::finishLoad(bool success)
{
    // Everything that belongs to this load is cleared before the completion runs, so the
    // completion may itself start the next load.
    loadMode_ = LoadMode::None;
    closedForLoad_ = false;
    keptState_.clear();
    if (completion_) {
        Completion completion = std::move(completion_);
        // A moved-from std::function has no specified content, so it is emptied explicitly. This
        // comes before the call, since the completion may store a new one.
        completion_ = nullptr;
        completion(success);
    }
}

void Session::startGameFinished(bool success)
{
    sim_.commandManager.setUserCommandsAccepted(true);
    if (success) {
        // Comes before PreGameStart is raised, so that event's handlers meet the armies already
        // deployed.
        armies_.deployArmies();
        sim_.eventManager.raise(scripting::EventData(scripting::EventId::PreGameStart));
        if (presentation_.windows)
            presentation_.windows->showWindowClosingOthers("map-overlay");
        if (presentation_.inGameUI)
            presentation_.inGameUI->setupHud();
        sim_.stateBuilder.reset();
    } else {
        sim_.stateBuilder.reset();
        // The failed read may have created some entities before it stopped. With them and the path
        // gone, the session is as empty as before the start.
        sim_.entityManager.clear();
        scenarioPath_.clear();
        campaignUid_.clear();
    }
    finishLoad(success);
}

// Returns false when no state was kept, the world is gone or the kept text cannot be read back;
// the caller then closes the scenario.
bool Session::restoreKeptState()
{
    if (keptState_.empty() || !sim_.getWorld())
        return false;
    state::StateBuilder& builder = sim_.stateBuilder;
    // Removes what the failed document had created, so the kept state is not mixed with it.
    sim_.entityManager.clear();
    // The failed load may have stopped the builder in the middle of its document.
    builder.reset();
    builder.setLoadMode(BuilderMode::StateOnly, sim_.getWorld(), scenarioPath_);
    builder.setOriginalState(scenarioPath_);
    t2d::utils::NestedJsonReader reader;
    if (!reader.read(t2d::utils::DataSource(keptState_.c_str(), "the running game"), &builder)
        || !builder.getSuccess())
        return false;
    // The players need no reset: sides are given out only by a load that completes, so they are
    // still those of the running game.
    stateOnlyLoaded();
    return true;
}

void Session::savedGameLoadFinished(bool success)
{
    sim_.commandManager.setUserCommandsAccepted(true);
    state::StateBuilder& builder = sim_.stateBuilder;
    // Remembered here, because finishLoad() sets the mode back to None.
    const bool stateOnly = loadMode_ == LoadMode::StateOnly;
    // A saved game that failed over a running game leaves that game as it was.
    if (!success && stateOnly && restoreKeptState()) {
        logger_log(3, "Saved game load failed; the running game goes on.");
        builder.reset();
        finishLoad(false);
        return;
    }
    // The origin, and not the name of the saved file, becomes the scenario path that later saves
    // and a restart use.
    scenarioPath_ = builder.getOriginalState();
    campaignUid_.clear();
    if (success) {
        size_t index = 0;
        // The campaign is looked up for the local player's side, which is known only once the
        // saved sides have been given out.
        const auto side = static_cast<int32_t>(sim_.playerManager.getLocalPlayerId());
        if (const staticmodel::Campaign* campaign
            = sim_.mod.getCampaignList().findCampaignOfScenarioForSide(scenarioPath_, side, index))
            campaignUid_ = campaign->getUid();
    }
    logger_log(2, "  Saved game origin: %s", withoutDataPrefix(scenarioPath_).c_str());
    sim_.settings().setString(core::SETTING_LAST_LOADED_SCENARIO, scenarioPath_);
    // Reset only now, since the origin was read from it above. This leaves it ready for the next
    // load.
    builder.reset();
    if (success) {
        if (stateOnly) {
            // The map and its windows are still in place, so the interface only hears that play
            // has begun. A whole load also has to open the map overlay and set up the HUD.
            if (presentation_.inGameUI)
                presentation_.inGameUI->gameStarted();
        } else {
            if (presentation_.windows)
                presentation_.windows->showWindowClosingOthers("map-overlay");
            if (presentation_.inGameUI)
                presentation_.inGameUI->setupHud();
        }
    } else {
        sim_.entityManager.clear();
        if (stateOnly) {
            logger_log(3, "A state-only load failed. Closing the scenario.");
            unload();
            // With a completion set, the choice of the next window is left to whoever asked for
            // the load.
            if (!completion_)
                showWindow("start-menu");
        } else if (closedForLoad_) {
            // The game closed for this load is gone: the windows that stood over it lead nowhere.
            if (presentation_.windows)
                presentation_.windows->closeAllWindows();
            showWindow("start-menu");
        }
        // The path taken from the builder must not outlive a failed load, because save() and
        // autosave() take a filled path as part of a complete game.
        if (!isGameLoaded())
            scenarioPath_.clear();
    }
    finishLoad(success);
}

// ---------------------------------------------------------------- saving

bool Session::save(const std::string& fileName)
{
    // Writes at once, whatever is under way; saveAtRest() is the form that waits. A game can be
    // written only with a turn counter, a world, a script and an origin.
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter || !isGameLoaded() || !script_ || scenarioPath_.empty())
        return false;
    const bool network = sim_.playerManager.isNetworkGame();
    // A local game that is over is not saved. A network game is, because its final state still has
    // to be sent.
    if (counter->stage == components::TurnCounterStage::Over && !network)
        return false;
    // Only a bare name passes: "a.json" is accepted, "../a.json" is refused.
    if (!t2d::utils::isPlainFileName(fileName)) {
        logger_log(3, "Cannot save: refused saved game name '%s'", fileName.c_str());
        return false;
    }
    if (!sim_.stateWriter.write(
            core::getSavedGamePath(fileName), scenarioPath_, worldFile_, scriptFile_, network)) {
        // Counts writes that failed; the refusals above return without counting.
        ++failedSaves_;
        return false;
    }
    armies_.gameSaved(fileName, fileName == core::getAutosaveFileName());
    return true;
}

// Asks each place where part of an action may still be pending. Having no game, or a load in
// progress, counts as not at rest, so callers that care about the difference test isGameLoaded()
// as well.
bool Session::isAtRest() const
{
    const components::TurnCounterComponent* counter = turnCounter();
    if (!counter || !isGameLoaded() || loadMode_ != LoadMode::None)
        return false;
    // The exact comparison with 0.0f is meant for a cleared timer: any time left, however small,
    // is an action under way.
    return counter->activeEntities.empty() && counter->entitiesToDeactivate.empty()
        && counter->completionCountdown == 0 && counter->actionTime == 0.0f
        && sim_.entityManager.getComponents(components::ComponentType::Projectile).empty()
        // A volley's later rounds wait in the weapon system, which no save holds.
        && sim_.rangedWeaponSystem.getDelayedShotCount() == 0 && sim_.orderDispatcher.getPendingCount() == 0;
}

// Keeps one waiting save for a file name. Two autosaves asked for during the same action lead to
// one write: the first callback hears false at once, the second hears the result once the action
// has ended.
void Session::saveAtRest(const std::string& fileName, SaveDone done)
{
    for (auto waiting = waitingSaves_.begin(); waiting != waitingSaves_.end(); ++waiting)
        if (waiting->fileName == fileName) {
            // The callback is moved out and its entry erased before it is called, since it may
            // change waitingSaves_ itself. The break then keeps the invalidated iterator from
            // being used again.
            SaveDone replaced = std::move(waiting->done);
            waitingSaves_.erase(waiting);
            if (replaced)
                replaced(false);
            break;
        }
    // Without a game there is nothing to wait for: save() returns false and done hears it within
    // this call.
    if (!isGameLoaded() || isAtRest()) {
        const bool written = save(fileName);
        if (done)
            done(written);
        return;
    }
    logger_log(2, "Save: '%s' waits for the action under way to end", fileName.c_str());
    waitingSaves_.push_back({ fileName, std::move(done) });
}

void Session::takeWaitingSaves()
{
    // A busy game keeps its saves waiting. Without a game they go through, so that save() refuses
    // them and their callbacks are answered.
    if (waitingSaves_.empty() || (isGameLoaded() && !isAtRest()))
        return;
    std::vector<WaitingSave> saves;
    // Swapped out first, so a callback that asks for another save adds to the emptied member and
    // not to the list being walked.
    saves.swap(waitingSaves_);
    for (WaitingSave& waiting : saves) {
        const bool written = save(waiting.fileName);
        if (waiting.done)
            waiting.done(written);
    }
}

// Answers the waiting requests with false instead of writing them. It has to run before the game
// they were asked of is unloaded or overwritten.
void Session::dropWaitingSaves()
{
    std::vector<WaitingSave> saves;
    saves.swap(waitingSaves_);
    for (WaitingSave& waiting : saves)
        if (waiting.done)
            waiting.done(false);
}

void Session::autosave()
{
    // A local game gets its autosave file written, or deleted once the game is over. A network
    // game gets its turn state written under a name of its own and, depending on the phasing side
    // and the challenge, sent as well.
    net::Client& client = sim_.client;
    if (sim_.replaySystem.getReplayMode() == 1 && client.currentChallengeHasState())
        return;
    const components::TurnCounterComponent* counter = turnCounter();
    // A shared pointer of this call's own, so the challenge lives to the end of the method even if
    // the client lets go of it meanwhile.
    const std::shared_ptr<net::Challenge> challenge = client.getCurrentChallenge();
    const bool network = sim_.playerManager.isNetworkGame();
    if (network && challenge) {
        if (challenge->stage() == net::ServerChallengeStage::Complete || !counter)
            return;
        // The phasing player's device sends the turn; so does the device that has
        // just ended its own turn, once the game has reached that end-turn step.
        if (challenge->getUserNameForSide(counter->phasingSide) != client.getUserName()
            && counter->stepIndex != sim_.replaySystem.getLastEndTurnStep())
            return;
        // The end of the game is sent once, by the device that made its last move: the
        // server refuses a second upload of a game that has ended.
        if (counter->stage == components::TurnCounterStage::Over
            && counter->stepIndex == sim_.replaySystem.getLastRemoteStep())
            return;
    } else if (!counter) {
        return;
    }
    // counter is not null from here on: both branches above return without one.
    if (!isGameLoaded() || !script_ || scenarioPath_.empty())
        return;
    const bool over = counter->stage == components::TurnCounterStage::Over;
    if (over && !network) {
        const std::string path = core::getSavedGamePath(core::getAutosaveFileName());
        // With the file gone, resumeGame() finds nothing to resume. A network game that is over
        // does not come here and goes on to send its end.
        if (t2d::utils::isRegularFile(path)) {
            logger_log(2, "Deleting save %s", path.c_str());
            t2d::utils::removeFile(path);
        }
        return;
    }
    const std::string& instance = sim_.playerManager.getNetInstanceID();
    // Instance "abc" at step 12 gives "out-abc-12.json". clearOldFiles() finds these files by the
    // "out-" prefix.
    const std::string outgoing
        = fmt::format("out-{}-{}.json", instance, static_cast<uint32_t>(counter->stepIndex));
    // The instance id comes from the saved state: it must not lead out of the folder.
    if (network && !t2d::utils::isPlainFileName(outgoing)) {
        logger_log(3, "Autosave: refused network instance id '%s'", instance.c_str());
        return;
    }
    // These cases are only written: a local game, and a turn the local side is still playing while
    // the server already has a state. Other network cases, the end of the game among them, go on
    // to the upload.
    if (!network
        || (sim_.playerManager.getLocalPlayerId() == counter->phasingSide && !over
            && client.currentChallengeHasState())) {
        if (!network) {
            // Asked for inside the step that completed an action: the rest of that step and
            // the computer's next decision are still to come, so it is written after the frame.
            saveAtRest(core::getAutosaveFileName(), [this](bool written) {
                // A game that ended meanwhile has no autosave to keep.
                const components::TurnCounterComponent* now = turnCounter();
                // The counter is fetched again because this may run frames later, when the one
                // seen above has gone.
                if (!written && now && now->stage != components::TurnCounterStage::Over)
                    logger_log(3, "Autosave: the game was not saved");
            });
        } else if (!save(outgoing))
            logger_log(3, "Autosave: the game was not saved");
    } else {
        if (!challenge) {
            logger_log(3, "In a network game but there is no loaded challenge.");
            return;
        }
        // A turn that was not written must be neither sent nor logged as sent.
        if (!save(outgoing)) {
            logger_log(3, "Autosave: the turn state was not written; the turn is not sent.");
            return;
        }
        int phasingIndex = challenge->getParticipantIndexForSide(counter->phasingSide);
        // A phasing side the challenge does not know is sent as participant 0, so no negative
        // index goes out.
        if (phasingIndex < 0) {
            logger_log(3, "Loaded challenge did not contain phasing side EID %u", counter->phasingSide);
            phasingIndex = 0;
        }
        // These stay at -1 and false while the game runs. Once it is over, either draw is set or
        // the index is looked up from the winning side.
        int winnerIndex = -1;
        bool draw = false;
        if (over) {
            if (counter->winner == 0xFFFFFFFFu)
                draw = true;
            else
                winnerIndex = challenge->getParticipantIndexForSide(counter->winner);
        }
        std::vector<uint32_t> sides;
        for (const auto& [id, component] : sim_.entityManager.getComponents(components::ComponentType::Side))
            sides.push_back(id);
        // The scores and resignations are sent as plain lists without ids, so their order has to
        // carry the meaning: sides 7 and 3 are sent as 3, 7, in whatever order the store yields
        // them.
        std::sort(sides.begin(), sides.end());
        std::vector<float> scores;
        std::vector<bool> resigned;
        for (uint32_t id : sides) {
            const auto* side = sim_.entityManager.peek<components::SideComponent>(id);
            // A score that is not a number goes out as 0; the others pass unchanged.
            scores.push_back(std::isnan(side->score) ? 0.0f : side->score);
            resigned.push_back(side->surrendered);
        }
        sim_.gameLog.logSendingTurn(
            phasingIndex, counter->gameTurn, winnerIndex, draw, counter->stepIndex, scores, resigned);
        std::weak_ptr<bool> alive = alive_;
        // Told before the client is called, so the news of the sending comes ahead of even an
        // immediate answer.
        if (turnSending_)
            turnSending_();
        client.sendTurn(t2d::utils::getBaseName(outgoing) + ".bin", instance, phasingIndex, counter->gameTurn,
            winnerIndex, draw, counter->stepIndex, scores, resigned,
            [this, alive](int32_t result, const std::string& id) {
                // The answer may arrive after the session was destroyed; no member may be touched
                // then.
                if (alive.expired() || !*alive.lock())
                    return;
                // A refusal was shown to the player by the client; the turn counts as not sent.
                if (result == 0)
                    onTurnSent(id);
                // Hears refusals as well, where onTurnSent() hears successes only.
                if (turnAnswered_)
                    turnAnswered_(result);
            });
    }
    // Runs after a written turn and after a sent one. A save that waits for the action to end may
    // still be outstanding here.
    armies_.saveHistoryIfDirty();
}

void Session::onTurnSent(const std::string& challengeId)
{
    // The answer may come when another game is already loaded, so it counts only if it names the
    // challenge being played now.
    if (!sim_.playerManager.isNetworkGame() || challengeId != sim_.playerManager.getNetInstanceID())
        return;
    // The first action of a game without a state on the server sends the state while the local
    // side still phases: that gives the server its state, it does not end the local turn.
    const components::TurnCounterComponent* phasing = turnCounter();
    // A game that is over passes even while the local side phases, since no local turn is left to
    // go on with.
    if (phasing && phasing->stage != components::TurnCounterStage::Over
        && phasing->phasingSide == sim_.playerManager.getLocalPlayerId())
        return;
    turnSent_ = true;
    if (const components::TurnCounterComponent* counter = turnCounter())
        if (presentation_.inGameUI)
            presentation_.inGameUI->turnSent(counter->stage == components::TurnCounterStage::Over);
}

// ---------------------------------------------------------------- resume, restart, close, exit

void Session::resumeGame()
{
    if (core::savedGameExists(core::getAutosaveFileName()))
        loadSavedGame(core::getAutosaveFileName(), nullptr);
    else
        logger_log(3, "Cannot resume: no autosave file.");
}

// Does not start the scenario itself: it unloads the game and opens the window where the scenario
// is chosen or briefed, which depends on its campaign.
void Session::restartGame()
{
    if (!isGameLoaded())
        return;
    // A copy, because unload() clears scenarioPath_.
    const std::string path = scenarioPath_;
    const std::string shortPath = path.rfind("data/", 0) == 0 ? path.substr(5) : path;
    // Filled by the look-up below with the scenario's place in its campaign, which the force
    // choice needs.
    size_t index = 0;
    const staticmodel::Campaign* campaign = sim_.mod.getCampaignList().findCampaignOfScenario(path, index);
    unload();
    menuui::WindowManager* windows = presentation_.windows;
    if (windows)
        windows->closeAllWindows();
    if (!campaign) {
        showWindow("start-menu");
        showWindow("choose-difficulty-level");
        // The controller is asked for after its window was shown. Without a window manager or a
        // controller the set-up is skipped, as in the branches below.
        if (auto* controller
            = windows ? windows->getController<wincontrollers::ChooseDifficultyController>() : nullptr)
            controller->setScenario(shortPath, nullptr);
    } else if (campaign->hasOptionalForces()) {
        showWindow("start-menu");
        showWindow(campaign->getWindow());
        showWindow("choose-campaign-force");
        if (auto* controller
            = windows ? windows->getController<wincontrollers::ChooseForceController>() : nullptr)
            controller->setCampaign(campaign, campaign->getScenario(index), armies_.getHistorySaveName());
    } else if (campaign->isTutorial()) {
        showWindow("scenario-briefing");
        // A tutorial is played at Standard, without a difficulty choice.
        if (auto* controller = windows
                ? windows->getWindowController<wincontrollers::ScenarioBriefingController>(
                    "scenario-briefing")
                : nullptr)
            controller->showScenario(shortPath, campaign, 1, false);
    } else if (sim_.mod.usesCombinedNewGameWindow()) {
        showWindow("start-menu");
        showWindow("new-game");
        // The window is told the position and not the path: if the third scenario matches, i is 2
        // and the script is "selectScenario(2);". The timer takes it with a frame count of 3
        // instead of running it at once.
        for (size_t i = 0; i < campaign->getScenarioCount(); ++i)
            if (campaign->getScenarioPathAt(i) == path) {
                sim_.timer.addFrameScript(3, fmt::format("selectScenario({});", i));
                break;
            }
    } else {
        showWindow("start-menu");
        showWindow(campaign->getWindow());
        showWindow("choose-difficulty-level");
        if (auto* controller
            = windows ? windows->getController<wincontrollers::ChooseDifficultyController>() : nullptr)
            controller->setScenario(shortPath, campaign);
    }
}

void Session::unload()
{
    // Stands before the early return, so waiting requests are answered even when no world is
    // loaded.
    dropWaitingSaves();
    // Makes a repeated call harmless, such as the destructor's after closeGame().
    if (!isGameLoaded())
        return;
    turnSent_ = false;
    // The systems hear that the entities go while the world is still there.
    sim_.entityManager.clear();
    // Goes after the entities, so the script is still attached while they are removed.
    dropScript();
    scenarioPath_.clear();
    battleReported_ = false;
    // Keeps the campaign known after the unload, when campaignUid_ is empty.
    unloadedCampaignUid_ = campaignUid_;
    campaignUid_.clear();
    if (presentation_.inGameUI)
        presentation_.inGameUI->unload();
    // The interface was unloaded just before, since loadCompleted() had given it a reference to
    // this world.
    sim_.unloadWorld();
    // After the systems heard of the unload: the static draw system holds the map until then.
    representation_.reset();
    // The next game loads its own sheets whole.
    if (presentation_.resources)
        presentation_.resources->releaseSpriteSheets();
    armies_.unloaded();
    // The challenge belonged to the game that went: what is played next is local unless it
    // is started from another challenge, which names its own.
    sim_.client.setCurrentChallenge(nullptr);
}

void Session::closeGame()
{
    if (!isGameLoaded())
        return;
    // If the launcher takes over, the game is left loaded and no window is changed here.
    if (launcher_.exitIfLaunchedExternally())
        return;
    // Asked while the game is still loaded; it picks the window shown at the end.
    const bool network = sim_.playerManager.isNetworkGame();
    unload();
    if (presentation_.windows)
        presentation_.windows->closeAllWindows();
    showWindow(network ? "multiplayer" : "start-menu");
}

Session::ClearedFiles Session::clearOldFiles()
{
    // File ages are measured against the wall clock and the time spent against the steady clock.
    // The other overload takes both as arguments, so it can run on set times.
    return clearOldFiles(
        t2d::utils::getLibraryDirectory(), static_cast<int64_t>(std::time(nullptr)), steadyMilliseconds);
}

Session::ClearedFiles Session::clearOldFiles(
    const std::string& libraryDirectory, int64_t nowSeconds, const std::function<int64_t()>& monotonicMs)
{
    ClearedFiles cleared;
    // One deadline serves both sweeps: what the outgoing files use up is missing for the game
    // logs.
    const int64_t deadline = monotonicMs() + kClearBudgetMs;
    const std::string saved = libraryDirectory + "savedgames/";
    if (!t2d::utils::isDirectory(saved))
        return cleared;
    // A file has to be strictly older than this; one changed exactly at the cutoff stays.
    const int64_t cutoff = nowSeconds - kOldFileAgeSeconds;
    // Stops, saying so, when the budget ran out.
    const auto sweep = [&](const std::string& folder, const char* prefix, const char* suffixA,
                           const char* suffixB, int& count, bool gameLogs) {
        for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(folder)) {
            const std::string& name = entry.name;
            // The name is tested before the disk is asked for the time, and removal comes last:
            // only a matching old file is deleted, and only a successful deletion is counted.
            if (!entry.isDirectory && startsWith(name, prefix)
                && (endsWith(name, suffixA) || endsWith(name, suffixB))
                && t2d::utils::getModificationTime(folder + name) < cutoff
                && t2d::utils::removeFile(folder + name))
                ++count;
            // Tested after each entry and not before, so a sweep that begins past the deadline
            // still handles one entry and then stops.
            if (monotonicMs() >= deadline) {
                if (gameLogs)
                    logger_log(2, "Clearing gamelog files is taking too long, stopping after %i", count);
                else
                    logger_log(2, "Clearing outbound files is taking too long, stopping after %i", count);
                return;
            }
        }
    };
    sweep(saved, "out-", ".json", ".bin", cleared.outgoing, false);
    if (t2d::utils::isDirectory(libraryDirectory))
        sweep(libraryDirectory, "gamelog-", ".json", ".gz", cleared.gameLogs, true);
    return cleared;
}

// Lets one caller per loaded game report the battle: the first gets true, later ones false until a
// load or an unload clears the flag. Without a game nobody may claim it.
bool Session::claimBattleReport()
{
    if (!isGameLoaded() || battleReported_)
        return false;
    battleReported_ = true;
    return true;
}

void Session::exit()
{
    // Stays set even when the call returns below without ending the application.
    shuttingDown_ = true;
    clearOldFiles();
    // While the log says it is not finished, this call does not end the application.
    if (!sim_.gameLog.finish())
        return;
    if (presentation_.endApplication)
        presentation_.endApplication();
}

} // namespace app
