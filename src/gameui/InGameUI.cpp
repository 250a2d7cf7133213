#include "gameui/InGameUI.h"

#include "ai/EnemyDistanceCache.h"
#include "art/Frames.h"
#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "drawing/PlanViewSystem.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "gamerules/RangedCombat.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/CombatAnalysisToggle.h"
#include "gameui/ShootingModifierView.h"
#include "gameui/ShootingModifierViewMaker.h"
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
#include "gameui/PulseValue.h"
#include "gameui/PulsingSprite.h"
#include "gameui/RadarDotLayer.h"
#include "gameui/RallyButton.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SelectionRing.h"
#include "gameui/SideBlueprintList.h"
#include "gameui/SidePanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/StackManager.h"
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
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleCloseAttacks.h"
#include "orders/PossibleOrders.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "orders/TurnOrderOffers.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "sound/SoundManager.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/TooltipCollection.h"
#include "wincontrollers/UnitInfoController.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

namespace gameui
{

namespace
{

using scripting::EventId;

// The events the hub hears, in the order it subscribes to them.
constexpr EventId kHubEvents[]
    = { EventId::ActionStarted, EventId::ActionCompleted, EventId::StartTurn, EventId::StartGame,
          EventId::GameOver, EventId::FogOfWarChange, EventId::EntityDestroyed, EventId::EntityRemoved,
          EventId::EntityWillBeDestroyed, EventId::Join, EventId::Unjoin, EventId::EntitySpawned };

const components::TurnCounterComponent* findHubTurnCounter(state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    return counters.empty()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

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
    // The mod's two terrain-panel switches are read once the terrain panel is drawn.
    terrainView_
        = std::make_unique<TerrainView>(false, c_.config, false, c_.mod, c_.blueprintHelp, c_.mapFrames);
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
        c_.planViewSystem->setOverlays(nullptr, nullptr);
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
    radarDots_->setWorld(&world);
    radarDots_->setViewingPlayer(viewingPlayer_);
    c_.notificationView.clear();
    // The tap's own overlays are made at the first load and kept for every later game.
    if (!probabilityOverlay_) {
        probabilityOverlay_ = std::make_unique<CombatProbabilityOverlay>();
        pathArrows_ = std::make_unique<PathArrowLayer>();
    }
    lastMoveEntity_ = kNone;
    lastMoveHex_ = kNone;
}

void InGameUI::setUpMapOverlays(const staticmodel::World& world)
{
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
        if (c_.planViewSystem)
            c_.planViewSystem->setOverlays(highlightLayer_.get(), ringsB_.get());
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

const std::set<std::string>& InGameUI::highlightNames()
{
    static const std::set<std::string> names { "addReinforcementHighlight", "animate-formation",
        "animate-general", "animation-button-airstrike", "animation-formation", "animation-generalmerge",
        "animation-generalselect", "animation-selected-unit-info", "animation-weapon-melee",
        "animation-weapon-ranged", "animation-weapon-shoot", "forceMarchHighlight", "generalmerge-highlight",
        "meleeButtonHighlight", "rallyButtonHighlight", "select-transport-highlight", "terrainPanelHighlight",
        "toggle-pre-combat-info-highlight", "unitJoinButtonHighlight" };
    return names;
}

void InGameUI::setupHud()
{
    record("InGameUI::setupHud");
    setupSteps_.clear();
    auto* controller
        = c_.windowManager.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
    engine::ui::Widget* root = controller ? controller->getRootNode() : nullptr;
    if (!root)
        return;
    buildHudWidgets(*root, *controller);
}

void InGameUI::buildHudWidgets(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller)
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    const auto step = [this](const char* name) { setupSteps_.emplace_back(name); };
    wincontrollers::TooltipCollection* tooltips = controller.tooltips.get();

    step("notificationText");
    c_.notificationView.setTextControl(dynamic_cast<engine::ui::Text*>(root.getChildByName("textNotify")));
    step("formationButton");
    formationButton_->setButton(findOptionalControl<engine::ui::Button>(&root, "formationButton"));
    step("offMapButton");
    auto* offMapHighlight = findOptionalControl<engine::Sprite>(&root, "selectOffMapButtonHighlight");
    if (offMapHighlight)
        c_.hudFrames.multiplyScale(*offMapHighlight);
    offMapButton_->setControls(
        findOptionalControl<engine::ui::Button>(&root, "selectOffMapButton"), offMapHighlight, tooltips);
    step("phasingFlag");
    phasingFlag_->attach(&root);
    step("selectedUnitInfo");
    selectedUnitInfo_->setButton(findOptionalControl<engine::ui::Button>(&root, "selectedUnitInfoButton"));

    step("lossesMeters");
    lossesMeters_.reset();
    engine::ui::Layout* meters = findOptionalControl<engine::ui::Layout>(&root, "lossesMeters");
    if (!meters)
        meters = findOptionalControl<engine::ui::Layout>(&root, "lossesMetersCurved");
    // A layout with neither container runs without meters; the fault is the layout's.
    if (meters) {
        lossesMeters_ = std::make_unique<LossesMeterCollection>(
            *meters, c_.entityManager, c_.eventManager, c_.hudFrames, c_.mod, c_.entityInfo);
        lossesMeters_->setLocalPlayer(viewingPlayer_);
    } else {
        t2d::utils::logMissingControl("InGameUI", "lossesMeters");
    }

    step("buttons");
    buildHudButtons(root, controller);

    step("combatAnalysis");
    buildCombatAnalysis(root);
    combatAnalysisToggle_.reset();
    // The Modern era has no analysis to switch.
    if (c_.mod.getEra() != staticmodel::Era::Modern) {
        step("combatAnalysisToggle");
        if (auto* toggle = findControl<engine::ui::Button>(&root, "combatAnalysisToggleButton", "InGameUI"))
            combatAnalysisToggle_ = std::make_unique<CombatAnalysisToggle>(c_.config, *toggle, c_.notificationView);
    }

    step("unitPanels");
    buildUnitPanels(root);
    // The old panel goes first: its commands would shadow the new one's.
    spaceStatViews_.reset();
    if (c_.mod.getEra() == staticmodel::Era::Space && tooltips) {
        step("spaceStatViews");
        spaceStatViews_ = std::make_unique<SpaceStatViews>(c_.mod, root, c_.entityManager, c_.hudFrames,
            c_.combatInfo, c_.commandManager, *this, *tooltips, controller.isPhoneLayout(),
            controller.isTabletLayout(), c_.helpUnitImages);
    }
    // The weapon, leader, cargo, join, rally, scenario-information and force-march
    // widgets join here as they are drawn.
    step("sidePanels");
    sidePanels_ = std::make_unique<SidePanels>(c_.entityManager, &root);
    sidePanels_->update();
    step("statusLine");
    statusLine_->update();
    refreshPanels(kNone);
    step("deploymentView");
    c_.deploymentView.init(findOptionalControl<engine::ui::ListView>(&root, "deploymentList"), &root);
    step("objectives");
    openObjectivesAtStart();
    // The scenario information joins the objectives' step; the column is stacked at the end.
    if (!scenarioInfo_)
        scenarioInfo_ = std::make_unique<ScenarioInfoPanel>(c_.mod, c_.entityManager, &root,
            c_.blueprintHelp.getFiles(), c_.config.getString(core::SETTING_LAST_LOADED_SCENARIO),
            c_.mod.getCampaignList());
    scenarioInfo_->refresh();
    step("eventLog");
    c_.eventLogView.setup(&root, world_);
    c_.facingView.findHudButtons(&root);
    step("actionPoints");
    c_.actionPointsView.setup(&root);
    step("pulsingSprites");
    pulsingSprites_.clear();
    for (const std::string& name : highlightNames())
        if (auto* sprite = findOptionalControl<engine::Sprite>(&root, name))
            pulsingSprites_.push_back(
                std::make_unique<PulsingSprite>(*sprite, *pulse_, c_.hudFrames.getScale()));
    stackHudColumn(true);
}

void InGameUI::stackHudColumn(bool belowDeployment)
{
    float y = 0;
    if (belowDeployment && c_.deploymentView.isPanelVisible())
        y = c_.deploymentView.getPanelBottom();
    else if (scenarioInfo_)
        y = scenarioInfo_->getBottom();
    c_.eventLogView.setPanelsY(y);
    terrainView_->setPanelY(c_.eventLogView.getPanelBottom());
}

void InGameUI::buildHudButtons(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller)
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    auto* endTurn = findControl<engine::ui::Button>(&root, "endTurnButton", "InGameUI");
    auto* attackHex = findOptionalControl<engine::ui::Button>(&root, "attackHexButton");
    auto* objectives = findControl<engine::ui::Button>(&root, "objectivesButton", "InGameUI");
    auto* endTurnHighlight = findControl<engine::Sprite>(&root, "endTurnButtonHighlight", "InGameUI");
    auto* objectivesHighlight = findControl<engine::Sprite>(&root, "objectivesHighlight", "InGameUI");
    endTurnButton_.reset();
    if (endTurn && endTurnHighlight) {
        c_.hudFrames.multiplyScale(*endTurnHighlight);
        endTurnButton_ = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, *pulse_,
            c_.commandManager, c_.config, c_.windowManager, c_.entityManager, c_.positionInfo, *this);
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        statusLine_->setButtons(endTurnButton_.get(), offMapButton_.get());
    } else {
        statusLine_->setButtons(nullptr, nullptr);
    }
    attackHexButton_.reset();
    if (attackHex) {
        attackHexButton_ = std::make_unique<AttackHexButton>(*attackHex, c_.commandManager, *this);
        attackHexButton_->setPossibleOrders(viewingPlayer_);
    }
    objectivesButton_.reset();
    if (objectives && objectivesHighlight) {
        c_.hudFrames.applyScale(*objectivesHighlight);
        objectivesButton_ = std::make_unique<ObjectivesButton>(
            *objectives, *objectivesHighlight, *pulse_, c_.commandManager, c_.windowManager);
    }
    weaponButtons_.reset();
    if (controller.tooltips) {
        weaponButtons_ = std::make_unique<WeaponButtons>(c_.mod, c_.entityManager, root, c_.combatInfo,
            c_.hudFrames, *controller.tooltips, c_.commandManager);
        weaponButtons_->setPossibleOrders(viewingPlayer_);
    }
    rallyButton_ = std::make_unique<RallyButton>(c_.mod, c_.entityManager, &root);
    rallyButton_->setPossibleOrders(viewingPlayer_);
    rallyButton_->refresh(kNone);
    forceMarchButton_ = std::make_unique<ForceMarchButton>(c_.mod, c_.entityManager, &root);
    forceMarchButton_->refresh(kNone);
    buildStackButtons(root, controller);
}

