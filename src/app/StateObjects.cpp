/*
 * Builds one linked set of game objects over a root folder and runs states through it. A load
 * empties the set, lets the JSON reader drive the state builder, then takes world and script out
 * of the builder and hands the world to the objects that work on it. Writing and hashing read the
 * same entities afterwards. The world belongs to StateObjects while the other objects merely refer
 * to it, so unload detaches them before the world is freed.
 */
#include "app/StateObjects.h"

#include "art/ArtInfo.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/PlayerManager.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/Die.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "replay/GameLog.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/Script.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "state/ComponentFactoryList.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SavedGameContainer.h"
#include "state/SpawnableManager.h"
#include "state/Spawner.h"
#include "state/StateBuilder.h"
#include "state/StateHash.h"
#include "state/StateWriter.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/logger.h"

#include <cstdlib>

namespace app
{

// The order of the members is the order of construction, and most of them take references to
// earlier ones. Moving a member above something it is built from would hand it an object that
// doesn't exist yet. Destruction runs the other way round, so users go before what they use.
struct StateObjects::Objects {
    explicit Objects(const std::string& root)
        : files(root)
        , blueprints(entityFactory, root)
    {
    }

    // The mod reads its terrain sheets through this search path while it loads.
    struct SearchPaths {
        explicit SearchPaths(engine::FileUtils& files) { files.setSearchPaths({ "art/sd/" }); }
    };

