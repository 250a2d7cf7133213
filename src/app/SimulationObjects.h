// The simulation's object graph: every long-lived object of the rules, the entity
// store, the scripts, the state pipeline and the replay, held by value in the order
// they are built, so that the language's destruction order is the teardown order and
// each object outlives everything that holds a reference to it. The game, the state
// checker, the tests, the fuzz targets and the benchmarks all build this one graph;
// the game adds its scenes, art, windows and platform pieces around it.
//
// Adding an object: declare it below at its place in the build order, with its
// collaborators in the initialiser; late links go in the constructor's body;
// anything that must see the loaded world joins loadWorld and unloadWorld.
#pragma once

#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "app/GameReplayHost.h"
#include "app/SearchPathTreeFiles.h"
#include "app/Session.h"
#include "armies/AIArmyChooser.h"
#include "armies/ArmyBuilderScenarioList.h"
#include "armies/ArmySpecList.h"
#include "armies/Deployer.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"
#include "armies/FixedArmies.h"
#include "armies/RecentArmySaves.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "art/catalogue/ArtInfo.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/FigureTimings.h"
#include "core/SpeedController.h"
#include "events/EventManager.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/CombatFactory.h"
#include "gamerules/EraFactory.h"
#include "gamerules/GameQueries.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/LimitedInformation.h"
#include "gamerules/SeaMovementAbility.h"
#include "gamerules/Spawner.h"
#include "gamerules/StateCommands.h"
#include "gamerules/VisionInfo.h"
#include "gamerules/tables/Die.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "net/ArmySession.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/LauncherHandler.h"
#include "net/PlayerContent.h"
#include "net/PlayerList.h"
#include "net/SidePlayers.h"
#include "orders/AIAccelerator.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderMessageCodec.h"
#include "orders/PossibleCloseAttacks.h"
#include "orders/PossibleOrders.h"
#include "orders/PossibleRangedAttacks.h"
#include "replay/GameLog.h"
#include "replay/RemoteStepQueue.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/StateBuilder.h"
#include "scripting/Timer.h"
#include "state/BlueprintManager.h"
#include "state/ComponentFactoryList.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "state/StateWriter.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/DataPackScenarioList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"
#include "systems/ControlPointSystem.h"
#include "systems/DeploymentSystem.h"
#include "systems/EntityLinkSystem.h"
#include "systems/FogOfWarSystem.h"
#include "systems/MoveSystem.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/ProjectileSystem.h"
#include "systems/RangedWeaponSystem.h"
#include "systems/RemnantSystem.h"
#include "systems/ReplaySystem.h"
#include "systems/SimulationStepper.h"
#include "systems/SystemManager.h"

#include <memory>

namespace core
{
class Config;
class LaunchOptions;
} // namespace core
namespace engine
{
class FileUtils;
class SpriteFrameCache;
class TextureCache;
} // namespace engine

namespace wrappers
{
class WHttpClient;
}

namespace app
{

// What the graph is built over: the start-up's file look-up, the engine's caches the
// frame animations load through, the settings, the HTTP client the server calls go
// through (over the network in the game, scripted headless), and the display's scales
// that the mod reads its sizes with; the launch options give the server's address.
struct SimulationContext {
    engine::FileUtils& files;
    engine::TextureCache& textures;
    engine::SpriteFrameCache& spriteFrames;
    core::Config& settings;
    wrappers::WHttpClient& httpClient;
    bool hdMode = false;
    float contentScale = 1.0f;
    float generalScale = 1.0f;
    // Null: none were given (the built-in server address).
    const core::LaunchOptions* launchOptions = nullptr;
};

// The side specifications and the mod: loaded first, since nothing else is built
// when the mod fails.
struct ModObjects {
    explicit ModObjects(const SimulationContext& context);
    ModObjects(const ModObjects&) = delete;
    ModObjects& operator=(const ModObjects&) = delete;

    staticmodel::SideSpecList sideSpecs;
    staticmodel::Mod mod;
};

class SimulationObjects
{
public:
    // Loads the side specifications and the mod; null when the mod did not load.
    static std::unique_ptr<ModObjects> loadMod(const SimulationContext& context);

    // Builds the rest of the graph over a loaded mod.
    SimulationObjects(std::unique_ptr<ModObjects> modObjects, const SimulationContext& context);
    ~SimulationObjects();
    SimulationObjects(const SimulationObjects&) = delete;
    SimulationObjects& operator=(const SimulationObjects&) = delete;