void InGameUI::buildStackButtons(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller)
{
    leaderButtons_
        = std::make_unique<LeaderButtons>(c_.mod, c_.entityManager, &root, c_.positionInfo, c_.entityInfo);
    // The old buttons' commands go before the new ones take the names.
    cargoButtons_.reset();
    cargoButtons_ = std::make_unique<CargoButtons>(c_.mod, c_.entityManager, root, c_.hudFrames,
        c_.commandManager, c_.positionInfo, *this, c_.helpUnitImages);
    cargoButtons_->setWorld(world_);
    loadButton_ = std::make_unique<LoadIntoTransportButton>(c_.entityManager, c_.commandManager, &root);
    joinButtons_ = std::make_unique<JoinButtons>(
        c_.mod, c_.entityManager, &root, c_.positionInfo, controller.tooltips.get());
    setStackButtonsPlayer();
    joinButtons_->hideAll();
}

void InGameUI::setStackButtonsPlayer()
{
    if (leaderButtons_)
        leaderButtons_->setPossibleOrders(viewingPlayer_);
    if (cargoButtons_)
        cargoButtons_->setPossibleOrders(viewingPlayer_);
    if (loadButton_)
        loadButton_->setPossibleOrders(viewingPlayer_);
    if (joinButtons_)
        joinButtons_->setPossibleOrders(viewingPlayer_);
}

bool InGameUI::moveKindOffered(uint32_t kind) const
{
    const int32_t merge = leaderButtons_ ? leaderButtons_->getMergeMode() : LeaderButtons::kNoMerge;
    if (kind == LeaderButtons::kLeaderMerge
        && (merge == LeaderButtons::kLeaderMerge || c_.mod.usesActionPoints()))
        return true;
    if (merge != LeaderButtons::kNoMerge)
        return static_cast<int32_t>(kind) == merge;
    const bool boarding = loadButton_ && loadButton_->isActive();
    return kind == (boarding ? LoadIntoTransportButton::kBoardingMove : 0u);
}

