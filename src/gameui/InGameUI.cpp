// InGameUI, main part: construction, the events and commands it answers, and the stages of a game.
// Its other jobs are defined in InGameUIHud, InGameUISelection, InGameUITurnFlow and InGameUICommands.
#include "gameui/InGameUI.h"

#include "art/Frames.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "drawing/PlanViewSystem.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "events/EventManager.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/CombatAnalysisToggle.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/ForceMarchButton.h"
#include "gameui/FormationButton.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/HeightFogLayer.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexMarkers.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUIHelpers.h"
#include "gameui/JoinButtons.h"
#include "gameui/LeaderButtons.h"
#include "gameui/LoadIntoTransportButton.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/LossesMeterStraight.h"
#include "gameui/NotificationView.h"
#include "gameui/ObjectivesButton.h"
#include "gameui/OffScreenUnitArrow.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/PhasingPlayerFlag.h"
#include "gameui/PlanOverlayMarks.h"
#include "gameui/PulseValue.h"
#include "gameui/PulsingSprite.h"
#include "gameui/RadarDotLayer.h"
#include "gameui/RallyButton.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SelectionRing.h"
#include "gameui/SidePanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/StatusLine.h"
#include "gameui/TerrainView.h"
#include "gameui/UnitTab.h"
#include "gameui/UnitWeaponsPanel.h"
#include "gameui/WeaponButtons.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "net/LauncherHandler.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ObjectivesController.h"