    // Takes the world a load produced and hands it to every holder: the entity
    // store, the position index, the entity factory, the spawner and the vision
    // queries; what the local player may be shown is taken anew. A world loaded
    // before is unloaded first. The world never changes: the state builder may
    // hold it too, for the next load of the same file.
    void loadWorld(std::shared_ptr<const staticmodel::World> world);
    // Takes the world away from every holder and lets it go; the entities and the
    // loaded state go first (the state builder is reset, the store emptied).
    void unloadWorld();
    const staticmodel::World* getWorld() const { return world_.get(); }
    engine::FileUtils& files() const { return files_; }
    // What the ranged-attack generators read, over the given world.
    orders::RangedAttackContext rangedAttackContext(const staticmodel::World& world);
    // What the melee and charge generators read, over the given world.
    orders::CloseAttackContext closeAttackContext(const staticmodel::World& world);
    core::Config& settings() const { return settings_; }

private:
    std::unique_ptr<ModObjects> modObjects_;
    engine::FileUtils& files_;
    core::Config& settings_;

public:
    staticmodel::SideSpecList& sideSpecs;
    staticmodel::Mod& mod;
    staticmodel::StaticItemSpecManager staticItemSpecs;
    staticmodel::WorldBuilder worldBuilder;
    art::ArtInfo artInfo;
    art::FrameAnimationManager frameAnimations;
    systems::SystemManager systemManager;
    state::EntityFactory entityFactory;
    state::EntityManager entityManager;
    components::BlueprintManager blueprintManager;
    logic::PositionInfo positionInfo;
    gamerules::Die die;
    logic::CombatInfo combatInfo;
    gamerules::GameQueries queryManager;
    scripting::ScriptMethodFactory scriptMethodFactory;
    scripting::CommandManager commandManager;
    staticmodel::BlueprintHelp blueprintHelp;
    scripting::Timer timer;
    ChallengeCache challengeCache;
    net::PlayerList playerList;
    net::Client client;
    replay::GameLog gameLog;
    scripting::EventManager eventManager;
    state::SpawnableManager spawnableManager;
    logic::MoveInfo moveInfo;
    state::Spawner spawner;
    gamerules::StateCommands stateCommands;
    staticmodel::WeaponSpecManager weaponSpecs;
    replay::RemoteStepQueue remoteStepQueue;
    systems::ReplaySystem replaySystem;
    state::ReplayBuilder replayBuilder;
    core::DataPackList dataPacks;
    armies::ArmyBuilderScenarioList armyBuilderScenarios;
    core::DataPackScenarioList dataPackScenarios;
    state::StateBuilder stateBuilder;
    logic::VisionInfo visionInfo;
    logic::EntityInfo entityInfo;
    gamerules::LandMovementAbility landMovement;
    gamerules::AirMovementAbility airMovement;
    gamerules::SeaMovementAbility seaMovement;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    // What shots and blows wait for, read from the models' catalogue entries: the same
    // with or without a window, so a game and its headless replay agree.
    behaviours::FigureTimings animationTimings;
    FormationLayoutManager formationLayouts;
    // The tree library reads the mod's tree files through the search paths.
    SearchPathTreeFiles treeFiles;
    behaviours::BehaviourTreeLibrary behaviourTrees;
    staticmodel::TransporterSpecManager transporterSpecs;
    orders::OrderMessageCodec orderCodec;
    state::ComponentFactoryList componentFactories;
    systems::SimulationStepper simulationStepper;
    core::SpeedController speedController;
    orders::AIAccelerator aiAccelerator;
    orders::OrderDispatcher orderDispatcher;
    systems::OffMapEntitySystem offMapEntities;
    // The computer players' search nodes, shared by the region partitions and the path finder.
    ai::LongDistanceHexPathPool longDistancePathPool;
    ai::SharedAICache sharedAICache;
    gamerules::CombatFactory combatFactory;
    ai::PathFinder pathFinder;
    // Where the order families plug in their generators and collectors.
    orders::PossibleOrders::Hooks possibleOrderHooks;
    core::SidePlayers playerManager;
    // The one of the mod's era.
    std::unique_ptr<gamerules::EraFactory> eraFactory;
    gamerules::LimitedInformation limitedInformation;
    state::StateWriter stateWriter;
    systems::BehaviourTreeSystem behaviourTreeSystem;
    systems::MoveSystem moveSystem;
    systems::EntityLinkSystem entityLinkSystem;
    systems::FogOfWarSystem fogOfWarSystem;
    systems::RangedWeaponSystem rangedWeaponSystem;
    systems::CloseWeaponSystem closeWeaponSystem;
    systems::ProjectileSystem projectileSystem;
    systems::ControlPointSystem controlPointSystem;
    // Wrecks are part of the state: headless games leave them as well.
    systems::RemnantSystem remnantSystem;
    systems::AntiAircraftSystem antiAircraftSystem;
    systems::DeploymentSystem deploymentSystem;
    // The army catalogue: entity groups read through their builder, the player's
    // folder of saved armies, and the specifications over both.
    armies::EntityGroupBuilder entityGroupBuilder;
    armies::EntityGroupList entityGroupList;
    net::PlayerContent playerContent;
    armies::ArmySpecList armySpecList;
    // The computer's armies, from its own source: seeded from the run's seed when given.
    armies::AIArmyChooser aiArmyChooser;
    // Campaign forces: the mod's fixed armies, and the save each campaign's army
    // history was written under last.
    armies::FixedArmies fixedArmies;
    armies::RecentArmySaves recentArmySaves;
    // Puts the chosen armies and rosters on the map; brings reserves on for the scripts.
    armies::Deployer deployer;
    armies::ArmySession armySession;
    net::LauncherHandler launcherHandler;
    // Built last: it drives loads and unloads over everything above.
    app::Session session;
    // What the replay of remote turns asks of the session and the windows.
    app::GameReplayHost replayHost;

private:
    // Last, so it goes first: the entities that refer to it are emptied by unloadWorld.
    std::shared_ptr<const staticmodel::World> world_;
};

} // namespace app
