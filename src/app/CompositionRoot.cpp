#include "app/CompositionRoot.h"

#include "art/ArtInfo.h"
#include "art/FormationLayoutManager.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapCapture.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BlueprintManager.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/ResourceManager.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/ui/WidgetResources.h"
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
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "state/ComponentFactoryList.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "state/Spawner.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "staticmodel/BlueprintHelp.h"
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
#include "t2d/utils/OnMapDiagnostics.h"
#include "t2d/utils/PasswordStore.h"
#include "t2d/utils/PerformanceMonitor.h"
#include "t2d/utils/ShaderManager.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"

namespace app
{

namespace
{

// Depth (z position) of map layers 1 to 13: terrain at 0, overlays at 100, units and
// their decorations at 200, plans and diagnostics at 220, the in-game UI's top layer at
// 230.
constexpr float kMapLayerDepths[GameObjects::MAP_LAYER_COUNT]
    = { 0, 0, 0, 100, 100, 200, 200, 200, 200, 200, 220, 230, 220 };

void logWelcome(const std::string& modName, const staticmodel::Mod& mod)
{
    logger_log(2,
        "Welcome to %s (%s)\nMultiplayer content: v%s\nEngine: %s v%s\nCommit: %s\nLibrary: %s\nResources: "
        "%s\n",
        modName.c_str(), mod.getApplicationId().c_str(), mod.getMultiplayerVersion().toString().c_str(),
        "Linux", t2d::utils::VersionNumber::appVersionString().c_str(),
        t2d::utils::VersionNumber::commitText().c_str(), t2d::utils::getLibraryDirectory().c_str(),
        t2d::utils::getExecutableDirectory().c_str());
}

// Attaches the nodes the drawing and window code draw into, then ends the start-up.
void assembleSceneGraph(GameObjects& game)
{
    // The game's objects hold the scenes and the map root for the whole run, so they
    // survive while the window manager switches the running scene. The map root hangs
    // in the map scene itself: our renderer needs no node between them.
    game.mapScene->addChild(game.mapRoot);

    game.mapScene->addChild(game.mapWindowLayer);
    game.windowScene->addChild(game.menuWindowLayer);
    game.windowScene->addChild(game.consoleLayer);
    game.windowScene->addChild(game.overlayLayer);

    for (int n = 1; n <= GameObjects::MAP_LAYER_COUNT; ++n) {
        engine::Node& layer = game.mapLayer(n);
        game.mapRoot->addChild(&layer);
        layer.setPositionZ(layer.getPositionZ() + kMapLayerDepths[n - 1]);
    }

    // net::LauncherHandler::handleLaunchOptions: a launch option may take over the first screen.
    // net::NetSession::start: the automatic log-in with the stored user name.
    // menuui::WindowManager::showWindow("start-menu") unless a launch option took over.
}

} // namespace

std::unique_ptr<GameObjects> buildGame(const StartupContext& startup)
{
    engine::Director& director = startup.application.getDirector();
    engine::FileUtils& files = startup.files;
    core::Config& settings = startup.settings;
    const float contentScale = director.getContentScaleFactor();

    auto game = std::make_unique<GameObjects>(settings);
    GameObjects& g = *game;
    g.startupMessages = startup.startupMessages;
    g.lowMemoryDefinitionOverride = startup.lowMemoryDefinitionOverride;
    g.windowScene = engine::RefPtr<engine::Scene>(&startup.windowScene);
    g.textures = std::make_unique<engine::TextureCache>(files);
    g.spriteFrames = std::make_unique<engine::SpriteFrameCache>(files, *g.textures);
    g.fonts = std::make_unique<engine::FontCache>(files);
    g.widgetResources
        = std::make_unique<engine::ui::WidgetResources>(files, *g.textures, *g.spriteFrames, *g.fonts);
    g.widgetResources->setContentScaleFactor(contentScale);

    g.mapScene = engine::Scene::create();
    g.sideSpecs = std::make_unique<staticmodel::SideSpecList>(files);
    g.mod = std::make_unique<staticmodel::Mod>(
        files, *g.sideSpecs, startup.hdMode, settings, contentScale, startup.generalScale);
    if (!g.mod->isLoaded()) {
        logger_log(3, "Could not build mod.\nResources: %s", t2d::utils::getExecutableDirectory().c_str());
        return nullptr;
    }
    logWelcome(startup.modName, *g.mod);

    // The map camera covers the viewport; the map's nodes draw through it.
    const engine::View* view = director.getView();
    const engine::Rect viewport = view ? view->getViewportRect() : engine::Rect();
    g.mapCamera = engine::Camera::createOrthographic(viewport.size.width, viewport.size.height, -1024, 1024);
    g.mapCamera->setCameraFlag(engine::CameraFlag::USER1);
    g.mapScene->addChild(g.mapCamera);

    g.staticItemSpecs = std::make_unique<staticmodel::StaticItemSpecManager>(files);
    g.worldBuilder = std::make_unique<staticmodel::WorldBuilder>(*g.mod, *g.staticItemSpecs);

    for (auto& layer : g.mapLayers)
        layer = engine::Node::create();

    g.mapFrames = std::make_unique<art::Frames>(*g.spriteFrames, contentScale, startup.generalScale);
    g.windowFrames = std::make_unique<art::Frames>(*g.spriteFrames, contentScale, startup.generalScale);
    g.artInfo = std::make_unique<art::ArtInfo>(files);
    g.frameAnimations
        = std::make_unique<art::FrameAnimationManager>(*g.artInfo, files, *g.spriteFrames, *g.textures);
    // staticview::WorldRepresentationBuilder (mod, layers 1 and 6, map frames, art info, ...)

    g.systemManager = std::make_unique<systems::SystemManager>();
    g.entityFactory = std::make_unique<state::EntityFactory>();
    g.entityManager = std::make_unique<state::EntityManager>(*g.systemManager, *g.entityFactory);
    g.systemManager->setEntityManager(*g.entityManager);
    g.blueprintManager = std::make_unique<components::BlueprintManager>(*g.entityFactory);
    g.positionInfo = std::make_unique<logic::PositionInfo>(*g.entityManager, *g.mod);
    g.die = std::make_unique<gamerules::Die>();
    g.combatInfo
        = std::make_unique<logic::CombatInfo>(*g.entityManager, *g.blueprintManager, *g.mod, *g.positionInfo);
    g.queryManager = std::make_unique<scripting::QueryManager>(
        *g.entityManager, settings, *g.positionInfo, *g.die, *g.combatInfo, *g.mod);
    // scripting::ExpressionParser (query manager), which the script-method factory then takes
    g.scriptMethodFactory = std::make_unique<scripting::ScriptMethodFactory>();
    g.commandManager = std::make_unique<scripting::CommandManager>(*g.scriptMethodFactory);
    settings.setCommandManager(*g.commandManager);
    g.blueprintHelp = std::make_unique<staticmodel::BlueprintHelp>(files);
    g.timer = std::make_unique<scripting::Timer>(*g.commandManager);
    g.challengeCache = std::make_unique<ChallengeCache>(g.mod->getCampaignList());
    g.playerList = std::make_unique<net::PlayerList>();
    g.client = std::make_unique<net::Client>(*g.commandManager, settings, *g.challengeCache,
        *g.blueprintManager, g.mod->getCampaignList(), g.mod->getMultiplayerProduct(),
        g.mod->getMultiplayerVersion(), *g.timer, *g.playerList);
    g.gameLog = std::make_unique<replay::GameLog>();
    g.eventManager = std::make_unique<scripting::EventManager>(*g.gameLog);
    g.spawnableManager = std::make_unique<state::SpawnableManager>(*g.entityFactory);
    g.moveInfo
        = std::make_unique<logic::MoveInfo>(*g.entityManager, *g.positionInfo, *g.eventManager, *g.mod);
    g.spawner = std::make_unique<state::Spawner>(*g.entityManager, *g.blueprintManager, *g.eventManager,
        *g.positionInfo, *g.moveInfo, *g.combatInfo, *g.mod);
    // scripting::StateCommands (entity manager, spawnable manager, spawner, ...)
    g.weaponSpecs = std::make_unique<staticmodel::WeaponSpecManager>(files);
    g.remoteStepQueue = std::make_unique<replay::RemoteStepQueue>(*g.weaponSpecs);
    g.replaySystem = std::make_unique<systems::ReplaySystem>(*g.entityManager, *g.entityFactory,
        *g.eventManager, *g.weaponSpecs, *g.combatInfo, *g.timer, *g.die, *g.client, *g.remoteStepQueue,
        *g.commandManager);
    g.replayBuilder
        = std::make_unique<state::ReplayBuilder>(*g.entityFactory, *g.replaySystem, *g.blueprintManager);
    // DataPackList; armies::ArmyBuilderScenarioList; DataPackScenarioList
    g.stateBuilder = std::make_unique<state::StateBuilder>(*g.entityFactory, *g.entityManager,
        state::StateBuilderCollaborators { files, *g.worldBuilder, *g.blueprintManager, *g.spawnableManager,
            *g.spawner, *g.replayBuilder, *g.commandManager, *g.eventManager, *g.queryManager, *g.gameLog });
    g.entityManager->setPositionInfo(*g.positionInfo);
    // logic::VisionInfo (entity manager, position info, mod, event manager)
    // logic::EntityInfo (...) -> logic::CombatInfo::setEntityInfo
    // The movement rules get the move, entity and combat queries once those exist.
    g.landMovement = std::make_unique<gamerules::LandMovementAbility>(*g.entityManager,
        g.mod->getSecondaryHexTerrainList(), g.mod->getHexSideTerrainList(), *g.positionInfo, *g.mod);
    g.airMovement = std::make_unique<gamerules::AirMovementAbility>(*g.positionInfo, *g.entityManager);
    g.seaMovement = std::make_unique<gamerules::SeaMovementAbility>(*g.entityManager, *g.positionInfo);
    g.modelSpecs = std::make_unique<staticmodel::ModelSpecManager>(files, *g.artInfo);
    g.modelResources
        = std::make_unique<art::ModelResourceManager>(*g.frameAnimations, *g.artInfo, *g.eventManager);
    // Memory warnings reach it through the delegate from here on.
    g.resourceManager = std::make_unique<core::ResourceManager>(
        *g.commandManager, *g.modelResources, *g.spriteFrames, *g.textures);
    g.formationLayouts = std::make_unique<FormationLayoutManager>(files);
    // gameui::SpaceRangedAnalysis, SpaceCloseAnalysis; gameui::EventLogView
    g.behaviourTrees = std::make_unique<behaviours::BehaviourTreeLibrary>(files, *g.mod);
    g.transporterSpecs = std::make_unique<staticmodel::TransporterSpecManager>(files);
    // The component factories, every one in type order, once their collaborators exist.
    g.componentFactories = std::make_unique<state::ComponentFactoryList>(*g.entityFactory,
        state::ComponentFactoryCollaborators { *g.weaponSpecs, *g.mod, *g.formationLayouts,
            *g.transporterSpecs, *g.modelSpecs, *g.modelResources,
            { g.landMovement.get(), g.airMovement.get(), g.seaMovement.get() }, *g.behaviourTrees,
            *g.client });
    g.shaderManager = std::make_unique<t2d::utils::ShaderManager>();
    // core::SpeedController (system manager, timer, settings)
    // orders::AIAccelerator; gameui::ActionPointsView; systems::FloatingItemSystem (layer 9)
    // orders::OrderDispatcher
    // LongDistanceHexPathPool; ai::SharedAICache; gamerules::CombatFactory; ai::PathFinder
    g.performanceMonitor = std::make_unique<t2d::utils::PerformanceMonitor>(settings, director.getClock());
    // systems::OffMapEntitySystem
    g.playerManager = std::make_unique<core::PlayerManager>();
    // The player manager's late wiring (game log, AI accelerator, query manager, ...)

    g.mapWindowLayer = engine::Node::create();
    g.menuWindowLayer = engine::Node::create();
    g.consoleLayer = engine::Node::create();
    g.overlayLayer = engine::Node::create();

    // menuui::KeyHandler; sound::MusicPlayer; sound::SoundManager; t2d::utils::KeyDescriptions
    // menuui::WindowManager (map-window and menu-window layers, both scenes, ..., shader manager)
    // gameui::CameraHandler
    g.onMapDiagnostics = std::make_unique<t2d::utils::OnMapDiagnostics>(g.mapLayer(13), *g.mod);
    // gameui::NotificationView
    // The era factory chosen from the mod's era
    // gameui::FacingView (layers 3 and 10); StackManager; DeploymentView; HelpUnitImages
    // logic::EntityInfo::setCombatFactory
    // systems::PlanViewSystem (layer 11); gamerules::LimitedInformation
    // net::ContentInfo
    g.passwordStore = std::make_unique<t2d::utils::PasswordStore>();
    // net::NetSession (client, settings, password store, ...); net::PlayerContent
    // armies::Deployer; RecentArmySaves; armies::EntityGroupBuilder, EntityGroupManager,
    // ArmySpecList, AIArmyChooser, ArmySession
    // armies::FixedArmies; net::LauncherHandler, which teardownGame asks to record the
    // challenge's close time
    // gameui::InGameUI (layers 3, 4, 5, 12, 10, 11, shader manager, on-map diagnostics, ...)
    g.stateWriter = std::make_unique<state::StateWriter>(
        *g.entityManager, *g.spawnableManager, *g.replaySystem, *g.playerManager);
    // menuui::LoadScreen (window scene); menuui::CommandInterface (console layer)
    // Its other references (command interface, window manager, camera handler, ...) join
    // when their owners exist.
    g.mapCapture = std::make_unique<art::MapCapture>(*g.mapScene,
        std::vector<engine::Node*> { &g.mapLayer(3), &g.mapLayer(4), &g.mapLayer(5), &g.mapLayer(8),
            &g.mapLayer(9), &g.mapLayer(12), &g.mapLayer(10), &g.mapLayer(11), &g.mapLayer(13) },
        *g.mapCamera);
    g.mapCapture->init();
    // scripting::TestCommands (..., start-up messages, map camera, ...)
    // core::Session
    // The 22 systems, registered with the system manager in update order: MoveSystem,
    // EntityLinkSystem, FogOfWarSystem, BehaviourTreeSystem, RangedWeaponSystem,
    // CloseWeaponSystem, ProjectileSystem, ScriptUISystem, ControlPointSystem, DrawSystem,
    // StatsDrawSystem, SymbolDrawSystem, StaticDrawSystem, ReplaySystem, EmitterSystem,
    // SoundSystem, RemnantSystem, FloatingItemSystem, AntiAircraftSystem, DeploymentSystem,
    // OffMapEntitySystem, PlanViewSystem
    g.systemManager->addSystem(*g.replaySystem);
    // scores::LocalPlayerCollection, AchievementManager, createLocalPlayer
    // menuui::ConfigurableKeys; menuui::KeyMap
    // wincontrollers::WindowControllerFactory -> menuui::WindowManager::setWindowControllerFactory

    g.mapRoot = engine::Node::create();
    // gameui::InputHandler (map root, ..., map camera, low-memory definition override,
    // performance monitor, ...); Multitouch (input handler), which takes the platform
    // input's pinches -> input handler, window manager and camera handler wiring

    assembleSceneGraph(g);
    return game;
}

void teardownGame(std::unique_ptr<GameObjects>& game)
{
    if (!game)
        return;
    // net::LauncherHandler::recordChallengeCloseTime, once the launcher handler exists
    game.reset();
}

} // namespace app
