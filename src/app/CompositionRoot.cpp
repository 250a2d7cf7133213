#include "app/CompositionRoot.h"

#include "app/AIPlayerFactory.h"
#include "app/HeadlessChallengeRun.h"
#include "app/HeadlessGameReport.h"
#include "app/NetSessionWindows.h"
#include "app/TestCommands.h"
#include "art/Frames.h"
#include "art/MapCapture.h"
#include "art/ParticleSystemManager.h"
#include "art/SpriteParticleManager.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "drawing/DrawSystem.h"
#include "drawing/EmitterSystem.h"
#include "drawing/FloatingItemSystem.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/ProjectileDrawSystem.h"
#include "drawing/ResourceManager.h"
#include "drawing/ScriptUISystem.h"
#include "drawing/SoundSystem.h"
#include "drawing/StackManager.h"
#include "drawing/StaticDrawSystem.h"
#include "drawing/StatsDrawSystem.h"
#include "drawing/SymbolDrawSystem.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/LayoutLoader.h"
#include "engine/ProgramState.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/View.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/ActionPointsView.h"
#include "gameui/CameraHandler.h"
#include "gameui/DeploymentView.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/NotificationView.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "gameui/SpaceRangedAnalysis.h"
#include "menuui/CommandInterface.h"
#include "menuui/ConfigurableKeys.h"
#include "menuui/KeyHandler.h"
#include "menuui/KeyMap.h"
#include "menuui/LoadScreen.h"
#include "menuui/WindowManager.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/PlayerContent.h"
#include "platform/AudioDevice.h"
#include "platform/CurlTransport.h"
#include "platform/StreamedTrackOutput.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/LocalScores.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundManager.h"
#include "staticview/WorldRepresentationBuilder.h"
#include "t2d/engineutils/OnMapDiagnostics.h"
#include "t2d/engineutils/PasswordStore.h"
#include "t2d/engineutils/PerformanceMonitor.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/KeyDescriptions.h"
#include "t2d/utils/LogHistory.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"
#include "wincontrollers/MessageController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

