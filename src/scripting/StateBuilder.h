// Reads a scenario's "state.json" or a saved game as a token stream (it is the
// root handler of the streaming reader): the world and script to use, the sides
// the computer and the network play, every entity with its components, the
// spawnable templates and the replay record. The session sets the load mode,
// runs the reader and then takes the world and script.
#pragma once

#include "components/DraftEntity.h"
#include "components/ValueSkipper.h"
#include "state/NewGameSetup.h"
#include "t2d/utils/JsonHandler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace components
{
class Blueprint;
class BlueprintManager;
class ComponentPool;
} // namespace components
namespace engine
{
class FileUtils;
}
namespace replay
{
class GameLogWriter;
}
namespace scripting
{
class CommandManager;
class EventManager;
class QueryManager;
class Script;
struct ParsedScript;
} // namespace scripting
namespace staticmodel
{
class World;
class WorldBuilder;
} // namespace staticmodel

namespace state
{

class EntityFactory;
class EntityManager;
class ReplayBuilder;
class SpawnableManager;

// What the state builder needs besides the stores it fills.
struct StateBuilderCollaborators {
    const engine::FileUtils& files;
    const staticmodel::WorldBuilder& worldBuilder;
    components::BlueprintManager& blueprints;
    SpawnableManager& spawnables;
    // Told at the end of every load that read its entities (fromSavedGame: not a new
    // scenario): the spawner gives composite units their permanent children.
    std::function<void(bool fromSavedGame, const staticmodel::World& world)> stateLoaded;
    ReplayBuilder& replayBuilder;
    scripting::CommandManager& commands;
    scripting::EventManager& events;
    scripting::QueryManager& queries;
    replay::GameLogWriter& gameLog;
};

class StateBuilder : public t2d::utils::JsonHandler
{
public:
    enum class LoadMode : uint32_t { NewScenario = 0, SavedGame = 1, StateOnly = 2 };

    StateBuilder(
        EntityFactory& entityFactory, EntityManager& entities, const StateBuilderCollaborators& with);
    StateBuilder(const StateBuilder&) = delete;
    StateBuilder& operator=(const StateBuilder&) = delete;
    ~StateBuilder() override;

    // A state-only load keeps the loaded world and must name the loaded state;
    // the other modes come with neither.
    void setLoadMode(LoadMode mode, const staticmodel::World* worldAlreadyLoaded,
        const std::string& stateFilePathRelativeAlreadyLoaded);
    void setNewGameSetup(const NewGameSetup& setup);
    // Run at the end of every load that read its entities, before the load reports
    // success: the army session gives the sides their nations here.
    void setLoadFinished(std::function<void()> loadFinished) { loadFinished_ = std::move(loadFinished); }
    // Before a load: the folder of the file being read (ending with "/"), against
    // which "world" and "script" resolve until an "originalstate" says otherwise.
    void setStateDirectory(const std::string& directory) { stateDirectory_ = directory; }
    void setOriginalState(const std::string& path) { originalState_ = path; }
    // Forgets the side lists and the replay reader's progress; the session calls
    // it when a game or state is unloaded.
    void reset();

    bool getSuccess() const { return success_; }
    LoadMode getLoadMode() const { return mode_; }
    const std::string& getOriginalState() const { return originalState_; }
    const std::string& getStateDirectory() const { return stateDirectory_; }
    // The "world" and "script" values of the last load; a saved game names them again.
    const std::string& getWorldFile() const { return worldFile_; }
    const std::string& getScriptFile() const { return scriptFile_; }
    const std::map<uint32_t, uint32_t>& getAISides() const { return aiSides_; }
    const std::map<uint32_t, std::string>& getNetSides() const { return netSides_; }
    // The computer players' lines ("aiPlayers"), by side; empty in older saves.
    const std::map<uint32_t, std::string>& getAIStates() const { return aiStates_; }
    const std::string& getNetInstanceID() const { return netInstanceID_; }
    // The formations still falling in ("links"), as EntityLinkSystem::writeState wrote
    // them; empty when none were, or in older saves.
    const std::string& getLinkState() const { return linkState_; }
    // A hidden move's speed-up under way ("speedup"); empty when the game had none.
    const std::string& getSpeedUpState() const { return speedUpState_; }
    // The end-of-game summary's counts so far ("summary"), as the run that wrote the state
    // kept them; empty when it kept none, or in older saves.
    const std::string& getSummaryState() const { return summaryState_; }
    // The loads that succeeded so far: a reader of a load's sections compares it with the
    // count it saw last.
    uint64_t getFinishedLoads() const { return finishedLoads_; }
    // The world read by the last load, still held here; null in a state-only load.
    const staticmodel::World* getWorld() const { return world_.get(); }
    scripting::Script* getScript() const { return script_.get(); }
    // Hand over the world and the script; call only after a successful load. The
    // world is never changed after its build: a later load of a world file with
    // the same name and bytes shares it, as the next script of the same files
    // shares the parsed triggers (the script's run-time state is its own).
    std::shared_ptr<const staticmodel::World> takeWorld();
    std::unique_ptr<scripting::Script> takeScript();

