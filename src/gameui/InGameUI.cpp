#include "gameui/InGameUI.h"

#include "ai/EnemyDistanceCache.h"
#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/CombatAnalysisToggle.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButton.h"
#include "gameui/HeightFogLayer.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/LossesMeterStraight.h"
#include "gameui/NotificationView.h"
#include "gameui/ObjectivesButton.h"
#include "gameui/PhasingPlayerFlag.h"
#include "gameui/PulseValue.h"
#include "gameui/PulsingSprite.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/RadarDotLayer.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectionRing.h"
#include "gameui/SidePanels.h"
#include "gameui/StackManager.h"
#include "gameui/StatusLine.h"
#include "gameui/TerrainView.h"
#include "gameui/UnitTab.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "net/LauncherHandler.h"
#include "orders/PossibleOrders.h"
#include "orders/TurnOrderOffers.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/TooltipCollection.h"

#include <algorithm>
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
    if (c_.facingView.getInGameUI() == this)
        c_.facingView.setInGameUI(nullptr);
    if (overlayNode_)
        overlayNode_->removeFromParent();
}

void InGameUI::subscribeEvents()
{
    scripting::EventManager& events = c_.eventManager;
    events.subscribe(EventId::ActionStarted, this, [this] { c_.facingView.hideAll(); });
    // The handlers of completed actions, turn starts and game over join with the HUD's
    // buttons; until then the panels are refreshed.
    events.subscribe(EventId::ActionCompleted, this, [this] {
        c_.actionPointsView.refresh();
        if (sidePanels_)
            sidePanels_->update();
        if (viewingPlayer_) {
            // The attack sequence of the side shown ends with its action.
            c_.gameLog.logAttackSequenceSummary(viewingPlayer_->getPlayer());
            refreshPanels(kNone);
        }
    });
    events.subscribe(EventId::StartTurn, this, [this] {
        // The turn's roll gave the side new points, and the flag changes side.
        c_.actionPointsView.refresh();
        statusLine_->setLocalPlayer(c_.playerManager.getLocalPlayer());
        phasingFlag_->setLocalPlayer(c_.playerManager.getLocalPlayer());
        updateStatusText();
        // Each side finds its own view again at its turn.
        c_.cameraHandler.applyViewingSideCamera();
    });
    events.subscribe(EventId::StartGame, this, [this] { updateStatusText(); });
    events.subscribe(EventId::GameOver, this, [this] { updateStatusText(); });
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
    // The leader, transport and join buttons are not built yet: without them these do nothing.
    commands.addCommand(
        "mergeLeader", [] {}, {}, this);
    commands.addCommand(
        "selectLeader", [] {}, {}, this);
    commands.addCommand(
        "loadIntoTransport", [] {}, {}, this);
    commands.addCommand(
        "showFriendlyForces", [this] { showForces(true); }, {}, this);
    commands.addCommand(
        "showEnemyForces", [this] { showForces(false); }, {}, this);
    commands.addCommand(
        "selectEntity", [this](unsigned entity) { selectEntity(static_cast<int32_t>(entity), false, false); },
        {}, this);
    commands.addCommand(
        "joinUnit", [](unsigned) {}, {}, this);
    commands.addCommand(
        "unitTab", [](unsigned) {}, {}, this);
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
    offMapButton_->setWorld(&world);
    offMapButton_->setPossibleOrders(viewingPlayer_);
    c_.facingView.setPossibleOrders(viewingPlayer_, &world);
    radarDots_->setWorld(&world);
    radarDots_->setViewingPlayer(viewingPlayer_);
    c_.notificationView.clear();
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
    auto* endTurn = findControl<engine::ui::Button>(&root, "endTurnButton", "InGameUI");
    auto* attackHex = findOptionalControl<engine::ui::Button>(&root, "attackHexButton");
    auto* objectives = findControl<engine::ui::Button>(&root, "objectivesButton", "InGameUI");
    auto* endTurnHighlight = findControl<engine::Sprite>(&root, "endTurnButtonHighlight", "InGameUI");
    auto* objectivesHighlight = findControl<engine::Sprite>(&root, "objectivesHighlight", "InGameUI");
    endTurnButton_.reset();
    if (endTurn && endTurnHighlight) {
        c_.hudFrames.multiplyScale(*endTurnHighlight);
        endTurnButton_ = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, *pulse_);
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        statusLine_->setButtons(endTurnButton_.get(), offMapButton_.get());
    } else {
        statusLine_->setButtons(nullptr, nullptr);
    }
    attackHexButton_.reset();
    if (attackHex) {
        attackHexButton_ = std::make_unique<AttackHexButton>(*attackHex);
        attackHexButton_->setPossibleOrders(viewingPlayer_);
    }
    objectivesButton_.reset();
    if (objectives && objectivesHighlight) {
        c_.hudFrames.applyScale(*objectivesHighlight);
        objectivesButton_ = std::make_unique<ObjectivesButton>(*objectives, *objectivesHighlight, *pulse_);
    }

    step("combatAnalysis");
    buildCombatAnalysis(root);
    combatAnalysisToggle_.reset();
    // The Modern era has no analysis to switch.
    if (c_.mod.getEra() != staticmodel::Era::Modern) {
        step("combatAnalysisToggle");
        if (auto* toggle = findControl<engine::ui::Button>(&root, "combatAnalysisToggleButton", "InGameUI"))
            combatAnalysisToggle_ = std::make_unique<CombatAnalysisToggle>(*toggle);
    }

    // The weapon, leader, cargo, join, unit-tab, rally, scenario-information and force-march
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