namespace gameui
{

using namespace ingameui;

namespace
{

using scripting::EventId;

// The events the hub hears, in the order it subscribes to them.
constexpr EventId kHubEvents[]
    = { EventId::ActionStarted, EventId::ActionCompleted, EventId::StartTurn, EventId::StartGame,
          EventId::GameOver, EventId::FogOfWarChange, EventId::EntityDestroyed, EventId::EntityRemoved,
          EventId::EntityWillBeDestroyed, EventId::Join, EventId::Unjoin, EventId::EntitySpawned };

} // namespace

InGameUI::InGameUI(const Collaborators& collaborators)
    : c_(collaborators)
{
    // 1. The references are kept and the per-game state starts empty (the members' defaults).
    // 2. The objects the hub owns for the whole run.
    pulse_ = std::make_unique<PulseValue>();
    statusLine_ = std::make_unique<StatusLine>(
        c_.windowManager, c_.entityManager, c_.mod, c_.entityInfo, c_.replaySystem, c_.playerManager);
    formationButton_
        = std::make_unique<FormationButton>(c_.entityManager, c_.commandManager, c_.entityInfo, c_.mod);
    offMapButton_ = std::make_unique<SelectOffMapButton>(
        c_.entityManager, c_.commandManager, c_.entityInfo, c_.combatInfo, c_.eventManager, c_.mod, *pulse_);
    phasingFlag_ = std::make_unique<PhasingPlayerFlag>(c_.entityManager, c_.hudFrames, c_.mod);
    selectedUnitInfo_
        = std::make_unique<SelectedUnitInfo>(c_.commandManager, c_.windowManager, c_.entityManager);
    // 3.
    subscribeEvents();
    // 4. The node that will carry the hex highlights and outlines.
    engine::RefPtr<engine::Node> overlay = engine::Node::create();
    c_.overlayLayer.addChild(overlay.get());
    overlayNode_ = overlay.get();
    // 5.
    registerCommands();
    // 6.
    c_.facingView.setInGameUI(this);
    // 7.
    radarDots_ = std::make_unique<RadarDotLayer>(
        c_.entityManager, c_.mapFrames, c_.markerLayer, c_.mod, c_.frameAnimationManager);
    terrainView_ = std::make_unique<TerrainView>(c_.mod.blockCapitalUnitStats(), c_.config,
        c_.mod.showNormalTerrainValues(), c_.mod, c_.blueprintHelp, c_.mapFrames);
    // 8. The Modern era has no combat analysis. The switch holds for this run only, so the
    // player's own choice stays in the settings file for every other mod.
    if (c_.mod.getEra() == staticmodel::Era::Modern)
        c_.config.overrideForRun(core::SETTING_COMBAT_ANALYSIS_ENABLED, "0");
    logger_log(2, "InGameUI: %zu commands and %zu event subscriptions registered",
        c_.commandManager.getCommandNamesOf(this).size(), c_.eventManager.getSubscriptionsOf(this).size());
}

InGameUI::~InGameUI()
{
    c_.commandManager.removeCommands(this);
    for (EventId event : kHubEvents)
        c_.eventManager.unsubscribe(event, this);
    if (statusTimer_ != kNone)
        c_.timer.remove(static_cast<uint32_t>(statusTimer_));
    if (objectivesTimer_ != kNone)
        c_.timer.remove(static_cast<uint32_t>(objectivesTimer_));
    if (endTurnTimer_ != kNone)
        c_.timer.remove(static_cast<uint32_t>(endTurnTimer_));
    if (c_.facingView.getInGameUI() == this)
        c_.facingView.setInGameUI(nullptr);
    if (overlayNode_)
        overlayNode_->removeFromParent();
    if (c_.planViewSystem && ringsB_)
        c_.planViewSystem->setOverlays(nullptr);
}

void InGameUI::ignoreGameEvents()
{
    for (EventId event : kHubEvents)
        c_.eventManager.unsubscribe(event, this);
}

void InGameUI::subscribeEvents()
{
    scripting::EventManager& events = c_.eventManager;
    events.subscribe(EventId::ActionStarted, this, [this] { c_.facingView.hideAll(); });
    events.subscribe(EventId::ActionCompleted, this, [this] { actionCompleted(); });
    events.subscribe(EventId::StartTurn, this, [this] { startTurn(); });
    events.subscribe(EventId::StartGame, this, [this] { startGame(); });
    events.subscribe(EventId::GameOver, this, [this] { gameOver(); });
    events.subscribe(EventId::FogOfWarChange, this, [this](unsigned side) {
        if (viewingPlayer_ && side == viewingPlayer_->getPlayer())
            fogRefreshPending_ = true;
    });
    events.subscribe(EventId::EntityDestroyed, this, [this](unsigned entity, unsigned) {
        if (viewingPlayer_ && static_cast<int32_t>(entity) == viewingPlayer_->getSelected())
            refreshPanels(kNone);
        radarDots_->removeEntity(entity);
    });
    events.subscribe(EventId::EntityRemoved, this, [this](unsigned) {
        if (viewingPlayer_ && viewingPlayer_->getSelected() != kNone
            && !c_.entityManager.exists(static_cast<uint32_t>(viewingPlayer_->getSelected())))
            refreshPanels(kNone);
    });
    events.subscribe(EventId::EntityWillBeDestroyed, this, [this](unsigned entity, unsigned) {
        if (viewingPlayer_ && static_cast<int32_t>(entity) == viewingPlayer_->getSelected())
            refreshPanels(kNone);
    });
    events.subscribe(EventId::Join, this, [this](unsigned, unsigned) { refreshPanels(kNone); });
    events.subscribe(EventId::Unjoin, this, [this](unsigned, unsigned) { refreshPanels(kNone); });
    events.subscribe(EventId::EntitySpawned, this, [this](unsigned, unsigned) { entitySpawned(); });
}

void InGameUI::registerCommands()
{
    scripting::CommandManager& commands = c_.commandManager;
    commands.addCommand(
        "notify", [this](const std::string& text) { notify(text); }, {}, this);
    commands.addCommand(
        "notifyTimed", [this](const std::string& text, float seconds) { notifyTimed(text, seconds); }, {},
        this);
    commands.addCommand(
        "notifyMobile", [this](const std::string& text) { notifyMobile(text); }, {}, this);
    // The desktop notification of other platforms: nothing here.
    commands.addCommand(
        "notifyDesktop", [](const std::string&) {}, {}, this);
    commands.addCommand(
        "notifyNoLog", [this](const std::string& text) { notifyNoLog(text); }, {}, this);
    commands.addCommand(
        "notifySide", [this](unsigned side, const std::string& text) { notifySide(side, text); }, {}, this);
    commands.addCommand(
        "selectOffMapEntity", [this] { selectOffMapEntity(); }, {}, this);
    commands.addCommand(
        "combatConfirm", [this] { combatConfirm(); }, {}, this);
    commands.addCommand(
        "combatCancel", [this] { combatCancel(); }, {}, this);
    commands.addCommand(
        "cancel", [this] { cancel(); }, {}, this);
    commands.addCommand(
        "selectNextEntity", [this] { selectNextEntity(); }, {}, this);
    commands.addCommand(
        "selectNextEntitySequential", [this](unsigned direction) { selectNextEntitySequential(direction); },
        {}, this);
    commands.addCommand(
        "selectWeapon", [this](unsigned index) { selectWeapon(static_cast<int32_t>(index)); }, {}, this);
    commands.addCommand(
        "mergeLeader", [this] { mergeLeader(); }, {}, this);
    commands.addCommand(
        "selectLeader", [this] { selectLeader(); }, {}, this);
    commands.addCommand(
        "loadIntoTransport", [this] { loadIntoTransport(); }, {}, this);
    commands.addCommand(
        "showFriendlyForces", [this] { showForces(true); }, {}, this);
    commands.addCommand(
        "showEnemyForces", [this] { showForces(false); }, {}, this);
    commands.addCommand(
        "selectEntity", [this](unsigned entity) { selectEntity(static_cast<int32_t>(entity), false, false); },
        {}, this);
    commands.addCommand(
        "joinUnit", [this](unsigned kind) { joinUnit(kind); }, {}, this);
    commands.addCommand(
        "unitTab",
        [this](unsigned index) {
            if (unitTab_)
                unitTab_->selectTab(static_cast<int32_t>(index));
        },
        {}, this);
    commands.addCommand(
        "rallyUnit", [this] { rallyUnit(); }, {}, this);
    commands.addCommand(
        "forceMarch", [this] { forceMarch(); }, {}, this);
    commands.addCommand(
        "endDeployment", [this] { endDeployment(); }, {}, this);
    commands.addCommand(
        "addReinforcement", [this] { c_.deploymentView.toggleReinforcements(); }, {}, this);
    commands.addCommand(
        "showFullWeaponsView", [this] { setFullWeaponsViewShown(true); }, {}, this);
    commands.addCommand(
        "hideFullWeaponsView", [this] { setFullWeaponsViewShown(false); }, {}, this);
    commands.addCommand(
        "showMainMenu", [this] { showMainMenu(); }, {}, this);
    commands.addCommand(
        "confirmResign", [this] { confirmResign(); }, {}, this);
}

void InGameUI::record(std::string call)
{
    if (log_)
        log_->push_back(call);
    calls_.push_back(std::move(call));
}

// ---- The stages of a game ----

void InGameUI::collectSpriteSheets(std::set<std::string>& sheets)
{
    record("InGameUI::collectSpriteSheets");
    sheetContributors_.clear();
    const auto from = [this](const char* contributor) { sheetContributors_.emplace_back(contributor); };
    from("PhasingPlayerFlag");
    PhasingPlayerFlag::collectSpriteSheets(sheets, c_.mod);
    from("SelectionRing");
    SelectionRing::collectSpriteSheets(sheets);
    from("CombatProbabilityOverlay");
    CombatProbabilityOverlay::collectSpriteSheets(sheets);
    from("PhasingPlayerFlag");
    PhasingPlayerFlag::collectSpriteSheets(sheets, c_.mod);
    from("LossesMeterStraight");
    LossesMeterStraight::collectSpriteSheets(sheets);
    from("HeightFogLayer");
    HeightFogLayer::collectSpriteSheets(sheets, c_.mod);
    from("HexOutlineLayer");
    HexOutlineLayer::collectSpriteSheets(sheets);
    from("CombatAnalysisToggle");
    CombatAnalysisToggle::collectSpriteSheets(sheets);
    const staticmodel::Era era = c_.mod.getEra();
    if (era == staticmodel::Era::Space || era == staticmodel::Era::Modern) {
        from("RadarDotLayer");
        RadarDotLayer::collectSpriteSheets(sheets);
    }
    if (c_.mod.usesActionPoints()) {
        from("UnitTab");
        UnitTab::collectSpriteSheets(sheets);
    }
    if (c_.mod.usesDeployment()) {
        from("DeploymentView");
        DeploymentView::collectSpriteSheets(sheets);
    }
    from("InGameUI");
    const std::string& overlayButtons = c_.mod.getOverlayButtonsTexture();
    sheets.insert(overlayButtons + "/" + overlayButtons + ".plist");
    from("FacingView");
    FacingView::collectSpriteSheets(sheets);
}

void InGameUI::scenarioLoaded(
    const staticmodel::World& world, staticview::WorldRepresentation* representation)
{
    record("InGameUI::scenarioLoaded");
    world_ = &world;
    worldRepresentation_ = representation;
    c_.cameraHandler.setWorld(&world.getGrid());
    viewingPlayer_ = c_.playerManager.getLocalPlayer();
    statusLine_->setLocalPlayer(viewingPlayer_);
    if (viewingPlayer_)
        viewingPlayer_->clearSelection();
    c_.cameraHandler.applyViewingSideCamera();
    formationButton_->setPossibleOrders(viewingPlayer_);
    selectedUnitInfo_->setLocalPlayer(viewingPlayer_);
    phasingFlag_->setLocalPlayer(viewingPlayer_);
    offMapButton_->setGame(viewingPlayer_, &world);
    setStackButtonsPlayer();
    if (cargoButtons_)
        cargoButtons_->setWorld(&world);
    c_.facingView.setPossibleOrders(viewingPlayer_, &world);
    setUpMapOverlays(world);
    showViewingSideFog();
    radarDots_->setWorld(&world);
    radarDots_->setViewingPlayer(viewingPlayer_);
    c_.notificationView.clear();
    // The tap's own overlays are made at the first load and kept for every later game.
    if (!probabilityOverlay_) {
        probabilityOverlay_ = std::make_unique<CombatProbabilityOverlay>(c_.mod, c_.entityManager,
            c_.probabilityLayer, c_.mapFrames, c_.combatInfo, c_.positionInfo, c_.entityInfo, c_.replaySystem);
        pathArrows_ = std::make_unique<PathArrowLayer>(
            c_.mod, c_.pathLayer, c_.pathTopLayer, c_.mapFrames, c_.shaderManager);
    }
    probabilityOverlay_->setWorld(&world);
    pathArrows_->setWorld(&world);
    c_.deploymentView.setHighlightLayer(highlightLayer_.get());
    c_.deploymentView.setLocalPlayer(viewingPlayer_);
    lastMoveEntity_ = kNone;
    lastMoveHex_ = kNone;
}

bool InGameUI::showViewingSideFog()
{
    if (!fogView_ || !viewingPlayer_)
        return false;
    const auto* side = c_.entityManager.peek<components::SideComponent>(viewingPlayer_->getPlayer());
    if (!side)
        return false;
    fogView_->showFog(side->visibility);
    return true;
}

void InGameUI::setUpMapOverlays(const staticmodel::World& world)
{
    if (!fogView_)
        fogView_ = std::make_unique<HeightFogLayer>(
            c_.fogLayer, c_.mod, c_.shaderManager, c_.mapFrames, c_.frameAnimationManager);
    fogView_->setWorld(&world);
    if (!ringsA_) {
        ringsA_ = std::make_unique<SelectionRing>(c_.mod, c_.entityManager, c_.overlayLayer, c_.markerLayer,
            *pulse_, c_.mapFrames, c_.offMapEntitySystem);
        ringsB_ = std::make_unique<SelectionRing>(c_.mod, c_.entityManager, c_.overlayLayer, c_.markerLayer,
            *pulse_, c_.mapFrames, c_.offMapEntitySystem);
    }
    ringsA_->setGame(viewingPlayer_, &world);
    ringsB_->setGame(viewingPlayer_, &world);
    if (!highlightLayer_) {
        highlightLayer_ = std::make_unique<HexHighlightLayer>(
            *overlayNode_, c_.mod, c_.shaderManager, *pulse_, c_.mapFrames, c_.positionInfo);
        // The plan view shows its free hexes and its turn's hex through the real overlays.
        if (c_.planViewSystem) {
            planMarks_ = std::make_unique<PlanOverlayMarks>(*highlightLayer_, *ringsB_);
            c_.planViewSystem->setOverlays(planMarks_.get());
        }
    }
    if (c_.planViewSystem)
        c_.planViewSystem->setViewingPlayer(viewingPlayer_);
    highlightLayer_->setWorld(&world);
    if (!hexMarkers_)
        hexMarkers_ = std::make_unique<HexMarkers>(
            c_.markerLayer, c_.mod, c_.mapFrames, c_.entityManager, highlightLayer_->getSharedProgramState());
    if (!hexOutline_)
        hexOutline_
            = std::make_unique<HexOutlineLayer>(*overlayNode_, c_.mod, c_.shaderManager, c_.mapFrames);
    hexOutline_->setWorld(&world);
    if (!offScreenArrows_)
        offScreenArrows_
            = std::make_unique<OffScreenUnitArrow>(c_.mod, c_.entityManager, c_.cameraHandler, *pulse_,
                c_.mapFrames, c_.fogLayer, c_.shaderManager, c_.playerManager, c_.entityInfo, c_.combatInfo);
    offScreenArrows_->setWorld(&world);
}

void InGameUI::cancelObjectivesTimer()
{
    if (objectivesTimer_ == kNone)
        return;
    c_.timer.remove(static_cast<uint32_t>(objectivesTimer_));
    objectivesTimer_ = kNone;
}

void InGameUI::openObjectivesAtStart()
{
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    // Not during a pre-game deployment, nor while turns are replayed.
    if (!counter || counter->deploymentStep == 1 || c_.replaySystem.getReplayMode() != 0)
        return;
    cancelObjectivesTimer();
    c_.windowManager.showWindow("objectives");
    if (auto* objectives
        = c_.windowManager.getWindowController<wincontrollers::ObjectivesController>("objectives"))
        objectives->bindButtons();
}

void InGameUI::gameStarted()
{
    record("InGameUI::gameStarted");
    // The HUD stays for a saved game loaded over the running one: none of the last game's
    // lines may stay in its log.
    c_.eventLogView.clear();
    viewingPlayer_ = c_.playerManager.getLocalPlayer();
    // A load of the state alone made the players anew: the views that keep the old ones
    // would read freed objects.
    statusLine_->setLocalPlayer(viewingPlayer_);
    phasingFlag_->setLocalPlayer(viewingPlayer_);
    if (lossesMeters_)
        lossesMeters_->setLocalPlayer(viewingPlayer_);
    if (viewingPlayer_)
        viewingPlayer_->clearSelection();
    // The loaded state's sight replaces the fog of the game that was on the screen; a side
    // that does not exist yet gets it at its first frame.
    fogRefreshPending_ = !showViewingSideFog();
    if (sidePanels_)
        sidePanels_->update();
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    statusLine_->update();
    if (endTurnButton_ && viewingPlayer_) {
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        if (const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager))
            endTurnButton_->setShown(counter->phasingSide == viewingPlayer_->getPlayer()
                && counter->stage != components::TurnCounterStage::Over);
    }
    if (weaponButtons_)
        weaponButtons_->setPossibleOrders(viewingPlayer_);
    if (rallyButton_)
        rallyButton_->setPossibleOrders(viewingPlayer_);
    if (attackHexButton_)
        attackHexButton_->setPossibleOrders(viewingPlayer_);
    setStackButtonsPlayer();
    formationButton_->setPossibleOrders(viewingPlayer_);
    offMapButton_->setPossibleOrders(viewingPlayer_);
    selectedUnitInfo_->setLocalPlayer(viewingPlayer_);
    radarDots_->setViewingPlayer(viewingPlayer_);
    if (unitTab_)
        unitTab_->setPossibleOrders(viewingPlayer_);
    if (c_.planViewSystem)
        c_.planViewSystem->setViewingPlayer(viewingPlayer_);
    if (world_)
        c_.facingView.setPossibleOrders(viewingPlayer_, world_);
    // Only once every view holds the new players: the refresh reads their orders.
    refreshPanels(kNone);
    c_.cameraHandler.applyViewingSideCamera();
}