    engine::FileUtils files;
    // A member just for its place in the order: its constructor has to run after files exists and
    // before mod is built.
    SearchPaths searchPaths { files };
    core::LaunchOptions options;
    core::Config config { options };
    staticmodel::SideSpecList sides { files };
    staticmodel::Mod mod { files, sides, false, config, 1.0f, 1.0f };
    staticmodel::StaticItemSpecManager staticItems { files };
    staticmodel::WorldBuilder worldBuilder { mod, staticItems };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::ArtInfo artInfo { files };
    art::FrameAnimationManager animations { artInfo, files, spriteFrames, textures };
    systems::SystemManager systems;
    state::EntityFactory entityFactory;
    state::EntityManager entities { systems, entityFactory };
    components::BlueprintManager blueprints;
    logic::PositionInfo positions { entities, mod };
    gamerules::Die die;
    logic::CombatInfo combat { entities, blueprints, mod, positions };
    scripting::QueryManager queries { entities, config, positions, die, combat, mod };
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    scripting::Timer timer { commands };
    // The campaign list comes from mod, so mod has to be built by now; client below reads its
    // list, product and version from mod in the same way.
    ChallengeCache challenges { mod.getCampaignList() };
    net::PlayerList players;
    net::Client client { commands, config, challenges, blueprints, mod.getCampaignList(),
        mod.getMultiplayerProduct(), mod.getMultiplayerVersion(), timer, players };
    replay::GameLog gameLog;
    scripting::EventManager events { gameLog };
    state::SpawnableManager spawnables { entityFactory };
    logic::MoveInfo moves { entities, positions, events, mod };
    state::Spawner spawner { entities, blueprints, events, positions, moves, combat, mod };
    staticmodel::WeaponSpecManager weapons { files };
    replay::RemoteStepQueue remoteSteps { weapons };
    systems::ReplaySystem replay { entities, entityFactory, events, weapons, combat, timer, die, client,
        remoteSteps, commands };
    state::ReplayBuilder replayBuilder { entityFactory, replay, blueprints };
    state::StateBuilder builder { entityFactory, entities,
        { files, worldBuilder, blueprints, spawnables, spawner, replayBuilder, commands, events, queries,
            gameLog } };
    // The three movement abilities are handed to factories below by address, so they have to stay
    // members that live as long as it does.
    gamerules::LandMovementAbility landMovement { entities, mod.getSecondaryHexTerrainList(),
        mod.getHexSideTerrainList(), positions, mod };
    gamerules::AirMovementAbility airMovement { positions, entities };
    gamerules::SeaMovementAbility seaMovement { entities, positions };
    staticmodel::ModelSpecManager models { files, artInfo };
    art::ModelResourceManager modelResources { animations, artInfo, events };
    FormationLayoutManager layouts { files };
    behaviours::BehaviourTreeLibrary behaviourTrees { files, mod };
    staticmodel::TransporterSpecManager transporterSpecs { files };
    state::ComponentFactoryList factories { entityFactory,
        { weapons, mod, layouts, transporterSpecs, models, modelResources,
            { &landMovement, &airMovement, &seaMovement }, behaviourTrees, client } };
    core::PlayerManager playerManager;
    state::StateWriter writer { entities, spawnables, replay, playerManager };
    // Declared last and so destroyed first, while the objects a script could work with still
    // exist.
    std::unique_ptr<scripting::Script> script;
};

StateObjects::StateObjects(const std::string& root)
    : objects_(std::make_unique<Objects>(root))
{
}

// Defined here because Objects is an incomplete type in the header. Without the unload, world_
// would be destroyed before objects_, being declared after it, and the objects would be left
// referring to a freed world.
StateObjects::~StateObjects()
{
    unload();
}

// Ask this before loading: loadText doesn't test it.
bool StateObjects::isModLoaded() const
{
    return objects_->mod.isLoaded();
}

// This reference and those of the next three accessors stay valid across loads and unloads, since
// the objects are emptied and not rebuilt. They end with this StateObjects.
state::EntityManager& StateObjects::entities()
{
    return objects_->entities;
}
gamerules::Die& StateObjects::die()
{
    return objects_->die;
}
state::StateBuilder& StateObjects::builder()
{
    return objects_->builder;
}
state::StateWriter& StateObjects::writer()
{
    return objects_->writer;
}

// Can run with nothing loaded, as it does at the start of the first load. The names kept for
// writeText are left as they were.
void StateObjects::unload()
{
    Objects& o = *objects_;
    o.builder.reset();
    // The handler is taken away before the script is destroyed, so that events can't call into a
    // freed one.
    o.events.setScriptHandler(nullptr);
    o.script.reset();
    o.entities.clear();
    o.entities.clearWorld();
    o.positions.clearWorld();
    o.entityFactory.clearWorld();
    o.spawner.setWorld(nullptr);
    o.spawnables.clear();
    o.playerManager.clear();
    // Last, after the entities are cleared and the other objects have let go of the world.
    world_.reset();
}

// The old state is dropped before the new one is read, so a failed load leaves no state at all,
// not the previous one.
bool StateObjects::loadText(const std::string& text, const std::string& sourceName,
    const std::string& originalState, const std::string& folder, bool newScenario)
{
    unload();
    Objects& o = *objects_;
    using Mode = state::StateBuilder::LoadMode;
    // The builder's settings have to follow unload, which resets the builder, and precede the
    // read, during which the builder consumes the document.
    o.builder.setLoadMode(newScenario ? Mode::NewScenario : Mode::SavedGame, nullptr, "");
    o.builder.setOriginalState(originalState);
    o.builder.setStateDirectory(folder);
    t2d::utils::NestedJsonReader reader;
    const bool parsed = reader.read(t2d::utils::DataSource(text.c_str(), sourceName), &o.builder);
    // Three separate checks: the text can be well-formed JSON that the builder rejects, or one
    // that yields no world. The unload then clears whatever the builder had set up by that point.
    if (!parsed || !o.builder.getSuccess() || !o.builder.getWorld()) {
        logger_log(3, "StateObjects: Could not load %s", sourceName.c_str());
        unload();
        return false;
    }
    // Ownership moves from the builder to this object here, so a later reset of the builder
    // doesn't touch the running world or script.
    world_ = o.builder.takeWorld();
    o.script = o.builder.takeScript();
    // Read back after the load because the document can replace the names passed in; writeText
    // needs the final ones.
    originalState_ = o.builder.getOriginalState();
    worldFile_ = o.builder.getWorldFile();
    scriptFile_ = o.builder.getScriptFile();
    // From here on these objects refer to world_. One that is added here needs its counterpart in
    // unload, ahead of the world's reset.
    o.entities.setWorld(*world_);
    o.positions.setWorld(*world_);
    o.spawner.setWorld(world_.get());
    o.playerManager.setPlayers(o.builder.getAISides(), o.builder.getNetSides(), o.builder.getNetInstanceID());
    return true;
}

bool StateObjects::loadFile(const std::string& path, const std::string& originalState, bool newScenario)
{
    std::string text;
    // The ending is compared exactly, case included, and needs a name before it: "a.bin" is
    // unpacked, while "a.BIN" and a bare ".bin" are read as text.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0) {
        size_t size = 0;
        char* data = t2d::utils::readBinaryFile(path, &size);
        const bool unpacked = state::unpackSavedGame(reinterpret_cast<const uint8_t*>(data), size, text);
        // The buffer is released on both outcomes, before the result is looked at; the unpacked
        // document lives in text.
        std::free(data);
        if (!unpacked)
            return false;
    } else {
        text = t2d::utils::readTextFile(path);
        // An empty file counts as unreadable. Returning here, or after a failed unpacking, happens
        // before loadText, so the state loaded earlier is still in place.
        if (text.empty()) {
            logger_log(3, "StateObjects: Can't read %s", path.c_str());
            return false;
        }
    }
    return loadText(text, path, originalState, t2d::utils::getDirectory(path), newScenario);
}

std::string StateObjects::writeText() const
{
    return objects_->writer.writeText(originalState_, worldFile_, scriptFile_);
}

uint64_t StateObjects::stateHash() const
{
    // Without a world there is no grid to hash, so 0 stands for "nothing loaded".
    if (!world_)
        return 0;
    return state::computeStateHash(objects_->entities, world_->getGrid(), objects_->die);
}

} // namespace app