namespace app
{

namespace
{

// Depth (z position) of map layers 1 to 13: terrain at 0, overlays at 100, units and
// their decorations at 200, plans and diagnostics at 220, the in-game UI's top layer at
// 230.
constexpr float kMapLayerDepths[kMapLayerCount]
    = { 0, 0, 0, 100, 100, 200, 200, 200, 200, 200, 220, 230, 220 };

void logWelcome(const std::string& modName, const staticmodel::Mod& mod, const std::string& resources)
{
    // A mod without an application id names none, rather than showing "()".
    const std::string& applicationId = mod.getApplicationId();
    const std::string title = applicationId.empty() ? modName : modName + " (" + applicationId + ")";
    logger_log(2,
        "Welcome to %s\nMultiplayer content: v%s\nEngine: %s v%s\nCommit: %s\nLibrary: %s\nResources: %s\n",
        title.c_str(), mod.getMultiplayerVersion().toString().c_str(), "Linux",
        t2d::utils::VersionNumber::appVersionString().c_str(),
        t2d::utils::VersionNumber::commitText().c_str(), t2d::utils::getLibraryDirectory().c_str(),
        resources.c_str());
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

    for (int n = 1; n <= kMapLayerCount; ++n) {
        engine::Node& layer = game.mapLayer(static_cast<MapLayer>(n));
        game.mapRoot->addChild(&layer);
        layer.setPositionZ(layer.getPositionZ() + kMapLayerDepths[n - 1]);
    }

    // A launch option may take over the first screen.
    const bool launched = game.simulation->launcherHandler.handleLaunchOptions();
    if (!launched)
        game.windowManager->showWindow("start-menu");
    // The automatic log-in with the stored user name, or the info-update run, with the
    // launch options as the launcher handler left them.
    game.netSession->setLaunchOptions(game.simulation->launcherHandler.getLaunchOptions());
    game.netSession->start();
}

void printLine(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace

std::unique_ptr<GameObjects> buildGame(const StartupContext& startup)
{
    engine::Director& director = startup.application.getDirector();
    engine::FileUtils& files = startup.files;
    core::Config& settings = startup.settings;
    const float contentScale = director.getContentScaleFactor();
    const core::LaunchOptions noOptions;
    const core::LaunchOptions& options = startup.launchOptions ? *startup.launchOptions : noOptions;
    const bool headless = std::string_view(startup.application.getBackend().getName()) == "headless";
    // A scenario started at once without a window is a computer-against-computer
    // run whose standard output carries its report alone: the console log goes to
    // the error stream.
    // So is a network challenge played without a window.
    const bool challengeRun = headless && !options.challenge().empty() && !options.infoUpdate();
    const bool reportRun = headless && (!options.startLocal().empty() || challengeRun);
    if (reportRun)
        logger_initConsoleLogger(stderr);
    // Nobody watches that run: it builds no map picture and no drawing, sound or
    // overlay systems, so its frames cost the rules alone.
    const bool watched = !reportRun;
    director.setDrawing(watched);

    auto game = std::make_unique<GameObjects>(settings);
    GameObjects& g = *game;
    g.startupMessages = startup.startupMessages;
    g.lowMemoryDefinitionOverride = startup.lowMemoryDefinitionOverride;
    g.windowScene = engine::RefPtr<engine::Scene>(&startup.windowScene);
    g.textures = std::make_unique<engine::TextureCache>(files);
    // Nothing draws without a window: the sheets' sizes and frames are all a headless run reads.
    g.textures->setDecodePixels(!headless);
    g.spriteFrames = std::make_unique<engine::SpriteFrameCache>(files, *g.textures);
    g.fonts = std::make_unique<engine::FontCache>(files);
    g.widgetResources
        = std::make_unique<engine::ui::WidgetResources>(files, *g.textures, *g.spriteFrames, *g.fonts);
    g.widgetResources->setContentScaleFactor(contentScale);

    g.mapScene = engine::Scene::create();
    g.httpClient = std::make_unique<wrappers::WHttpClient>(
        director.getScheduler(), std::make_unique<wrappers::CurlTransport>());
    g.httpClient->setCaBundlePath(options.serverCa());
    const SimulationContext context { files, *g.textures, *g.spriteFrames, settings, *g.httpClient,
        startup.hdMode, contentScale, startup.generalScale, &options };
    std::unique_ptr<ModObjects> mod = SimulationObjects::loadMod(context);
    if (!mod) {
        logger_log(4, "Could not build mod.\nResources: %s", files.getResourceRoot().c_str());
        return nullptr;
    }
    logWelcome(startup.modName, mod->mod, files.getResourceRoot());

    // The map camera covers the viewport; the map's nodes draw through it.
    const engine::View* view = director.getView();
    const engine::Rect viewport = view ? view->getViewportRect() : engine::Rect();
    g.mapCamera = engine::Camera::createOrthographic(viewport.size.width, viewport.size.height, -1024, 1024);
    g.mapCamera->setCameraFlag(engine::CameraFlag::USER1);
    g.mapScene->addChild(g.mapCamera);

    for (auto& layer : g.mapLayers)
        layer = engine::Node::create();

    g.mapFrames = std::make_unique<art::Frames>(*g.spriteFrames, contentScale, startup.generalScale);
    g.windowFrames = std::make_unique<art::Frames>(*g.spriteFrames, contentScale, startup.generalScale);

    // Everything the rules, the store, the scripts, the state pipeline and the replay
    // need, in their own order; the objects below reach them through it.
    g.simulation = std::make_unique<SimulationObjects>(std::move(mod), context);
    SimulationObjects& sim = *g.simulation;
    sim.launcherHandler.setLaunchOptions(options);
    if (options.hasSeed()) {
        sim.die.setFixedSeed(options.seed());
        sim.aiArmyChooser.setSeed(options.seed());
        sim.deployer.setSeed(options.seed());
    }
    if (watched)
        g.worldRepresentationBuilder = std::make_unique<staticview::WorldRepresentationBuilder>(sim.mod,
            g.mapLayer(MapLayer::Terrain), g.mapLayer(MapLayer::Units), *g.mapFrames, sim.artInfo,
            sim.frameAnimations, startup.hdMode, settings, files, *g.textures);
    // Memory warnings reach it through the delegate from here on.
    g.resourceManager = std::make_unique<core::ResourceManager>(
        sim.commandManager, sim.modelResources, *g.spriteFrames, *g.textures);

    g.spaceRangedAnalysis = std::make_unique<gameui::SpaceRangedAnalysis>(
        sim.entityManager, sim.entityInfo, sim.combatInfo, sim.positionInfo, sim.mod);
    g.spaceCloseAnalysis = std::make_unique<gameui::SpaceCloseAnalysis>(sim.entityManager, sim.entityInfo);
    g.eventLogView = std::make_unique<gameui::EventLogView>(settings, *g.spaceRangedAnalysis,
        *g.spaceCloseAnalysis, sim.entityManager, sim.mod, sim.combatInfo, sim.positionInfo, sim.entityInfo,
        sim.replaySystem, sim.eventManager);
    // The rules tell the log of orders and rolls only where a player reads it.
    if (watched) {
        sim.orderDispatcher.setEventLog(g.eventLogView.get());
        sim.behaviourTreeSystem.getContext().eventLog = g.eventLogView.get();
    }
    g.shaderManager = std::make_unique<t2d::utils::ShaderManager>();
    // orders::AIAccelerator
    g.actionPointsView = std::make_unique<gameui::ActionPointsView>(sim.entityManager, sim.mod);
    // Every dispatched order shows the side's points again.
    sim.orderDispatcher.setActionPointsDisplay(g.actionPointsView.get());
    if (watched) {
        g.floatingItemSystem = std::make_unique<drawing::FloatingItemSystem>(sim.mod, sim.entityManager,
            sim.eventManager, g.mapLayer(MapLayer::FloatingItems), *g.mapFrames, *g.fonts);
        // The order dispatcher is the simulation's; it shows order costs from here on.
        sim.orderDispatcher.setCostDisplay(g.floatingItemSystem.get());
    }
    // LongDistanceHexPathPool; ai::SharedAICache; gamerules::CombatFactory; ai::PathFinder
    g.performanceMonitor = std::make_unique<t2d::utils::PerformanceMonitor>(settings, director.getClock());
    // The computer players' turns run on the step clock without a window, so a
    // headless game does not depend on the machine's speed; thinking time is real.
    AIPlayerClocks aiClocks;
    if (headless)
        aiClocks.clock = stepClock(sim);
    else
        aiClocks.clock = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        };
    aiClocks.reportThinkingTime = [monitor = g.performanceMonitor.get()](
                                      int milliseconds) { monitor->setAIThinkingTime(milliseconds); };
    sim.playerManager.setAIPlayerFactory(makeAIPlayerFactory(sim, std::move(aiClocks),
        options.hasSeed() ? std::optional<uint64_t>(options.seed()) : std::nullopt));
    // systems::OffMapEntitySystem
    // The player manager's late wiring (game log, AI accelerator, query manager, ...)

    g.mapWindowLayer = engine::Node::create();
    g.menuWindowLayer = engine::Node::create();
    g.consoleLayer = engine::Node::create();
    g.overlayLayer = engine::Node::create();

    g.keyHandler = std::make_unique<menuui::KeyHandler>(director.getEventDispatcher());
    // A run without a window plays no sound: it opens no device and says so at info.
    g.audioDevice = std::make_unique<platform::AudioDevice>(
        headless ? platform::AudioDevice::Kind::None : platform::AudioDevice::Kind::Default);
    g.musicOutput = std::make_unique<platform::StreamedTrackOutput>(*g.audioDevice, director.getScheduler());
    const std::string resources = files.getResourceRoot();
    g.musicPlayer = std::make_unique<sound::MusicPlayer>(settings, *g.musicOutput, resources);
    g.soundManager = std::make_unique<sound::SoundManager>(
        settings, sim.commandManager, *g.audioDevice, headless || startup.silentAudioFailure, resources);
    g.keyDescriptions = std::make_unique<t2d::utils::KeyDescriptions>();
    g.layoutLoader = std::make_unique<engine::LayoutLoader>(*g.widgetResources);
    g.windowManager = std::make_unique<menuui::WindowManager>(menuui::WindowManager::Collaborators { director,
        *g.layoutLoader, *g.mapWindowLayer, *g.menuWindowLayer, *g.mapScene, *g.windowScene,
        sim.commandManager, sim.scriptMethodFactory, *g.keyHandler, sim.speedController, *g.soundManager,
        *g.windowFrames, sim.mod, settings, *g.keyDescriptions, sim.timer, sim.gameLog });
    wincontrollers::MessageController::setWindowManager(*g.windowManager);
    // A run without a window has nobody to close a message: the game log then logs and exits.
    if (!headless)
        sim.gameLog.setMessageWindow([](const std::string& text, const std::string& followUp) {
            wincontrollers::MessageController::showMessageAndRun(text, followUp);
        });
    // The server client tells the player of refused moves and turns through the message window.
    sim.client.setShowMessage(
        [](const std::string& text) { wincontrollers::MessageController::showMessage(text); });
    g.cameraHandler = std::make_unique<gameui::CameraHandler>(
        sim.mod, sim.entityManager, sim.playerManager, *g.soundManager, *g.keyHandler, sim.commandManager);
    // Without a window nobody watches: orders go at once instead of waiting for the camera.
    sim.orderDispatcher.setPlayerManager(headless ? nullptr : g.cameraHandler.get(), &sim.playerManager);
    sim.stateCommands.setCameraMover(g.cameraHandler.get());
    g.onMapDiagnostics = std::make_unique<t2d::utils::OnMapDiagnostics>(
        g.mapLayer(MapLayer::Diagnostics), [&mod = sim.mod] { return mod.getHexSpacing(); });
    g.notificationView = std::make_unique<gameui::NotificationView>();
    // The era factory chosen from the mod's era
    g.facingView = std::make_unique<gameui::FacingView>(sim.entityManager, *g.mapFrames,
        g.mapLayer(MapLayer::HexMarks), g.mapLayer(MapLayer::Facing), sim.mod, sim.commandManager,
        sim.combatInfo);
    g.deploymentView = std::make_unique<gameui::DeploymentView>(sim.entityManager, sim.eventManager,
        sim.positionInfo, sim.mod.getDeploymentPreviewTexture(), sim.playerManager);
    g.helpUnitImages
        = std::make_unique<wincontrollers::HelpUnitImages>(sim.entityManager, *g.spriteFrames, files);
    g.stackManager = std::make_unique<drawing::StackManager>(sim.entityManager, sim.positionInfo);
    // The plan markers lie on the Plans layer; the in-game UI hands them its overlays.
    if (watched) {
        g.planViewSystem = std::make_unique<drawing::PlanViewSystem>(sim.entityManager, *g.mapFrames,
            g.mapLayer(MapLayer::Plans), sim.mod, sim.eventManager, *g.fonts);
        g.planViewRegistration
            = SystemRegistration(sim.systemManager, *g.planViewSystem, systems::SystemSlot::PlanView);
    }
    // net::ContentInfo
    g.passwordStore = std::make_unique<t2d::utils::PasswordStore>();
    // net::NetSession (client, settings, password store, ...)
    g.inGameUI = std::make_unique<gameui::InGameUI>(gameui::InGameUI::Collaborators { sim.mod,
        sim.entityManager, g.mapLayer(MapLayer::HexMarks), g.mapLayer(MapLayer::InGameLower),
        g.mapLayer(MapLayer::InGameMiddle), g.mapLayer(MapLayer::InGameTop), g.mapLayer(MapLayer::Facing),
        g.mapLayer(MapLayer::Plans), *g.shaderManager, *g.onMapDiagnostics, sim.commandManager,
        sim.eventManager, sim.playerManager, *g.windowManager, *g.cameraHandler, sim.combatInfo,
        sim.entityInfo, sim.positionInfo, sim.moveInfo, *g.mapFrames, *g.windowFrames, *g.soundManager,
        settings, *g.notificationView, *sim.eraFactory, sim.timer, *g.facingView, sim.replaySystem,
        *g.eventLogView, *g.spaceRangedAnalysis, *g.spaceCloseAnalysis, sim.frameAnimations,
        *g.actionPointsView, sim.blueprintManager, sim.blueprintHelp, *g.stackManager, sim.launcherHandler,
        *g.deploymentView, *g.helpUnitImages, sim.offMapEntities, g.planViewSystem.get(),
        sim.limitedInformation, sim.gameLog });
    sim.stateCommands.setInGameUI(g.inGameUI.get());
    g.deploymentView->setInGameUI(g.inGameUI.get());
    // The start-up installed the process-wide history; a game built without it keeps its own.
    t2d::utils::LogHistory* history = t2d::utils::getLogHistory();
    if (!history)
        history = &t2d::utils::installLogHistory(std::string());
    g.commandInterface = std::make_unique<menuui::CommandInterface>(*g.consoleLayer, sim.scriptMethodFactory,
        sim.commandManager, *g.keyHandler, settings, *g.keyDescriptions, *history, director, *g.fonts);
    // Its other references (command interface, window manager, camera handler, ...) join
    // when their owners exist.
    g.mapCapture = std::make_unique<art::MapCapture>(*g.mapScene,
        std::vector<engine::Node*> { &g.mapLayer(MapLayer::HexMarks), &g.mapLayer(MapLayer::InGameLower),
            &g.mapLayer(MapLayer::InGameMiddle), &g.mapLayer(MapLayer::Stats),
            &g.mapLayer(MapLayer::FloatingItems), &g.mapLayer(MapLayer::InGameTop),
            &g.mapLayer(MapLayer::Facing), &g.mapLayer(MapLayer::Plans), &g.mapLayer(MapLayer::Diagnostics) },
        *g.mapCamera);
    g.mapCapture->init();
    if (g.worldRepresentationBuilder)
        g.worldRepresentationBuilder->setMapCapture(*g.mapCapture);
    g.contentInfo = std::make_unique<net::ContentInfo>(
        sim.mod, sim.armyBuilderScenarios, sim.dataPackScenarios, sim.files());
    g.netSessionWindows = std::make_unique<NetSessionWindows>(*g.windowManager);
    g.netSession = std::make_unique<net::NetSession>(sim.client, settings, *g.passwordStore, sim.mod,
        *g.contentInfo, sim.playerList, sim.commandManager, *g.netSessionWindows);
    // A run nobody watches loads no HUD: the in-game UI is never handed a game nor
    // follows one.
    gameui::InGameUI* shownUI = watched ? g.inGameUI.get() : nullptr;
    if (!watched)
        g.inGameUI->ignoreGameEvents();
    sim.replayHost.setPresentation(shownUI, g.netSessionWindows.get());
    // The player's folder follows the logged-in user.
    sim.playerContent.setNetSession(*g.netSession);
    g.testCommands = std::make_unique<app::TestCommands>(sim.commandManager, settings, sim.modelResources,
        g.startupMessages, *g.windowFrames, *g.mapFrames, sim.mod, *g.mapCamera, *g.mapCapture,
        *g.contentInfo, sim.playerContent, sim.playerManager, sim.entityManager, sim.positionInfo,
        app::TestCommands::Engine { director, *g.textures, files, startup.commandLine });
    // The session is the simulation's; here it gets the windows, the map and the load screen.
    sim.launcherHandler.setShowWindow(
        [windows = g.windowManager.get()](const std::string& name) { windows->showWindow(name); });
    g.scriptUISystem
        = std::make_unique<drawing::ScriptUISystem>(sim.entityManager, *g.windowManager, sim.commandManager);
    g.scriptUIRegistration
        = SystemRegistration(sim.systemManager, *g.scriptUISystem, systems::SystemSlot::ScriptUI);
    g.loadScreen
        = std::make_unique<menuui::LoadScreen>(director.getScheduler(), director.getClock(), *g.windowScene,
            sim.mod, g.resourceManager.get(), [&director] { return director.getVisibleSize().width; });
    sim.session.setPresentation({ g.windowManager.get(), g.loadScreen.get(), shownUI,
        g.worldRepresentationBuilder.get(), g.resourceManager.get(), [&director] { director.end(); } });
    g.sessionCommands = std::make_unique<ScheduledUpdate>(
        director.getScheduler(), &sim.session, INT_MAX, [&sim](float) { sim.session.runDeferredCommands(); });
    if (watched) {
        g.drawSystem
            = std::make_unique<drawing::DrawSystem>(sim.entityManager, sim.mod, g.mapLayer(MapLayer::Units),
                sim.playerManager, sim.eventManager, settings, sim.artInfo, *g.mapFrames, sim.weaponSpecs,
                sim.combatInfo, sim.positionInfo, g.cameraHandler.get(), sim.visionInfo);
        g.drawSystem->setMoveSystem(sim.moveSystem);
        g.drawRegistration = SystemRegistration(sim.systemManager, *g.drawSystem, systems::SystemSlot::Draw);
        // Symbols of units off the map lie on the Plans layer, above the map's edge.
        g.symbolDrawSystem = std::make_unique<drawing::SymbolDrawSystem>(sim.entityManager, sim.mod,
            g.mapLayer(MapLayer::Units), g.mapLayer(MapLayer::Plans), sim.playerManager, sim.eventManager,
            settings, *g.mapFrames, *g.fonts, sim.combatInfo, sim.positionInfo, sim.blueprintHelp,
            *g.stackManager, *g.mapCamera);
        g.statsDrawSystem = std::make_unique<drawing::StatsDrawSystem>(sim.entityManager, sim.mod,
            g.mapLayer(MapLayer::Stats), sim.playerManager, sim.blueprintManager, sim.eventManager, settings,
            *g.mapFrames, *g.fonts, sim.entityInfo, sim.combatInfo, sim.positionInfo, *g.mapCamera,
            sim.limitedInformation, *g.symbolDrawSystem);
        g.statsDrawRegistration
            = SystemRegistration(sim.systemManager, *g.statsDrawSystem, systems::SystemSlot::StatsDraw);
        g.symbolDrawRegistration
            = SystemRegistration(sim.systemManager, *g.symbolDrawSystem, systems::SystemSlot::SymbolDraw);
        // The drawing systems join the system manager in update order beside the
        // simulation's own: DrawSystem, StatsDrawSystem, SymbolDrawSystem,
        // StaticDrawSystem, EmitterSystem, SoundSystem, FloatingItemSystem, PlanViewSystem.
        g.staticDrawSystem = std::make_unique<drawing::StaticDrawSystem>(sim.entityManager, sim.mod,
            g.mapLayer(MapLayer::Ground), g.mapLayer(MapLayer::Units), g.mapLayer(MapLayer::StaticTops),
            sim.artInfo, *g.mapFrames, sim.playerManager, sim.eventManager);
        // It joins at its place among the simulation's systems.
        g.staticDrawRegistration
            = SystemRegistration(sim.systemManager, *g.staticDrawSystem, systems::SystemSlot::StaticDraw);
        g.spriteParticleManager = std::make_unique<art::SpriteParticleManager>(
            sim.mod, g.mapLayer(MapLayer::Ground), *g.mapFrames, sim.frameAnimations, files);
        g.particleSystemManager = std::make_unique<art::ParticleSystemManager>(
            g.mapLayer(MapLayer::Units), sim.entityManager, *g.spriteParticleManager, files, *g.textures);
        g.emitterSystem = std::make_unique<drawing::EmitterSystem>(sim.mod, sim.entityManager,
            g.mapLayer(MapLayer::Units), *g.particleSystemManager, sim.eventManager, sim.weaponSpecs,
            sim.playerManager, sim.frameAnimations, *g.mapFrames);
        g.emitterRegistration
            = SystemRegistration(sim.systemManager, *g.emitterSystem, systems::SystemSlot::Emitter);
        // Drawn by the projectile system after each step's landings.
        g.projectileDrawSystem = std::make_unique<drawing::ProjectileDrawSystem>(
            sim.entityManager, sim.mod, g.mapLayer(MapLayer::Units), *g.mapFrames, sim.frameAnimations);
        sim.projectileSystem.setView(g.projectileDrawSystem.get());
        g.soundSystem = std::make_unique<drawing::SoundSystem>(
            sim.entityManager, *g.soundManager, sim.moveSystem, sim.eventManager, sim.weaponSpecs);
        g.soundRegistration
            = SystemRegistration(sim.systemManager, *g.soundSystem, systems::SystemSlot::Sound);
        g.floatingItemRegistration
            = SystemRegistration(sim.systemManager, *g.floatingItemSystem, systems::SystemSlot::FloatingItem);
    }
    std::string legacyScoresKey = settings.getString(core::SETTING_LEGACY_SCORES_KEY);
    if (legacyScoresKey.empty())
        legacyScoresKey = scores::LocalScores::kDefaultKeyText;
    g.localPlayers = std::make_unique<scores::LocalPlayerCollection>(sim.mod.getAchievementDefinitions(),
        sim.entityManager, sim.playerManager, sim.eventManager, sim.files(), legacyScoresKey);
    g.achievementManager
        = std::make_unique<scores::AchievementManager>(sim.mod.getAchievementDefinitions(), *g.localPlayers);
    g.localPlayers->createLocalPlayer(*g.achievementManager, sim.blueprintManager, sim.mod.getCampaignList());
    g.configurableKeys = std::make_unique<menuui::ConfigurableKeys>(sim.mod);
    g.inGameKeyMap = std::make_unique<menuui::KeyMap>(sim.scriptMethodFactory, sim.commandManager,
        core::SETTING_BIND_INGAME_PREFIX, core::SETTING_BIND_INGAME_ALTERNATE_PREFIX, settings,
        g.configurableKeys.get(), *g.keyDescriptions);
    g.windowControllerFactory = std::make_unique<wincontrollers::WindowControllerFactory>(sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { sim.commandManager, *g.windowManager,
            sim.blueprintManager, sim.sideSpecs, *g.localPlayers, settings, sim.timer, sim.session,
            sim.armySession, *g.windowFrames, sim.launcherHandler, sim.files(), sim.weaponSpecs,
            sim.fixedArmies, *g.helpUnitImages,
            [&sim](const std::string& name, std::function<void(bool)> done) {
                sim.session.loadSavedGame(name, std::move(done));
            },
            g.musicPlayer.get(), g.httpClient.get(), g.addressOpener.get(), &sim.armyBuilderScenarios,
            &sim.dataPackScenarios, &director.getClock(), g.shaderManager.get(), std::string(),
            &sim.blueprintHelp, g.keyHandler.get(), g.keyDescriptions.get(), g.configurableKeys.get(),
            &startup.application.getBackend(), &sim.client, g.netSession.get(), g.passwordStore.get(),
            &sim.scriptMethodFactory, &sim.frameAnimations, &sim.playerList,
            [&sim](const std::string& name, std::function<void(bool)> done) {
                sim.session.saveAtRest(name, std::move(done));
            },
            &sim.combatInfo,
            &sim.entityInfo, &sim.armySpecList, &sim.playerContent });
    g.windowControllerFactory->setHud(g.inGameUI.get(), g.inGameKeyMap.get());
    g.windowControllerFactory->setEndOfGame({ sim.entityManager, sim.playerManager, sim.session,
        sim.replaySystem, sim.gameLog, sim.files(), g.achievementManager.get(), g.resourceManager.get() });
    // The window commands, the global keys and the manager's frame update.
    g.windowManager->setWindowControllerFactory(*g.windowControllerFactory);

    g.mapRoot = engine::Node::create();
    // The input handler also runs the game's frame: the order dispatcher, then the step.
    g.inputHandler = std::make_unique<gameui::InputHandler>(gameui::InputHandler::Collaborators { director,
        *g.mapRoot, *g.inGameUI, *g.windowManager, sim.speedController, sim.orderDispatcher, *g.mapCamera,
        settings, sim.mod, g.lowMemoryDefinitionOverride, *g.performanceMonitor, g.symbolDrawSystem.get(),
        g.statsDrawSystem.get(), *g.keyHandler,
        [&sim] { return sim.session.getLoadMode() != app::LoadMode::None; },
        [&sim] { return sim.getWorld() != nullptr; } });
    g.inputHandler->setPinchGesture(&startup.application.getInput());
    // Nobody watches a run that reports: the sides' views stay as the state has them.
    if (watched)
        g.cameraHandler->setInputHandler(g.inputHandler.get());
    // The console's layer and the overlay's follow the running scene.
    g.windowManager->setOverlayLayers(g.consoleLayer.get(), g.overlayLayer.get(), g.commandInterface.get());
    g.windowManager->setHighlightProgramState(
        engine::ProgramState::create(g.shaderManager->getProgram(t2d::utils::ShaderManager::CAMERA_CLEAR))
            .get());

    // The computer-against-computer run prints its turns and its result and ends with the game.
    // A challenge run ends once its last turn is on the server, not at the game's end.
    if (reportRun)
        g.headlessReport = std::make_unique<HeadlessGameReport>(
            sim, startup.reportOutput ? startup.reportOutput : HeadlessGameReport::Output(printLine), !challengeRun);
    if (challengeRun && g.headlessReport)
        g.headlessReport->keepSummaryInSavedGames();
    if (challengeRun)
        g.challengeRun = std::make_unique<HeadlessChallengeRun>(sim, *g.netSession,
            static_cast<NetSessionWindows&>(*g.netSessionWindows),
            startup.reportOutput ? startup.reportOutput : HeadlessChallengeRun::Output(printLine));

    assembleSceneGraph(g);
    return game;
}

void teardownGame(std::unique_ptr<GameObjects>& game)
{
    if (!game)
        return;
    // The launcher learns when a challenge it opened was closed.
    if (game->simulation)
        game->simulation->launcherHandler.recordChallengeCloseTime();
    game.reset();
}

} // namespace app