void InGameUI::turnSent(bool gameOver)
{
    record(gameOver ? "InGameUI::turnSent 1" : "InGameUI::turnSent 0");
    if (gameOver) {
        // The game-over timer would open the window a second time.
        cancelObjectivesTimer();
        c_.windowManager.showWindow("objectives");
        return;
    }
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (counter && viewingPlayer_ && counter->phasingSide == viewingPlayer_->getPlayer())
        return;
    if (c_.launcherHandler.isChallengeLaunch())
        c_.windowManager.showWindow("turn-ended-external-launcher");
}

void InGameUI::unload()
{
    record("InGameUI::unload");
    world_ = nullptr;
    c_.cameraHandler.setWorld(nullptr);
    if (probabilityOverlay_) {
        probabilityOverlay_->hideAll();
        probabilityOverlay_->setWorld(nullptr);
    }
    if (pathArrows_) {
        pathArrows_->clear();
        pathArrows_->setWorld(nullptr);
    }
    viewingPlayer_ = nullptr;
    statusLine_->setLocalPlayer(nullptr);
    statusLine_->setButtons(nullptr, nullptr);
    ordersByHex_.clear();
    alternateOrdersByHex_.clear();
    secondaryOrdersByHex_.clear();
    pendingCombatByHex_.clear();
    outlineHexes_.clear();
    if (ringsA_) {
        ringsA_->hide();
        ringsB_->hide();
        ringsA_->unload();
    }
    if (highlightLayer_)
        highlightLayer_->unload();
    if (hexMarkers_)
        hexMarkers_->hideAll();
    if (hexOutline_)
        hexOutline_->unload();
    if (offScreenArrows_)
        offScreenArrows_->unload();
    formationButton_->setPossibleOrders(nullptr);
    offMapButton_->setWorld(nullptr);
    offMapButton_->setPossibleOrders(nullptr);
    offMapButton_->unload();
    phasingFlag_->detach();
    lossesMeters_.reset();
    selectedUnitInfo_->detach();
    formationButton_->forgetButton();
    combatAnalysis_.reset();
    textAnalysis_.reset();
    combatAnalysisToggle_.reset();
    endTurnButton_.reset();
    attackHexButton_.reset();
    weaponButtons_.reset();
    rallyButton_.reset();
    forceMarchButton_.reset();
    spaceStatViews_.reset();
    leaderButtons_.reset();
    cargoButtons_.reset();
    loadButton_.reset();
    if (joinButtons_)
        joinButtons_->unload();
    joinButtons_.reset();
    if (endTurnTimer_ != kNone) {
        c_.timer.remove(static_cast<uint32_t>(endTurnTimer_));
        endTurnTimer_ = kNone;
    }
    c_.notificationView.setTextControl(nullptr);
    c_.facingView.unload();
    if (fogView_)
        fogView_->unload();
    radarDots_->unload();
    worldRepresentation_ = nullptr;
    terrainView_->reset();
    c_.eventLogView.unload();
    objectivesButton_.reset();
    pulsingSprites_.clear();
    c_.actionPointsView.unload();
    sidePanels_.reset();
    fullWeapons_.reset();
    unitWeapons_.reset();
    selectedUnitPanel_.reset();
    if (unitTab_)
        unitTab_->detach();
    unitTab_.reset();
    if (scenarioInfo_)
        scenarioInfo_->reset();
    scenarioInfo_.reset();
    c_.deploymentView.reset();
}