void InGameUI::buildCombatAnalysis(engine::ui::Widget& root)
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    // Looked up in this order, whatever is found, so each missing control is reported.
    auto* attacker = findOptionalControl<engine::ui::Layout>(&root, "panelAttacker");
    auto* attackerClose = findOptionalControl<engine::ui::Layout>(&root, "panelAttackerClose");
    auto* defender = findOptionalControl<engine::ui::Layout>(&root, "panelDefender");
    auto* defenderClose = findOptionalControl<engine::ui::Layout>(&root, "panelDefenderClose");
    auto* leftArrow = findOptionalControl<engine::Sprite>(&root, "spriteCombatAnalysisLeftArrow");
    auto* rightArrow = findOptionalControl<engine::Sprite>(&root, "spriteCombatAnalysisRightArrow");
    auto* confirm = findControl<engine::ui::Button>(&root, "combatConfirmButton", "InGameUI");
    auto* cancel = findControl<engine::ui::Button>(&root, "combatCancelButton", "InGameUI");
    auto* mainMenu = findControl<engine::ui::Button>(&root, "mainMenuButton", "InGameUI");
    auto* textPanel = findOptionalControl<engine::ui::Layout>(&root, "combatAnalysisPanel");
    combatAnalysis_.reset();
    textAnalysis_.reset();
    if (attacker && defender && leftArrow && rightArrow && endTurnButton_ && confirm && cancel && mainMenu) {
        t2d::utils::setMinimalCapInsets(attacker);
        t2d::utils::setMinimalCapInsets(defender);
        combatAnalysis_
            = std::make_unique<CombatAnalysis>(*attacker, *defender, attackerClose && defenderClose);
    } else if (textPanel) {
        textAnalysis_ = std::make_unique<CombatAnalysisTextPanel>(*textPanel);
    }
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
    refreshPanels(kNone);
    c_.cameraHandler.applyViewingSideCamera();
    if (endTurnButton_ && viewingPlayer_) {
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        if (const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager))
            endTurnButton_->setShown(counter->phasingSide == viewingPlayer_->getPlayer());
    }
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
    outlineHexes_.clear();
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
}

bool InGameUI::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return c_.eventLogView.handleMouseScroll(position, delta);
}

void InGameUI::onWidgetResized(engine::ui::Text*, float)
{
    // The selected unit's panel follows its name's height once that panel is drawn.
}

void InGameUI::onWidgetLayoutChanged(engine::Node* node)
{
    if (scenarioInfo_ && scenarioInfo_->isVictoryPointsPanel(node))
        stackHudColumn(false);
}

// ---- Selection ----

void InGameUI::selectEntity(int32_t entity, bool, bool)
{
    if (!viewingPlayer_)
        return;
    if (entity != kNone && (entity < 0 || !c_.entityManager.exists(static_cast<uint32_t>(entity))))
        return;
    viewingPlayer_->selectEntity(entity);
    if (entity != kNone)
        c_.eventManager.raise(scripting::EventArgsU(EventId::EntitySelected, static_cast<unsigned>(entity)));
}

void InGameUI::handleTap(engine::Vec2 mapPoint, bool moved, bool, float)
{
    if (moved || !world_ || !viewingPlayer_)
        return;
    // The map's art is laid out at the hex spacing.
    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    if (spacing.x == 0 || spacing.y == 0)
        return;
    const staticmodel::Hex* hex
        = world_->getHexAt(engine::Vec2(mapPoint.x / spacing.x, mapPoint.y / spacing.y));
    const int32_t top = c_.stackManager.getTopEntity(hex);
    if (top != kNone)
        selectEntity(top, false, true);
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
    formationButton_->refresh(kNone);
    selectedUnitInfo_->setEntity(kNone);
    offMapButton_->refresh(exceptEntity);
    highlightActiveUnits(exceptEntity);
    outlineHexes_.clear();
    c_.facingView.beginChoice(kNone);
    terrainView_->showHex(kNone);
    c_.facingView.refreshTurnButtons();
    // A device variant of the HUD has no room for the panels' backdrop.
    if (auto* controller
        = c_.windowManager.getWindowController<wincontrollers::MapOverlayController>("map-overlay"))
        if (controller->isPhoneLayout())
            if (auto* back
                = t2d::utils::findOptionalControl<engine::ui::Layout>(controller->getRootNode(), "panelBack"))
                back->setVisible(false);
    if (attackHexButton_)
        attackHexButton_->refresh(kNone);
    statusLine_->update();
}

void InGameUI::highlightActiveUnits(int32_t)
{
    // The highlight of units that can still act comes with the hex highlight layer.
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
    if (!c_.config.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED))
        return;
    // No combat analysis is built yet, so no order waits for confirmation.
}

void InGameUI::combatCancel()
{
    // Without a combat analysis there is no order under analysis to drop.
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

void InGameUI::selectWeapon(int32_t)
{
    // The weapon buttons are not built yet; without them the command does nothing.
}

void InGameUI::showForces(bool)
{
    // The side's unit list and its window come with the unit tab.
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
    // The weapons panels are not built yet; the event tells the game what the player looks at.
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
    // The end-turn button's prompt comes with the button.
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
}

void InGameUI::pointerMoved(engine::Vec2)
{
    // Nothing on the map follows the pointer yet.
}

} // namespace gameui