    // An "originalstate" value the builder follows: a relative path below "data/"
    // without "." or ".." parts.
    static bool isOriginalStatePath(const std::string& path);

    std::string name() override { return "StateBuilder"; }
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;
    bool childFinished(t2d::utils::JsonHandler* child) override;
    void abandon() override;

private:
    enum class Key {
        None,
        World,
        Script,
        AISides,
        NetSides,
        AIPlayers,
        NetInstanceID,
        Links,
        SpeedUp,
        Summary,
        Ids,
        OriginalState,
        Entities,
        Spawnable,
        Replay,
        Desc
    };
    // The parse states, numbered as they appear in messages.
    enum ParseState : int {
        Before = 0,
        Top = 1,
        InAISides = 2,
        InNetSides = 3,
        InEntities = 4,
        InSpawnable = 5,
        InDesc = 6,
        InAIPlayers = 7
    };

    bool fail(const std::string& message);
    bool readOriginalState(const std::string& value);
    bool readWorld(const std::string& value);
    void readScript(const std::string& value);
    bool readNetSideKey(const std::string& key);
    void finishEntity();
    void finishSpawnable();
    void finishDocument();
    void applyNewGameSetup();
    void adjustTurnCounter(const staticmodel::World& world);
    const staticmodel::World* currentWorld() const;

    EntityFactory& entityFactory_;
    EntityManager& entities_;
    StateBuilderCollaborators with_;

    LoadMode mode_ = LoadMode::NewScenario;
    const staticmodel::World* worldAlreadyLoaded_ = nullptr;
    std::string stateAlreadyLoaded_;

    ParseState state_ = Before;
    Key key_ = Key::None;
    bool success_ = false;
    std::string originalState_;
    std::string stateDirectory_;
    std::string worldFile_;
    std::string scriptFile_;
    std::shared_ptr<const staticmodel::World> world_;
    std::unique_ptr<scripting::Script> script_;
    // The last world built and the file it came from, and the last script's
    // parse: taken again by a load of the same bytes instead of built anew.
    std::shared_ptr<const staticmodel::World> keptWorld_;
    std::string keptWorldName_;
    std::string keptWorldText_;
    std::shared_ptr<const scripting::ParsedScript> keptScript_;
    std::map<uint32_t, uint32_t> aiSides_;
    std::map<uint32_t, std::string> netSides_;
    std::map<uint32_t, std::string> aiStates_;
    std::string netInstanceID_;
    std::string linkState_;
    std::string speedUpState_;
    std::string summaryState_;
    uint64_t finishedLoads_ = 0;
    // The entity store's next automatic ids ("ids"), applied once the entities are in.
    std::string idCounters_;
    bool netSideKeyPending_ = false;
    uint32_t netSideKey_ = 0;

    uint32_t entityId_ = 0;
    bool automaticId_ = false;
    // The blueprints this load's entities named, found again without a look-up
    // (a state names a few blueprints many times over, often in turn); the
    // one found last is tried first. One load long.
    struct KnownBlueprint {
        std::string name;
        const components::Blueprint* blueprint;
    };
    static constexpr size_t kKnownBlueprints = 16;
    const components::Blueprint* knownBlueprint(const std::string& name);
    void rememberBlueprint(const std::string& name, const components::Blueprint* blueprint);
    std::vector<KnownBlueprint> knownBlueprints_;
    size_t lastKnown_ = 0;
    size_t nextReplaced_ = 0;
    components::DraftEntity draft_;
    std::string spawnableName_;
    // The store's component pool is current while the entities array is read.
    void enterEntities();
    void leaveEntities();
    bool inPool_ = false;
    components::ComponentPool* poolBefore_ = nullptr;

    NewGameSetup setup_;
    components::ValueSkipper skipper_;
    std::function<void()> loadFinished_;
};

} // namespace state