void InGameUI::update(float dt)
{
    // Once per frame however many changes came: the flag stays set until the viewing side exists.
    if (fogRefreshPending_ && showViewingSideFog())
        fogRefreshPending_ = false;
    pulse_->update(dt);
    if (ringsA_) {
        ringsA_->update(dt);
        ringsB_->update(dt);
    }
    if (highlightLayer_)
        highlightLayer_->update();
    c_.notificationView.update(dt);
    if (endTurnButton_)
        endTurnButton_->updatePulse();
    offMapButton_->updatePulse();
    if (objectivesButton_)
        objectivesButton_->updatePulse();
    c_.cameraHandler.update(dt);
    radarDots_->update(dt);
    if (fogView_)
        fogView_->update(dt);
    for (const auto& sprite : pulsingSprites_)
        sprite->update();
    // Last, once the camera has moved this frame.
    if (offScreenArrows_)
        offScreenArrows_->update();
}

bool InGameUI::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return c_.eventLogView.handleMouseScroll(position, delta);
}

void InGameUI::onWidgetResized(engine::ui::Text* control, float newHeight)
{
    if (!selectedUnitPanel_ || !selectedUnitPanel_->isUsable())
        return;
    selectedUnitPanel_->onNameResized(control, newHeight);
    // The weapon lists hang under the unit's panel.
    const float bottom = selectedUnitPanel_->getBottom();
    if (unitWeapons_)
        unitWeapons_->setPositionY(bottom);
    if (fullWeapons_)
        fullWeapons_->setPositionY(bottom);
}

void InGameUI::onWidgetLayoutChanged(engine::Node* node)
{
    if (scenarioInfo_ && scenarioInfo_->isVictoryPointsPanel(node))
        stackHudColumn(false);
}

} // namespace gameui