void InGameUI::mergeLeader()
{
    if (!viewingPlayer_ || !leaderButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    leaderButtons_->toggleMergeMode();
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

void InGameUI::selectLeader()
{
    if (!viewingPlayer_ || !leaderButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    leaderButtons_->selectNext();
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

void InGameUI::loadIntoTransport()
{
    if (!viewingPlayer_ || !loadButton_ || viewingPlayer_->getSelected() == kNone)
        return;
    loadButton_->toggle();
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

void InGameUI::joinUnit(uint32_t kind)
{
    if (!viewingPlayer_ || !joinButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    if (joinButtons_->getMode() == JoinButtons::kJoinMode)
        joinButtons_->join(static_cast<int32_t>(kind));
    else if (joinButtons_->getMode() == JoinButtons::kUnjoinMode)
        joinButtons_->unjoin();
}

void InGameUI::refreshHudButtons(int32_t entity)
{
    if (weaponButtons_)
        weaponButtons_->setEntity(entity);
    if (leaderButtons_)
        leaderButtons_->refresh(entity);
    if (cargoButtons_)
        cargoButtons_->setEntity(entity);
    if (loadButton_)
        loadButton_->setEntity(entity);
    if (joinButtons_)
        joinButtons_->refresh(entity);
    formationButton_->refresh(entity);
    if (attackHexButton_)
        attackHexButton_->refresh(entity);
    if (rallyButton_)
        rallyButton_->refresh(entity);
    if (forceMarchButton_)
        forceMarchButton_->refresh(entity);
}

void InGameUI::resumeEndTurnNextFrame()
{
    if (!endTurnButton_ || endTurnTimer_ != kNone)
        return;
    endTurnTimer_ = static_cast<int32_t>(c_.timer.addFrameCallback(1, [this] {
        endTurnTimer_ = kNone;
        if (endTurnButton_)
            endTurnButton_->resumeRequestedEndTurn();
    }));
}

void InGameUI::buildCombatAnalysis(engine::ui::Widget& root)
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    // Looked up in this order, whatever is found, so each missing control is reported.
    auto* attacker = findOptionalControl<engine::ui::Layout>(&root, "panelAttacker");
    auto* attackerClose = findOptionalControl<engine::ui::Layout>(&root, "panelAttackerClose");
    auto* defender = findOptionalControl<engine::ui::Layout>(&root, "panelDefender");
    auto* defenderClose = findOptionalControl<engine::ui::Layout>(&root, "panelDefenderClose");
    (void)attackerClose;
    (void)defenderClose;
    auto* leftArrow = findOptionalControl<engine::Sprite>(&root, "spriteCombatAnalysisLeftArrow");
    auto* rightArrow = findOptionalControl<engine::Sprite>(&root, "spriteCombatAnalysisRightArrow");
    auto* confirm = findControl<engine::ui::Button>(&root, "combatConfirmButton", "InGameUI");
    auto* cancel = findControl<engine::ui::Button>(&root, "combatCancelButton", "InGameUI");
    auto* mainMenu = findControl<engine::ui::Button>(&root, "mainMenuButton", "InGameUI");
    auto* textPanel = findOptionalControl<engine::ui::Layout>(&root, "combatAnalysisPanel");
    combatAnalysis_.reset();
    textAnalysis_.reset();
    if (!world_)
        return;
    if (attacker && defender && leftArrow && rightArrow && endTurnButton_ && confirm && cancel && mainMenu) {
        t2d::utils::setMinimalCapInsets(attacker);
        t2d::utils::setMinimalCapInsets(defender);
        auto attackerView = ShootingModifierViewMaker::create(
            *attacker, c_.hudFrames, true, c_.entityInfo, c_.entityManager, c_.mod);
        auto defenderView = ShootingModifierViewMaker::create(
            *defender, c_.hudFrames, false, c_.entityInfo, c_.entityManager, c_.mod);
        auto* endTurnControl = findOptionalControl<engine::ui::Button>(&root, "endTurnButton");
        const float margin = endTurnControl ? endTurnControl->getContentSize().height : 0.0f;
        combatAnalysis_ = std::make_unique<CombatAnalysis>(std::move(attackerView), std::move(defenderView),
            c_.config, c_.positionInfo, c_.combatInfo, c_.entityInfo, c_.mod, c_.entityManager, c_.cameraHandler,
            *leftArrow, *rightArrow, margin, findOptionalControl<engine::ui::Button>(&root, "selectOffMapButton"),
            *confirm, *cancel, *endTurnButton_, *mainMenu, *world_, c_.replaySystem);
    } else if (textPanel) {
        textAnalysis_ = std::make_unique<CombatAnalysisTextPanel>(*textPanel, c_.config, *world_, c_.entityManager,
            c_.mod, c_.combatInfo, c_.positionInfo, c_.entityInfo, statusLine_.get(), c_.spaceRangedAnalysis,
            c_.spaceCloseAnalysis, c_.replaySystem);
    }
}

void InGameUI::buildUnitPanels(engine::ui::Widget& root)
{
    const std::string& overlaySheet = c_.mod.getOverlayButtonsTexture();
    unitWeapons_ = std::make_unique<UnitWeaponsPanel>(
        root, c_.combatInfo, c_.entityManager, overlaySheet, c_.limitedInformation);
    fullWeapons_ = std::make_unique<FullWeaponsView>(
        root, c_.combatInfo, c_.entityManager, *unitWeapons_, overlaySheet, c_.limitedInformation);
    selectedUnitPanel_ = std::make_unique<SelectedUnitPanel>(root, c_.hudFrames, c_.entityManager, c_.mod,
        c_.positionInfo, worldRepresentation_, c_.helpUnitImages);
    if (selectedUnitPanel_->isUsable()) {
        unitWeapons_->setPositionY(selectedUnitPanel_->getBottom());
        fullWeapons_->setPositionY(selectedUnitPanel_->getBottom());
    }
    unitTab_ = std::make_unique<UnitTab>(c_.entityManager, root, c_.positionInfo, *this);
    unitTab_->setPossibleOrders(viewingPlayer_);
}

void InGameUI::showUnitPanels(int32_t entity)
{
    selectedUnitInfo_->setEntity(entity);
    if (entity == kNone && unitWeapons_)
        unitWeapons_->setVisible(false);
    if (fullWeapons_)
        fullWeapons_->setEntity(entity);
    if (selectedUnitPanel_)
        selectedUnitPanel_->setEntity(entity);
    if (unitTab_)
        unitTab_->setEntity(entity);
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
    viewingPlayer_ = c_.playerManager.getLocalPlayer();
    // A load of the state alone made the players anew: the views that keep the old ones
    // would read freed objects.
    statusLine_->setLocalPlayer(viewingPlayer_);
    phasingFlag_->setLocalPlayer(viewingPlayer_);
    if (lossesMeters_)
        lossesMeters_->setLocalPlayer(viewingPlayer_);
    if (viewingPlayer_)
        viewingPlayer_->clearSelection();
    if (sidePanels_)
        sidePanels_->update();
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    statusLine_->update();
    if (endTurnButton_ && viewingPlayer_) {
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        if (const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager))
            endTurnButton_->setShown(counter->phasingSide == viewingPlayer_->getPlayer());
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
    // The fog layer shows the viewing side's fog once the side exists; it is drawn
    // with the fog layer, which is not built yet.
    if (fogRefreshPending_ && viewingPlayer_
        && c_.entityManager.peek<components::SideComponent>(viewingPlayer_->getPlayer()))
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

// ---- Selection and taps ----

namespace
{

// A shot whose expected losses are not above this has no effect.
constexpr float kTapNoEffect = 1.1920929e-7f;
// A unit off the map is hit by a tap closer than this (hex units) to its position.
constexpr float kTapOffMapReach = 0.57735026f;

bool tapIsOfType(const std::shared_ptr<orders::PossibleOrder>& possible, orders::OrderType type)
{
    return possible && possible->order && possible->order->type() == type;
}

float tapEffectivenessOf(const orders::PossibleOrder& possible)
{
    // Every generator offers ranged attacks with their effectiveness.
    return possible.order && possible.order->type() == orders::OrderType::RangedAttack
        ? static_cast<const orders::PossibleRangedAttack&>(possible).effectiveness
        : 0.0f;
}

uint32_t tapRangedTargetOf(const orders::PossibleOrder& possible)
{
    const auto* order = dynamic_cast<const orders::RangedAttackOrder*>(possible.order.get());
    return order ? order->getTarget() : 0xFFFFFFFFu;
}

// The entity whose obstruction covers neighbouring hexes.
bool tapHasCoveredEdges(const state::EntityManager& entities, uint32_t entity)
{
    const auto* obstruction = entities.peek<components::ObstructionComponent>(entity);
    return obstruction && obstruction->occupiedNeighbours != 0;
}

void tapAddNeighbours(const staticmodel::Hex* hex, std::set<int32_t>& out)
{
    if (!hex)
        return;
    for (int direction = 0; direction < 6; ++direction)
        if (const staticmodel::Hex* next = hex->getNeighbour(direction))
            out.insert(next->getIndex());
}

float tapSquaredDistance(const t2d::utils::Vec2& a, const t2d::utils::Vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

void InGameUI::selectEntity(int32_t entity, bool keepWeapon, bool hideProbabilities)
{
    (void)keepWeapon;
    if (!viewingPlayer_ || !world_ || (!combatAnalysis_ && !textAnalysis_) || !ringsA_ || !ringsB_)
        return;
    // An id that names no entity selects nothing and keeps the selection.
    if (entity != kNone && (entity < 0 || !c_.entityManager.exists(static_cast<uint32_t>(entity))))
        return;
    // 1. The weapon, leader, cargo and transport buttons join here as they are drawn; until
    // then the unit's ranged weapons all count as chosen and so does its close weapon.
    pathArrows_->clear();
    // 2.
    if (entity != viewingPlayer_->getSelected()) {
        if (combatAnalysis_) {
            combatAnalysis_->hide();
            c_.cameraHandler.setPanelExtents(
                combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
        } else {
            textAnalysis_->hide();
        }
    }
    // 3.
    viewingPlayer_->selectEntity(entity);
    refreshHudButtons(entity);
    showUnitPanels(entity);
    // 5.
    ordersByHex_.clear();
    secondaryOrdersByHex_.clear();
    const bool hasPlan
        = entity != kNone && c_.entityManager.peek<components::PlanComponent>(static_cast<uint32_t>(entity));
    if (c_.planViewSystem)
        c_.planViewSystem->showPlan(hasPlan, static_cast<uint32_t>(entity));
    // 8. File the possible orders under the hex a tap must hit.
    std::set<int32_t> extraAttackHexes;
    std::set<int32_t> rangedTargetHexes;
    std::set<int32_t> attackHexes;
    std::set<uint32_t> offMapTargets;
    int rangedCount = 0;
    int noEffectCount = 0;
    const bool autoSelect = c_.mod.autoSelectRangedWeapon();
    if (!hasPlan)
        for (const auto& possible : viewingPlayer_->getList()) {
            if (!possible || !possible->order)
                continue;
            const orders::Order& order = *possible->order;
            switch (order.type()) {
            case orders::OrderType::Move: {
                const uint32_t kind = static_cast<const orders::PossibleMove&>(*possible).moveKind;
                if (moveKindOffered(kind))
                    ordersByHex_.emplace(
                        static_cast<int32_t>(static_cast<const orders::MoveOrder&>(order).getHex()),
                        possible);
                break;
            }
            case orders::OrderType::Charge: {
                const auto& charge = static_cast<const orders::ChargeOrder&>(order);
                const auto chargeHex = static_cast<int32_t>(charge.getChargeHex());
                const auto enemyHex = static_cast<int32_t>(charge.getEnemyHex());
                ordersByHex_.emplace(chargeHex, possible);
                if (enemyHex != chargeHex)
                    ordersByHex_.emplace(enemyHex, possible);
                const int32_t standing = c_.positionInfo.getHexIndex(charge.getTarget());
                if (standing >= 0 && standing != enemyHex && standing != chargeHex)
                    ordersByHex_.emplace(standing, possible);
                break;
            }
            case orders::OrderType::Melee: {
                const uint32_t target = static_cast<const orders::MeleeOrder&>(order).getTarget();
                const int32_t hex = c_.positionInfo.getHexIndex(target);
                if (hex >= 0)
                    ordersByHex_.emplace(hex, possible);
                if (tapHasCoveredEdges(c_.entityManager, target))
                    tapAddNeighbours(world_->getHex(hex), extraAttackHexes);
                break;
            }
            case orders::OrderType::RangedAttack: {
                ++rangedCount;
                const float effect = tapEffectivenessOf(*possible);
                if (effect <= kTapNoEffect)
                    ++noEffectCount;
                const uint32_t target = tapRangedTargetOf(*possible);
                const int32_t hex = c_.positionInfo.getHexIndex(target);
                if (hex < 0) {
                    secondaryOrdersByHex_.emplace(static_cast<int32_t>(target), possible);
                    offMapTargets.insert(target);
                    break;
                }
                // Without the weapon buttons every weapon counts as chosen, so the most
                // effective shot at a hex is the one a tap makes, as with the automatic choice.
                (void)autoSelect;
                auto first = ordersByHex_.end();
                for (auto [it, end] = ordersByHex_.equal_range(hex); it != end; ++it)
                    if (tapIsOfType(it->second, orders::OrderType::RangedAttack)) {
                        first = it;
                        break;
                    }
                if (first != ordersByHex_.end()) {
                    if (tapEffectivenessOf(*first->second) >= effect)
                        break;
                    first->second = possible;
                } else {
                    ordersByHex_.emplace(hex, possible);
                }
                rangedTargetHexes.insert(hex);
                if (effect > kTapNoEffect && tapHasCoveredEdges(c_.entityManager, target))
                    tapAddNeighbours(world_->getHex(hex), extraAttackHexes);
                break;
            }
            case orders::OrderType::AttackHex: {
                const auto& attack = static_cast<const orders::AttackHexOrder&>(order);
                if (!attack.isSmoke()) {
                    ordersByHex_.emplace(static_cast<int32_t>(attack.getHex()), possible);
                    attackHexes.insert(static_cast<int32_t>(attack.getHex()));
                }
                break;
            }
            case orders::OrderType::Deployment:
                ordersByHex_.emplace(
                    static_cast<int32_t>(static_cast<const orders::DeploymentOrder&>(order).getHex()),
                    possible);
                break;
            default:
                break;
            }
        }
    // 9. No move into a hex the unit is shooting at.
    for (int32_t hex : rangedTargetHexes)
        for (auto [it, end] = ordersByHex_.equal_range(hex); it != end;)
            it = tapIsOfType(it->second, orders::OrderType::Move) ? ordersByHex_.erase(it) : std::next(it);
    // 10.
    if (attackHexButton_ && !hasPlan) {
        if (attackHexButton_->isActive()) {
            ordersByHex_.clear();
            for (const auto& possible : viewingPlayer_->getList())
                if (tapIsOfType(possible, orders::OrderType::AttackHex))
                    ordersByHex_.emplace(
                        static_cast<int32_t>(
                            static_cast<const orders::AttackHexOrder&>(*possible->order).getHex()),
                        possible);
        } else {
            for (int32_t hex : attackHexes) {
                auto [it, end] = ordersByHex_.equal_range(hex);
                if (std::distance(it, end) < 2)
                    continue;
                for (; it != end; ++it)
                    if (tapIsOfType(it->second, orders::OrderType::AttackHex)) {
                        ordersByHex_.erase(it);
                        break;
                    }
            }
        }
    }
    // 11.
    outlineHexes_.clear();
    if (static_cast<int>(ordersByHex_.size()) > noEffectCount || rangedCount > noEffectCount) {
        highlightLayer_->highlightPossibleOrders(ordersByHex_, extraAttackHexes);
        if (offMapTargets.empty())
            hexMarkers_->hideAll();
        else
            hexMarkers_->showEntities(offMapTargets, true);
    } else {
        highlightActiveUnits(kNone);
    }
    // 12. The reach of every weapon: no single weapon is chosen without the weapon buttons.
    if (entity != kNone)
        orders::collectRangeHexes(static_cast<uint32_t>(entity), c_.entityManager, *world_, c_.combatInfo,
            c_.positionInfo, outlineHexes_, c_.mod);
    hexOutline_->showOutline(outlineHexes_);
    // 13.
    if (hideProbabilities)
        probabilityOverlay_->hideAll();
    else
        probabilityOverlay_->show(ordersByHex_, secondaryOrdersByHex_);
    // 14.
    ringsA_->showForEntity(entity);
    ringsB_->hide();
    statusLine_->update();
    formationButton_->refresh(entity);
    offMapButton_->refresh(kNone);
    selectedUnitInfo_->setEntity(entity);
    // 15.
    showSpaceStats(entity);
    // 16.
    terrainView_->showHex(
        entity == kNone ? kNone : c_.positionInfo.getHexIndex(static_cast<uint32_t>(entity)));
    c_.facingView.refreshTurnButtons();
    // 17. The panels' backdrop comes back on a device variant of the HUD.
    if (auto* controller
        = c_.windowManager.getWindowController<wincontrollers::MapOverlayController>("map-overlay"))
        if (controller->isPhoneLayout())
            if (auto* back
                = t2d::utils::findOptionalControl<engine::ui::Layout>(controller->getRootNode(), "panelBack"))
                back->setVisible(true);
    // 18.
    if (attackHexButton_)
        attackHexButton_->refresh(entity);
    // 19.
    c_.eventManager.raise(scripting::EventArgsU(EventId::EntitySelected, static_cast<unsigned>(entity)));
}

std::shared_ptr<orders::PossibleOrder> InGameUI::shownOrder() const
{
    if (combatAnalysis_)
        return combatAnalysis_->getOrder();
    return textAnalysis_ ? textAnalysis_->getOrder() : nullptr;
}

std::shared_ptr<orders::PossibleOrder> InGameUI::heldOrder(
    const std::shared_ptr<orders::PossibleOrder>& chosen) const
{
    // The possible orders may have been rebuilt since the tables were filed: only what they
    // hold now may be issued.
    if (!viewingPlayer_ || !chosen || !chosen->order)
        return nullptr;
    for (const auto& possible : viewingPlayer_->getList())
        if (possible == chosen)
            return possible;
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && orders::ordersEqual(possible->order, chosen->order))
            return possible;
    return nullptr;
}

void InGameUI::handleTap(engine::Vec2 mapPoint, bool moved, bool rightButton, float secondsHeld)
{
    // 1.
    if (moved || !world_ || (!combatAnalysis_ && !textAnalysis_) || !ringsA_)
        return;
    // 2. The map's art is laid out at the hex spacing.
    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    if (spacing.x == 0 || spacing.y == 0)
        return;
    const engine::Vec2 point(mapPoint.x / spacing.x, mapPoint.y / spacing.y);
    if (c_.facingView.handleTap(point) || (c_.planViewSystem && c_.planViewSystem->handleTap(point)))
        return;
    // 3., 4.
    const staticmodel::Hex* hex = world_->getHexAt(point);
    const components::SideComponent* side = viewingPlayer_
        ? c_.entityManager.peek<components::SideComponent>(viewingPlayer_->getPlayer())
        : nullptr;
    // 5. A tap on a shown analysis panel switches its text.
    if (combatAnalysis_ && combatAnalysis_->handleTap(mapPoint)) {
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
        return;
    }
    // 6.
    const OrderTable hexOrders = alternateOrdersByHex_.empty() ? ordersByHex_ : alternateOrdersByHex_;
    // 7.
    if (!hex) {
        offMapTap(point);
        return;
    }
    // 8. A tap on any hex of a unit that covers several goes to its own hex, unless the
    // tapped hex holds an order of its own.
    if (alternateOrdersByHex_.empty()) {
        const int32_t owner = c_.positionInfo.findObstructionOwnerHex(hex);
        if (owner >= 0 && owner != hex->getIndex()) {
            bool keep = false;
            const auto first = hexOrders.find(hex->getIndex());
            if (first != hexOrders.end() && first->second && first->second->order) {
                const orders::OrderType type = first->second->order->type();
                keep = type == orders::OrderType::Move || type == orders::OrderType::Charge
                    || (type == orders::OrderType::RangedAttack
                        && !tapHasCoveredEdges(c_.entityManager, tapRangedTargetOf(*first->second)));
            }
            if (!keep) {
                hex = world_->getHex(owner);
                if (!hex) {
                    offMapTap(point);
                    return;
                }
            }
        }
    }
    const int32_t index = hex->getIndex();
    // 9. A second tap on the destination of a unit still walking there does nothing.
    if (index == lastMoveHex_ && lastMoveEntity_ != kNone
        && behaviours::PathMoveAction::hasPath(c_.entityManager.peek<components::BehaviourTreeComponent>(
            static_cast<uint32_t>(lastMoveEntity_)))) {
        lastMoveEntity_ = kNone;
        lastMoveHex_ = kNone;
        return;
    }
    // 10.
    const std::shared_ptr<orders::PossibleOrder> shown = shownOrder();
    // 11. Candidates in the order they were filed. While a choice of charges is on offer they
    // come from the offer: the target tapped then gets the charge whose end was chosen, not
    // another charge at it.
    std::vector<std::shared_ptr<orders::PossibleOrder>> candidates;
    const bool analysisOn = c_.config.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED);
    for (auto [it, end] = hexOrders.equal_range(index); it != end; ++it) {
        const auto& possible = it->second;
        if (!possible || !possible->order
            || std::find(candidates.begin(), candidates.end(), possible) != candidates.end())
            continue;
        if (possible->order->type() == orders::OrderType::RangedAttack
            && tapEffectivenessOf(*possible) <= kTapNoEffect && !(analysisOn && !shown))
            continue;
        candidates.push_back(possible);
    }
    // 12.
    std::shared_ptr<orders::PossibleOrder> chosen;
    bool offered = false;
    const bool allRanged = std::all_of(candidates.begin(), candidates.end(),
        [](const auto& possible) { return possible->order->type() == orders::OrderType::RangedAttack; });
    if (candidates.size() == 1 || (candidates.size() > 1 && allRanged)) {
        const auto first = hexOrders.find(index);
        if (first != hexOrders.end())
            chosen = first->second;
    } else if (candidates.empty()) {
        chosen = nullptr;
    } else if (shown && std::any_of(candidates.begin(), candidates.end(), [&shown](const auto& possible) {
                   return possible->order == shown->order;
               })) {
        chosen = shown;
    } else {
        offered = chooseAmongCandidates(candidates, *hex, chosen);
    }
    // 13.
    if (chosen) {
        if (combatAnalysis_ && combatAnalysis_->show(chosen)) {
            showAnalysedOrder();
            return;
        }
        if (!combatAnalysis_ && textAnalysis_ && textAnalysis_->show(chosen)) {
            showAnalysedOrder();
            return;
        }
        if (shown && shown != chosen) {
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
            return;
        }
        const std::shared_ptr<orders::PossibleOrder> held = heldOrder(chosen);
        if (!held) {
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
            return;
        }
        const orders::Order& order = *held->order;
        const bool finishes = order.finishesEntity(
            c_.entityManager, c_.combatInfo, *world_, c_.entityInfo, c_.moveInfo, c_.mod);
        const int32_t finished = finishes ? static_cast<int32_t>(order.entity()) : kNone;
        if (order.type() == orders::OrderType::Move) {
            lastMoveEntity_ = static_cast<int32_t>(order.entity());
            lastMoveHex_ = index;
        } else {
            lastMoveEntity_ = kNone;
            lastMoveHex_ = kNone;
        }
        viewingPlayer_->issueOrder(held->order, nullptr);
        if (combatAnalysis_)
            combatAnalysis_->hide();
        if (textAnalysis_)
            textAnalysis_->hide();
        resetAfterTap(hex, true, finished, rightButton, secondsHeld);
        return;
    }
    // 14. Unit selection.
    const auto visible = [side, index] {
        // A bit set shorter than the world (from a save of another map) counts as unseen.
        return side && index >= 0 && static_cast<size_t>(index) < side->visibility.size()
            && side->visibility[static_cast<size_t>(index)];
    };
    if (!visible()) {
        if (!offered)
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
        return;
    }
    int32_t top = c_.stackManager.getTopEntity(hex);
    if (top != kNone && top == viewingPlayer_->getSelected()) {
        c_.stackManager.cycle(hex);
        top = c_.stackManager.getTopEntity(hex);
    }
    if (top == kNone) {
        if (!offered)
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
        return;
    }
    if (secondsHeld >= kLongPressSeconds || rightButton) {
        const int32_t before = viewingPlayer_->getSelected();
        viewingPlayer_->selectEntity(top);
        if (viewingPlayer_->canFace()) {
            selectEntity(top, false, false);
            c_.facingView.beginChoice(top);
        } else {
            viewingPlayer_->selectEntity(before);
        }
        return;
    }
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (!counter)
        return;
    if (counter->stage == components::TurnCounterStage::Playing
        || counter->stage == components::TurnCounterStage::Over) {
        selectEntity(top, false, false);
    } else if (counter->stage == components::TurnCounterStage::Pregame && counter->deploymentStep == 1) {
        const auto* allegiance
            = c_.entityManager.peek<components::AllegianceComponent>(static_cast<uint32_t>(top));
        if (allegiance && allegiance->side == counter->phasingSide)
            selectEntity(top, false, false);
    }
}

bool InGameUI::chooseAmongCandidates(const std::vector<std::shared_ptr<orders::PossibleOrder>>& candidates,
    const staticmodel::Hex& hex, std::shared_ptr<orders::PossibleOrder>& chosen)
{
    const int32_t index = hex.getIndex();
    const orders::CloseAttackContext context { c_.entityManager, c_.mod, *world_, c_.combatInfo,
        c_.entityInfo, c_.positionInfo, c_.moveInfo };
    alternateOrdersByHex_.clear();
    chosen = nullptr;
    std::set<int32_t> offeredHexes;
    std::vector<const staticmodel::Hex*> path;
    size_t best = std::numeric_limits<int32_t>::max();
    size_t attackHexCount = 0;
    std::shared_ptr<orders::PossibleOrder> directAttackHex;
    for (const auto& possible : candidates) {
        const orders::Order& order = *possible->order;
        switch (order.type()) {
        case orders::OrderType::Charge: {
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            if (static_cast<int32_t>(charge.getChargeHex()) == index) {
                orders::computeChargePath(path, charge.entity(), index, context);
                const int32_t targetHex = c_.positionInfo.getHexIndex(charge.getTarget());
                offeredHexes.insert(targetHex);
                alternateOrdersByHex_.emplace(targetHex, possible);
            } else if (c_.positionInfo.hexContainsEntity(index, charge.getTarget())) {
                std::vector<const staticmodel::Hex*> own;
                orders::computeChargePath(
                    own, charge.entity(), static_cast<int32_t>(charge.getChargeHex()), context);
                // The shortest charge wins; on equal length the earlier one.
                if (own.size() < best) {
                    best = own.size();
                    chosen = possible;
                }
                path = std::move(own);
            }
            break;
        }
        case orders::OrderType::Melee: {
            const auto* parent = c_.entityManager.peek<components::ParentLinkComponent>(
                static_cast<const orders::MeleeOrder&>(order).getTarget());
            if (!parent || parent->parent == 0xFFFFFFFFu) {
                offeredHexes.insert(index);
                chosen = possible;
            }
            break;
        }
        case orders::OrderType::AttackHex: {
            ++attackHexCount;
            const auto* weapon = static_cast<const orders::AttackHexOrder&>(order).getWeapon();
            if (!directAttackHex && weapon
                && weapon->getIndirectFire() == staticmodel::IndirectFireType::None)
                directAttackHex = possible;
            break;
        }
        default:
            break;
        }
    }
    if (attackHexCount == candidates.size())
        chosen = directAttackHex;
    if (offeredHexes.size() > 1) {
        pathArrows_->showPath(path, offeredHexes);
        chosen = nullptr;
        highlightLayer_->highlightPossibleOrders(alternateOrdersByHex_, {});
        return true;
    }
    alternateOrdersByHex_.clear();
    return false;
}

void InGameUI::resetAfterTap(
    const staticmodel::Hex* hex, bool issued, int32_t finished, bool rightButton, float secondsHeld)
{
    // a.
    ordersByHex_.clear();
    alternateOrdersByHex_.clear();
    secondaryOrdersByHex_.clear();
    highlightLayer_->highlightPossibleOrders(ordersByHex_, {});
    outlineHexes_.clear();
    probabilityOverlay_->hideAll();
    // b.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    const bool started = counter && counter->stage != components::TurnCounterStage::Pregame;
    if (!issued || (finished != kNone && started))
        refreshPanels(finished);
    // c.
    if (!issued) {
        highlightActiveUnits(kNone);
        statusLine_->update();
        if (hex) {
            terrainView_->showHex(hex->getIndex());
            if (secondsHeld >= kLongPressSeconds || rightButton) {
                // What the hex sees, with the hex singled out by the ring.
                std::set<int32_t> seen;
                orders::collectSightHexes(
                    hex->getIndex(), c_.entityManager, *world_, c_.positionInfo, seen, c_.mod);
                hexOutline_->showOutline(seen);
                ringsA_->showForHex(hex->getIndex());
                return;
            }
        }
    }
    // d.
    hexOutline_->showOutline(outlineHexes_);
}

void InGameUI::offMapTap(engine::Vec2 point)
{
    for (const auto& [target, possible] : secondaryOrdersByHex_) {
        if (!tapIsOfType(possible, orders::OrderType::RangedAttack))
            continue;
        const auto* position
            = c_.entityManager.peek<components::PositionComponent>(static_cast<uint32_t>(target));
        if (!position
            || tapSquaredDistance({ position->x, position->y }, point) >= kTapOffMapReach * kTapOffMapReach)
            continue;
        const std::shared_ptr<orders::PossibleOrder> held = heldOrder(possible);
        if (!held)
            break;
        const bool finishes = held->order->finishesEntity(
            c_.entityManager, c_.combatInfo, *world_, c_.entityInfo, c_.moveInfo, c_.mod);
        const int32_t entity = static_cast<int32_t>(held->order->entity());
        lastMoveEntity_ = kNone;
        lastMoveHex_ = kNone;
        viewingPlayer_->issueOrder(held->order, nullptr);
        if (combatAnalysis_)
            combatAnalysis_->hide();
        if (textAnalysis_)
            textAnalysis_->hide();
        ordersByHex_.clear();
        alternateOrdersByHex_.clear();
        secondaryOrdersByHex_.clear();
        if (finishes)
            refreshPanels(entity);
        return;
    }
    selectOffMapEntityAt(point);
}

void InGameUI::selectOffMapEntityAt(engine::Vec2 point)
{
    for (const auto& [id, component] :
        c_.entityManager.getComponents(components::ComponentType::Selectable)) {
        (void)component;
        if (!c_.offMapEntitySystem.isOffMap(id))
            continue;
        const auto* position = c_.entityManager.peek<components::PositionComponent>(id);
        if (position
            && tapSquaredDistance({ position->x, position->y }, point) < kTapOffMapReach * kTapOffMapReach) {
            selectEntity(static_cast<int32_t>(id), false, false);
            return;
        }
    }
}

void InGameUI::showAnalysedOrder()
{
    pendingCombatByHex_.clear();
    const std::shared_ptr<orders::PossibleOrder> possible = shownOrder();
    if (!possible || !possible->order)
        return;
    const orders::Order& order = *possible->order;
    uint32_t target = 0xFFFFFFFFu;
    if (order.type() == orders::OrderType::RangedAttack) {
        target = tapRangedTargetOf(*possible);
        pathArrows_->clear();
    } else if (order.type() == orders::OrderType::Charge || order.type() == orders::OrderType::Melee) {
        int32_t destination = c_.positionInfo.getHexIndex(order.entity());
        if (order.type() == orders::OrderType::Charge) {
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            target = charge.getTarget();
            destination = static_cast<int32_t>(charge.getChargeHex());
        } else {
            target = static_cast<const orders::MeleeOrder&>(order).getTarget();
        }
        const orders::CloseAttackContext context { c_.entityManager, c_.mod, *world_, c_.combatInfo,
            c_.entityInfo, c_.positionInfo, c_.moveInfo };
        std::vector<const staticmodel::Hex*> path;
        orders::computeChargePath(path, order.entity(), destination, context);
        pathArrows_->showPath(path, { c_.positionInfo.getHexIndex(target) });
    }
    const int32_t targetHex = c_.positionInfo.getHexIndex(target);
    if (targetHex >= 0) {
        pendingCombatByHex_.emplace(targetHex, possible);
        highlightLayer_->highlightPossibleOrders(pendingCombatByHex_, {});
    }
    hexOutline_->showOutline({});
    if (combatAnalysis_)
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
}

void InGameUI::highlightActiveUnits(int32_t exceptEntity)
{
    if (!highlightLayer_ || !hexMarkers_)
        return;
    std::set<uint32_t> active;
    if (viewingPlayer_)
        viewingPlayer_->collectActiveEntities(active, false, false);
    if (exceptEntity != kNone)
        active.erase(static_cast<uint32_t>(exceptEntity));
    std::set<int32_t> hexes;
    std::set<uint32_t> withoutHex;
    for (uint32_t entity : active) {
        const auto* parent = c_.entityManager.peek<components::ParentLinkComponent>(entity);
        if (parent && parent->parent != 0xFFFFFFFFu)
            continue;
        if (c_.positionInfo.getHexIndex(entity) >= 0)
            c_.positionInfo.collectOccupiedHexes(entity, hexes);
        else if (!c_.entityInfo.canMakeBombingRuns(entity))
            withoutHex.insert(entity);
    }
    highlightLayer_->highlightHexes(hexes);
    hexMarkers_->showEntities(withoutHex, false);
}

// ---- Action completion and turn flow ----

void InGameUI::actionCompleted()
{
    if (viewingPlayer_) {
        std::set<uint32_t> active;
        viewingPlayer_->collectActiveEntities(active, false, false);
        if (carryOutPlannedFire(active)) {
            // The possible orders hold another selection, or none, after the plan's shots:
            // the tables and panels of the previous one must not stay to be tapped.
            refreshPanels(kNone);
        } else {
            const int32_t selected = viewingPlayer_->getSelected();
            if (selected == kNone) {
                viewingPlayer_->update();
                highlightActiveUnits(kNone);
                statusLine_->update();
                pulse_->reset();
                c_.gameLog.logAttackSequenceSummary(viewingPlayer_->getPlayer());
            } else if (c_.entityManager.exists(static_cast<uint32_t>(selected))) {
                if (continueVolley(selected))
                    selectEntity(selected, false, true);
                else if (mayStillAct(selected, active))
                    selectEntity(selected, false, false);
                else
                    refreshPanels(kNone);
            } else {
                refreshPanels(kNone);
                pulse_->reset();
            }
        }
    }
    c_.actionPointsView.refresh();
    if (sidePanels_)
        sidePanels_->update();
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    resumeEndTurnNextFrame();
}

bool InGameUI::mayStillAct(int32_t entity, const std::set<uint32_t>& active) const
{
    using orders::OrderType;
    for (const auto& possible : viewingPlayer_->getList()) {
        if (!possible || !possible->order)
            continue;
        switch (possible->order->type()) {
        case OrderType::Move:
        case OrderType::RangedAttack:
        case OrderType::Morph:
        case OrderType::Charge:
        case OrderType::Unload:
        case OrderType::Melee:
        case OrderType::AttackHex:
            return true;
        default:
            break;
        }
    }
    if (viewingPlayer_->canFace() || viewingPlayer_->canPlan())
        return true;
    // A carrier stays selected while one of the units it carries can still act.
    const auto* links = c_.entityManager.peek<components::ChildLinksComponent>(static_cast<uint32_t>(entity));
    if (links && links->transporter)
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != 0xFFFFFFFFu && active.count(link.entity))
                return true;
    return false;
}

bool InGameUI::carryOutPlannedFire(const std::set<uint32_t>& active)
{
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (!counter || counter->stage != components::TurnCounterStage::Playing || !viewingPlayer_)
        return false;
    const uint32_t side = viewingPlayer_->getPlayer();
    bool issued = false;
    // Copied first: the orders given below must not change the walk.
    std::vector<uint32_t> planners;
    for (const auto& [id, component] : c_.entityManager.getComponents(components::ComponentType::Plan)) {
        (void)component;
        const auto* allegiance = c_.entityManager.peek<components::AllegianceComponent>(id);
        if (active.count(id) && allegiance && allegiance->side == side)
            planners.push_back(id);
    }
    for (uint32_t entity : planners) {
        const auto* plan = c_.entityManager.peek<components::PlanComponent>(entity);
        if (!plan)
            continue;
        const std::vector<components::PlanEntry> entries = plan->entries;
        for (const components::PlanEntry& entry : entries) {
            if (entry.turn != counter->gameTurn)
                continue;
            viewingPlayer_->selectEntity(static_cast<int32_t>(entity));
            const staticmodel::RangedWeaponSpec* weapon = nullptr;
            std::vector<logic::RangedWeaponComponentRef> components;
            c_.combatInfo.getOperationalRangedWeaponComponents(entity, components);
            for (const auto& ref : components) {
                if (!ref.component)
                    continue;
                for (const components::RangedWeaponLink& link : ref.component->links)
                    if (link.weaponSpec && !link.weaponSpec->isSpawning()) {
                        weapon = link.weaponSpec;
                        break;
                    }
                if (weapon)
                    break;
            }
            // A plan entry without a weapon to fire leaves the unit selected.
            if (!weapon || entry.hex < 0)
                continue;
            viewingPlayer_->issueOrder(std::make_shared<orders::AttackHexOrder>(
                                           entity, static_cast<uint32_t>(entry.hex), weapon, false),
                nullptr);
            viewingPlayer_->clearSelection();
            issued = true;
        }
    }
    return issued;
}

bool InGameUI::continueVolley(int32_t entity)
{
    viewingPlayer_->update();
    const auto attacker = static_cast<uint32_t>(entity);
    if (c_.replaySystem.getReplayMode() == 0
        && c_.entityManager.peek<components::SpaceDefenceComponent>(attacker)
        && c_.replaySystem.getLastRangedAttacker() == attacker) {
        const uint32_t target = c_.replaySystem.getLastRangedDefender();
        int32_t group = 0;
        bool groupLeft = true;
        if (c_.combatInfo.getWeaponGroupCount(attacker) >= 2) {
            group = c_.replaySystem.getLastRangedWeaponGroup();
            std::vector<logic::WeaponRef> weapons;
            c_.combatInfo.getWeaponsInGroup(attacker, weapons, group);
            groupLeft = std::any_of(weapons.begin(), weapons.end(),
                [this](const logic::WeaponRef& weapon) { return !c_.combatInfo.hasWeaponFired(weapon); });
        }
        if (groupLeft)
            for (const auto& possible : viewingPlayer_->getList()) {
                if (!tapIsOfType(possible, orders::OrderType::RangedAttack))
                    continue;
                const auto& order = static_cast<const orders::RangedAttackOrder&>(*possible->order);
                int32_t orderGroup = 0;
                const auto* weapons
                    = c_.entityManager.peek<components::RangedWeaponComponent>(order.entity());
                if (!weapons)
                    logger_log(2, "Ranged attacking entity %u lacks RangedWeaponCom", order.entity());
                else if (order.getWeaponIndex() < weapons->links.size())
                    orderGroup = weapons->links[order.getWeaponIndex()].group;
                if (order.getTarget() != target || orderGroup != group)
                    continue;
                const auto combat = order.makeCombat(*world_, c_.entityManager, c_.mod, c_.combatInfo,
                    c_.positionInfo, c_.entityInfo, c_.replaySystem);
                if (combat && combat->getResult() > kTapNoEffect) {
                    viewingPlayer_->issueOrder(possible->order, nullptr);
                    return true;
                }
            }
    }
    c_.gameLog.logAttackSequenceSummary(viewingPlayer_->getPlayer());
    return false;
}

void InGameUI::startGame()
{
    if (endTurnButton_)
        endTurnButton_->setEnabled(true);
    startTurn();
}

void InGameUI::startTurn()
{
    // 1.
    viewingPlayer_ = c_.playerManager.getLocalPlayer();
    if (attackHexButton_)
        attackHexButton_->setPossibleOrders(viewingPlayer_);
    if (c_.planViewSystem)
        c_.planViewSystem->setViewingPlayer(viewingPlayer_);
    statusLine_->setLocalPlayer(viewingPlayer_);
    phasingFlag_->setLocalPlayer(viewingPlayer_);
    // 2.
    if (viewingPlayer_)
        viewingPlayer_->clearSelection();
    // 3.
    if (c_.planViewSystem)
        c_.planViewSystem->showPlan(false, 0xFFFFFFFFu);
    if (ringsA_)
        ringsA_->hide();
    if (ringsB_)
        ringsB_->hide();
    // 4.
    clearMapOverlays();
    // 5. Each side finds its own view again at its turn.
    c_.cameraHandler.applyViewingSideCamera();
    // 6. The turn's roll gave the side new points.
    c_.actionPointsView.refresh();
    statusLine_->update();
    formationButton_->setPossibleOrders(viewingPlayer_);
    offMapButton_->setPossibleOrders(viewingPlayer_);
    setStackButtonsPlayer();
    if (lossesMeters_)
        lossesMeters_->setLocalPlayer(viewingPlayer_);
    // 7. The end-turn button shows only in the viewing side's turn.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (endTurnButton_ && counter) {
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        const bool shown = viewingPlayer_ && counter->phasingSide == viewingPlayer_->getPlayer();
        endTurnButton_->setShown(shown);
        if (!shown)
            refreshPanels(kNone);
    } else {
        if (endTurnButton_)
            endTurnButton_->setPossibleOrders(viewingPlayer_);
        refreshPanels(kNone);
    }
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    // 8.
    radarDots_->setViewingPlayer(viewingPlayer_);
    if (textAnalysis_)
        textAnalysis_->hide();
}

void InGameUI::gameOver()
{
    updateStatusText();
    // 1.
    clearMapOverlays();
    // 2.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (counter)
        c_.soundManager.playSound(
            counter->winner == c_.playerManager.getLocalPlayerId() ? "victory" : "defeat");
    // 3. A network game saves through its turn upload; the objectives wait for the replay
    // to reach the step that ended the game.
    if (c_.playerManager.isNetworkGame()) {
        if (c_.replaySystem.getReplayMode() == 0
            && (!counter || c_.replaySystem.getLastPolledStep() < counter->stepIndex))
            return;
    } else {
        // 4.
        c_.commandManager.run("autosave();");
    }
    cancelObjectivesTimer();
    // 5.
    objectivesTimer_ = static_cast<int32_t>(
        c_.timer.addFrameScript(kObjectivesDelayFrames, "showWindow(\"objectives\");"));
}

void InGameUI::clearMapOverlays()
{
    ordersByHex_.clear();
    outlineHexes_.clear();
    if (probabilityOverlay_)
        probabilityOverlay_->hideAll();
    if (hexOutline_)
        hexOutline_->showOutline(outlineHexes_);
    highlightActiveUnits(kNone);
}

void InGameUI::refreshPanels(int32_t exceptEntity)
{
    if (viewingPlayer_) {
        viewingPlayer_->clearSelection();
        if (combatAnalysis_) {
            combatAnalysis_->hide();
            c_.cameraHandler.setPanelExtents(
                combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
        } else if (textAnalysis_) {
            textAnalysis_->hide();
        }
        ordersByHex_.clear();
    }
    if (ringsA_) {
        ringsA_->hide();
        ringsB_->hide();
    }
    if (probabilityOverlay_)
        probabilityOverlay_->hideAll();
    refreshHudButtons(kNone);
    showUnitPanels(kNone);
    if (pathArrows_)
        pathArrows_->clear();
    offMapButton_->refresh(exceptEntity);
    highlightActiveUnits(exceptEntity);
    outlineHexes_.clear();
    if (hexOutline_)
        hexOutline_->showOutline(outlineHexes_);
    c_.facingView.beginChoice(kNone);
    if (spaceStatViews_)
        spaceStatViews_->show(kNone, 0, nullptr, false);
    terrainView_->showHex(kNone);
    c_.facingView.refreshTurnButtons();
    // A device variant of the HUD has no room for the panels' backdrop.
    if (auto* controller
        = c_.windowManager.getWindowController<wincontrollers::MapOverlayController>("map-overlay"))
        if (controller->isPhoneLayout())
            if (auto* back
                = t2d::utils::findOptionalControl<engine::ui::Layout>(controller->getRootNode(), "panelBack"))
                back->setVisible(false);
    if (c_.planViewSystem)
        c_.planViewSystem->showPlan(false, 0xFFFFFFFFu);
    statusLine_->update();
}

void InGameUI::updateStatusText()
{
    statusLine_->update();
}

void InGameUI::entitySpawned()
{
    if (statusTimer_ != kNone)
        c_.timer.remove(static_cast<uint32_t>(statusTimer_));
    // One refresh the next frame, however many units appear in this one.
    statusTimer_ = static_cast<int32_t>(c_.timer.addFrameCallback(1, [this] {
        statusTimer_ = kNone;
        statusLine_->update();
    }));
}

// ---- Notifications ----

void InGameUI::notify(const std::string& text)
{
    notifyMobile(text);
    if (text != NotificationView::kClearLog)
        c_.gameLog.logNotificationToAllPlayers(text);
}

void InGameUI::notifyTimed(const std::string& text, float seconds)
{
    const std::string shown = t2d::utils::translate(text.c_str());
    c_.notificationView.notifyFor(shown, seconds);
    c_.eventLogView.logNotification(shown);
}

void InGameUI::notifyMobile(const std::string& text)
{
    const std::string shown = t2d::utils::translate(text.c_str());
    c_.notificationView.notify(shown);
    c_.eventLogView.logNotification(shown);
}

void InGameUI::notifyNoLog(const std::string& text)
{
    c_.notificationView.notify(t2d::utils::translate(text.c_str()));
}

void InGameUI::notifySide(uint32_t side, const std::string& text)
{
    if (side == c_.playerManager.getLocalPlayerId())
        notifyMobile(text);
    c_.gameLog.logNotificationToPlayer(side, text);
}

// ---- Commands ----

void InGameUI::selectOffMapEntity()
{
    if (viewingPlayer_)
        selectEntity(offMapButton_->nextOffMapEntity(viewingPlayer_->getSelected()), false, false);
}

void InGameUI::combatConfirm()
{
    if (!c_.config.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED) || !viewingPlayer_)
        return;
    const std::shared_ptr<orders::PossibleOrder> shown = shownOrder();
    if (!shown || !shown->order)
        return;
    // Only an order the unit still has may go; a stale one is dropped with the analysis.
    const std::shared_ptr<orders::PossibleOrder> held = heldOrder(shown);
    if (!held) {
        combatCancel();
        return;
    }
    const int32_t entity = static_cast<int32_t>(held->order->entity());
    viewingPlayer_->issueOrder(held->order, nullptr);
    refreshPanels(entity);
}

void InGameUI::combatCancel()
{
    if (pathArrows_)
        pathArrows_->clear();
    if (combatAnalysis_) {
        if (!combatAnalysis_->getOrder())
            return;
        combatAnalysis_->hide();
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
    } else if (textAnalysis_) {
        if (!textAnalysis_->getOrder())
            return;
        textAnalysis_->hide();
    } else {
        return;
    }
    if (viewingPlayer_)
        selectEntity(viewingPlayer_->getSelected(), false, false);
}

void InGameUI::cancel()
{
    if (c_.facingView.isChoosing()) {
        c_.facingView.beginChoice(kNone);
        if (viewingPlayer_)
            selectEntity(viewingPlayer_->getSelected(), false, false);
        return;
    }
    combatCancel();
}

std::set<uint32_t> InGameUI::collectActive() const
{
    std::set<uint32_t> active;
    viewingPlayer_->collectActiveEntities(active, false, true);
    return active;
}

void InGameUI::selectNextEntity()
{
    if (!viewingPlayer_ || !world_)
        return;
    const int32_t selected = viewingPlayer_->getSelected();
    const uint32_t side = viewingPlayer_->getPlayer();
    const std::set<uint32_t> active = collectActive();
    ai::EnemyDistanceCache distances(c_.entityManager, *world_, side, false);
    struct Candidate {
        uint32_t entity;
        int32_t distance;
        int32_t hex;
    };
    std::vector<Candidate> candidates;
    for (uint32_t entity : active) {
        const int32_t hex = c_.positionInfo.getHexIndex(entity);
        if (hex < 0)
            continue;
        candidates.push_back(Candidate { entity, distances.getDistance(hex), hex });
    }
    if (candidates.empty())
        return;
    // Equal distance and hex (a stack) keep ascending id order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.distance, a.hex) < std::tie(b.distance, b.hex);
    });
    size_t chosen = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (static_cast<int32_t>(candidates[i].entity) == selected) {
            chosen = i + 1 < candidates.size() ? i + 1 : 0;
            break;
        }
    selectEntity(static_cast<int32_t>(candidates[chosen].entity), false, false);
    followWithCamera(candidates[chosen].entity);
}

void InGameUI::selectNextEntitySequential(uint32_t direction)
{
    if (!viewingPlayer_ || !world_)
        return;
    std::vector<uint32_t> list;
    for (uint32_t entity : collectActive()) {
        const auto* deployment = c_.entityManager.peek<components::DeploymentComponent>(entity);
        if (!deployment || deployment->deployed)
            list.push_back(entity);
    }
    if (list.empty())
        return;
    const int32_t selected = viewingPlayer_->getSelected();
    const auto found = std::find(list.begin(), list.end(), static_cast<uint32_t>(selected));
    size_t index = 0;
    if (selected != kNone && found != list.end()) {
        const size_t k = static_cast<size_t>(found - list.begin());
        if (direction != 0)
            index = k + 1 == list.size() ? 0 : k + 1;
        else
            index = k == 0 ? list.size() - 1 : k - 1;
    }
    selectEntity(static_cast<int32_t>(list[index]), false, false);
    followWithCamera(list[index]);
}

void InGameUI::followWithCamera(uint32_t entity)
{
    const auto* unit = c_.entityManager.peek<components::PositionComponent>(entity);
    components::PositionComponent* camera = nullptr;
    const uint32_t side = viewingPlayer_->getPlayer();
    for (const auto& [id, component] : c_.entityManager.getComponents(components::ComponentType::Camera)) {
        (void)component;
        const auto* allegiance = c_.entityManager.peek<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == side)
            if (auto* position = c_.entityManager.get<components::PositionComponent>(id))
                camera = position;
    }
    if (!unit || !camera)
        return;
    camera->x = unit->x;
    camera->y = unit->y;
    camera->z = unit->z;
    c_.cameraHandler.requestReclamp();
    c_.cameraHandler.applyViewingSideCamera();
}

void InGameUI::selectWeapon(int32_t index)
{
    if (!weaponButtons_ || !viewingPlayer_)
        return;
    weaponButtons_->selectWeapon(index);
    // The offers follow the weapon now chosen.
    selectEntity(viewingPlayer_->getSelected(), true, false);
}

void InGameUI::selectRangedWeapon(uint32_t owner, const staticmodel::RangedWeaponSpec* weapon)
{
    if (weaponButtons_)
        selectWeapon(weaponButtons_->findWeapon(owner, weapon));
}

void InGameUI::selectCloseWeapon()
{
    if (!weaponButtons_)
        return;
    const int32_t index = weaponButtons_->findCloseWeapon();
    if (index >= 0)
        selectWeapon(index);
}

void InGameUI::showSpaceStats(int32_t entity)
{
    if (!spaceStatViews_ || !weaponButtons_)
        return;
    // The melee card reads out of range while the unit it is chosen for has no close order.
    bool outOfRange = false;
    if (entity != kNone && spaceStatViews_->isMeleeChosen()) {
        const auto* allegiance
            = c_.entityManager.peek<components::AllegianceComponent>(static_cast<uint32_t>(entity));
        const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
        bool closeOrder = false;
        if (viewingPlayer_)
            for (const auto& possible : viewingPlayer_->getList())
                closeOrder = closeOrder || tapIsOfType(possible, orders::OrderType::Melee)
                    || tapIsOfType(possible, orders::OrderType::Charge);
        outOfRange = allegiance && counter && allegiance->side == counter->phasingSide && !closeOrder;
    }
    spaceStatViews_->show(entity, weaponButtons_->getSelectedWeaponGroup(),
        weaponButtons_->getSelectedRangedWeapon(), outOfRange);
}

void InGameUI::showForces(bool own)
{
    if (!viewingPlayer_)
        return;
    const SideBlueprintList list(viewingPlayer_->getPlayer(), c_.entityManager);
    const int64_t first = own ? list.getFirstOwn() : list.getFirstOther();
    c_.windowManager.showWindow("unit-info");
    if (auto* info = c_.windowManager.getWindowController<wincontrollers::UnitInfoController>("unit-info"))
        info->showEntity(first < 0 ? kNone : static_cast<int32_t>(first));
}

bool InGameUI::selectedIsPhasing() const
{
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (!counter)
        return true;
    const int32_t selected = viewingPlayer_->getSelected();
    const auto* allegiance = selected == kNone
        ? nullptr
        : c_.entityManager.peek<components::AllegianceComponent>(static_cast<uint32_t>(selected));
    return allegiance && allegiance->side == counter->phasingSide;
}

void InGameUI::rallyUnit()
{
    if (!viewingPlayer_ || !selectedIsPhasing())
        return;
    ordersByHex_.clear();
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Rally)
            ordersByHex_.emplace(c_.positionInfo.getHexIndex(possible->order->entity()), possible);
    if (rallyButton_)
        rallyButton_->setPressed(!ordersByHex_.empty());
}

void InGameUI::forceMarch()
{
    if (!viewingPlayer_ || !selectedIsPhasing() || viewingPlayer_->getSelected() == kNone)
        return;
    std::vector<std::shared_ptr<orders::PossibleOrder>> rolls;
    orders::addPossibleForceMarchRoll(
        static_cast<uint32_t>(viewingPlayer_->getSelected()), c_.entityManager, c_.combatInfo, rolls);
    // Only an unambiguous roll is made for the player.
    if (rolls.size() == 1)
        viewingPlayer_->issueOrder(rolls.front()->order, nullptr);
}

void InGameUI::endDeployment()
{
    if (c_.deploymentView.canEndDeployment()) {
        selectEntity(kNone, false, false);
        c_.deploymentView.endDeployment();
        if (endTurnButton_)
            endTurnButton_->setEnabled(true);
    }
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    stackHudColumn(false);
}

void InGameUI::showMainMenu()
{
    std::string name = c_.mod.getMainMenuWindow();
    if (c_.playerManager.isNetworkGame())
        name += "-multiplayer";
    c_.windowManager.showWindow(name);
}

void InGameUI::confirmResign()
{
    c_.windowManager.closeWindow("confirm-resign");
    c_.windowManager.closeWindow(c_.mod.getMainMenuWindow() + "-multiplayer");
    if (!viewingPlayer_)
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Resign)
            resign = possible->order;
    if (resign)
        viewingPlayer_->issueOrder(resign, nullptr);
}

void InGameUI::setFullWeaponsViewShown(bool shown)
{
    if (fullWeapons_)
        fullWeapons_->setVisible(shown);
    if (unitWeapons_)
        unitWeapons_->setVisible(!shown);
    // The event tells the game what the player looks at.
    if (shown && viewingPlayer_ && viewingPlayer_->getSelected() != kNone)
        c_.eventManager.raise(scripting::EventArgsU(
            EventId::UnitViewWeapons, static_cast<unsigned>(viewingPlayer_->getSelected())));
}

void InGameUI::showFacingSectors(engine::Vec2)
{
    // The sectors are drawn by the hex highlight layer, which is not built yet.
}

void InGameUI::clearFacingSectors() { }

void InGameUI::clearOrders()
{
    ordersByHex_.clear();
    alternateOrdersByHex_.clear();
    secondaryOrdersByHex_.clear();
    refreshPanels(kNone);
}

void InGameUI::promptEndTurn()
{
    if (endTurnButton_)
        endTurnButton_->setHighlighted(true);
}

float InGameUI::getMinimumZoom(const engine::Size& viewport) const
{
    return c_.cameraHandler.getMinimumZoom(viewport);
}

engine::Vec2 InGameUI::zoomAnchorCentre(engine::Vec2 pointer, const engine::Size& viewport) const
{
    return c_.cameraHandler.zoomAnchorCentre(pointer, viewport);
}

void InGameUI::clampCameraPosition(engine::Vec2& pixels, const engine::Size& viewport) const
{
    c_.cameraHandler.clampPixelPosition(pixels, viewport);
}

void InGameUI::cameraMoved(engine::Vec2 pixels)
{
    c_.cameraHandler.setCentreFromPixels(pixels);
    // The analysis panels stay beside the units they compare.
    if (combatAnalysis_)
        combatAnalysis_->reposition();
}

void InGameUI::pointerMoved(engine::Vec2 mapPoint)
{
    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    if (spacing.x == 0 || spacing.y == 0)
        return;
    c_.facingView.trackDrag(engine::Vec2(mapPoint.x / spacing.x, mapPoint.y / spacing.y));
}

} // namespace gameui
