// InGameUI, part: building the HUD's widgets and buttons and keeping them up to date.
#include "gameui/InGameUI.h"

#include "art/Frames.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "events/EventManager.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CargoButtons.h"
#include "gameui/CloseCombatModifierView.h"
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
#include "gameui/JoinButtons.h"
#include "gameui/LeaderButtons.h"
#include "gameui/LoadIntoTransportButton.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/NotificationView.h"
#include "gameui/ObjectivesButton.h"
#include "gameui/PhasingPlayerFlag.h"
#include "gameui/PulseValue.h"
#include "gameui/PulsingSprite.h"
#include "gameui/RallyButton.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/ShootingModifierViewMaker.h"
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
#include "menuui/TooltipCollection.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"

namespace gameui
{

// Binds the HUD to the widget tree of the "map-overlay" window and keeps it in step with the
// viewing player and the selected unit. setupHud finds the root and passes it to buildHudWidgets,
// which makes the parts in a fixed order because later ones build on earlier ones: the buttons
// precede the combat analysis, and the column is stacked last. The parts share viewingPlayer_,
// pulse_ and the services in c_. Afterwards a selection reaches the HUD through refreshHudButtons
// and showUnitPanels. The leader and transport buttons change their own state and then select the
// same unit again, so that its orders are filed anew.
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

// Without the window or its root node this ends before any widget is touched, so members that are
// made further down can still be null afterwards; their users test for that. The list of steps
// starts empty on each run.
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

// Parts held by a unique_ptr are mostly made anew on each run. Where a part depends on widgets a
// layout may lack, the member is reset before the test, so a missing widget leaves it null instead
// of bound to the widgets of an earlier run.
void InGameUI::buildHudWidgets(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller)
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    // A name is added before its part is built, so if the build breaks off, the last entry of
    // setupSteps_ tells which part was being made.
    const auto step = [this](const char* name) { setupSteps_.emplace_back(name); };
    // May be null. The weapon buttons, the space cards and the terrain view are then left out of
    // this run, because they are built or initialised only with tooltips at hand.
    menuui::TooltipCollection* tooltips = controller.tooltips.get();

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
    // Dropped before the look-up, so that a layout with neither container ends with no meters at
    // all.
    lossesMeters_.reset();
    // The second name is tried only when the first is missing, so a layout that has both
    // containers gets its meters in "lossesMeters".
    engine::ui::Layout* meters = findOptionalControl<engine::ui::Layout>(&root, "lossesMeters");
    if (!meters)
        meters = findOptionalControl<engine::ui::Layout>(&root, "lossesMetersCurved");
    // A layout with neither container runs without meters; the fault is the layout's.
    if (meters) {
        lossesMeters_ = std::make_unique<LossesMeterCollection>(
            *meters, c_.entityManager, c_.eventManager, c_.hudFrames, c_.mod, c_.entityInfo);
        // New meters know no player yet; they are told here whose side counts as the local one.
        lossesMeters_->setLocalPlayer(viewingPlayer_);
    } else {
        t2d::utils::logMissingControl("InGameUI", "lossesMeters");
    }

    step("buttons");
    // Has to run before buildCombatAnalysis: the full analysis takes endTurnButton_ by reference,
    // and without that button the text panel is used instead.
    buildHudButtons(root, controller);

    step("combatAnalysis");
    buildCombatAnalysis(root);
    // The percentages over targets are drawn with the HUD's fonts.
    if (probabilityOverlay_)
        probabilityOverlay_->setFonts(&root.getResources().getFonts());
    // Reset outside the era test, so that the toggle is also gone when the era has none or the
    // layout lacks its button.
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
    // The views take the tooltips by reference, so both conditions must hold. Otherwise
    // spaceStatViews_ stays null, and chooseWeapon then skips its last step, the search for a
    // weapon with a target.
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
    // The panel is made once and kept on later runs, so its contents are brought up to date here
    // in either case.
    scenarioInfo_->refresh();
    step("eventLog");
    c_.eventLogView.setup(&root, world_);
    step("terrainView");
    if (tooltips)
        terrainView_->init(world_, worldRepresentation_, &root, &c_.entityManager, &c_.positionInfo, tooltips);
    c_.facingView.findHudButtons(&root);
    step("actionPoints");
    c_.actionPointsView.setup(&root);
    step("pulsingSprites");
    // The old wrappers go first; otherwise a second run would add a new set of them behind those
    // of the first.
    pulsingSprites_.clear();
    // A name the layout lacks is passed over, so the list holds only sprites that were found. They
    // all take their rhythm from the one pulse_ value.
    for (const std::string& name : highlightNames())
        if (auto* sprite = findOptionalControl<engine::Sprite>(&root, name))
            pulsingSprites_.push_back(
                std::make_unique<PulsingSprite>(*sprite, *pulse_, c_.hudFrames.getScale()));
    // Comes last because it reads the edges of the deployment, scenario and event log panels,
    // which the steps above set up.
    stackHudColumn(true);
}

// Stacks the column from the top down. The event log starts at the bottom of the deployment panel
// if that is asked for and the panel is visible, else at the bottom of the scenario information,
// else at 0. With the deployment panel hidden and the scenario information ending at 120, the log
// goes to 120; if the log's panel then ends at 300, the terrain panel starts at 300.
void InGameUI::stackHudColumn(bool belowDeployment)
{
    float y = 0;
    if (belowDeployment && c_.deploymentView.isPanelVisible())
        y = c_.deploymentView.getPanelBottom();
    else if (scenarioInfo_)
        y = scenarioInfo_->getBottom();
    // The log is moved before its edges are read: the terrain panel's position and the column
    // width given to the camera both follow from where the log now stands.
    c_.eventLogView.setPanelsY(y);
    terrainView_->setPanelY(c_.eventLogView.getPanelBottom());
    c_.cameraHandler.setHudColumnWidth(c_.eventLogView.getPanelRight());
}

// A button whose widgets are missing stays null, while the rally and force-march buttons are made
// in any case. A button that works from possible orders is given viewingPlayer_ right after it is
// made, as a new one knows no player.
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
    // EndTurnButton takes the button and its highlight by reference, so one without the other is
    // not enough.
    if (endTurn && endTurnHighlight) {
        c_.hudFrames.multiplyScale(*endTurnHighlight);
        endTurnButton_ = std::make_unique<EndTurnButton>(*endTurn, *endTurnHighlight, *pulse_,
            c_.commandManager, c_.config, c_.windowManager, c_.entityManager, c_.positionInfo, *this);
        endTurnButton_->setPossibleOrders(viewingPlayer_);
        // The status line works with raw pointers to buttons owned here, so it is told of the new
        // ones on each build. If there is no end-turn button it gets neither, not even the off-map
        // button, which does exist.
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
    // WeaponButtons takes the tooltips by reference. Without them weaponButtons_ stays null, a
    // state selectEntity handles by treating the unit's weapons as chosen.
    if (controller.tooltips) {
        weaponButtons_ = std::make_unique<WeaponButtons>(c_.mod, c_.entityManager, root, c_.combatInfo,
            c_.hudFrames, *controller.tooltips, c_.commandManager);
        weaponButtons_->setPossibleOrders(viewingPlayer_);
    }
    rallyButton_ = std::make_unique<RallyButton>(c_.mod, c_.entityManager, &root);
    rallyButton_->setPossibleOrders(viewingPlayer_);
    // Starts the button without a unit; a selection hands it one later through refreshHudButtons.
    rallyButton_->refresh(kNone);
    forceMarchButton_ = std::make_unique<ForceMarchButton>(c_.mod, c_.entityManager, &root);
    forceMarchButton_->refresh(kNone);
    buildStackButtons(root, controller);
}

// Makes the four sets of buttons that setStackButtonsPlayer looks after. They are given their
// player in one call at the end, when all four exist.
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
    // Follows the handing over of the player, so the join buttons start out hidden whatever that
    // call did to them.
    joinButtons_->hideAll();
}

// Passes on the current viewingPlayer_, so it has to run again when that pointer changes, or the
// buttons would go on with the earlier player. The tests let it run before the HUD has been built.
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

// Decides for selectEntity whether a move of this kind is filed under its hex. The state of the
// leader and load buttons picks the kind: an active merge mode goes first, then boarding, then the
// plain move, which is kind 0. Only one kind passes at a time, apart from leader merges in mods
// with action points.
bool InGameUI::moveKindOffered(uint32_t kind) const
{
    // A HUD without leader buttons counts as having no merge mode, so plain and boarding moves
    // still pass.
    const int32_t merge = leaderButtons_ ? leaderButtons_->getMergeMode() : LeaderButtons::kNoMerge;
    if (kind == LeaderButtons::kLeaderMerge
        && (merge == LeaderButtons::kLeaderMerge || c_.mod.usesActionPoints()))
        return true;
    // A merge mode shuts out the other kinds, plain moves included. The exception has already
    // returned above: in a mod with action points a leader merge passes in any mode.
    if (merge != LeaderButtons::kNoMerge)
        return static_cast<int32_t>(kind) == merge;
    const bool boarding = loadButton_ && loadButton_->isActive();
    // Boarding replaces plain moves and does not add to them: while the load button is active kind
    // 0 is refused, and while it is not, kBoardingMove is.
    return kind == (boarding ? LoadIntoTransportButton::kBoardingMove : 0u);
}

// Needs a selected unit, since the mode only matters for that unit's moves.
void InGameUI::mergeLeader()
{
    if (!viewingPlayer_ || !leaderButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    leaderButtons_->toggleMergeMode();
    // The orders were filed under the old mode, so the same unit is selected again to file them
    // under the new one. As its id has not changed, selectEntity leaves a shown analysis standing.
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

// Takes the same road as mergeLeader: the buttons change their state first, and selecting the unit
// again then files its orders to match. In the reverse order the tables would lag one press
// behind.
void InGameUI::selectLeader()
{
    if (!viewingPlayer_ || !leaderButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    leaderButtons_->selectNext();
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

// Flips the state that moveKindOffered reads through isActive, then files the unit's moves again,
// so that boarding moves take the place of plain ones or the other way round.
void InGameUI::loadIntoTransport()
{
    if (!viewingPlayer_ || !loadButton_ || viewingPlayer_->getSelected() == kNone)
        return;
    loadButton_->toggle();
    selectEntity(viewingPlayer_->getSelected(), false, false);
}

// The mode of the join buttons decides what a press means. Only joining uses the kind; leaving a
// formed unit ignores it, and in any other mode the press does nothing. Unlike the methods above,
// this one does not select the unit again.
void InGameUI::joinUnit(uint32_t kind)
{
    if (!viewingPlayer_ || !joinButtons_ || viewingPlayer_->getSelected() == kNone)
        return;
    if (joinButtons_->getMode() == JoinButtons::kJoinMode)
        joinButtons_->join(static_cast<int32_t>(kind));
    else if (joinButtons_->getMode() == JoinButtons::kUnjoinMode)
        joinButtons_->unjoin();
}

// selectEntity calls this after the player's selection is set and before orders are filed, because
// moveKindOffered and chooseWeapon read the state of these buttons. The entity may be kNone.
// formationButton_ is used without a test, here as in buildHudWidgets, so it has to exist before
// the HUD is built.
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

// Lets a requested end of turn go on one frame later. A timer that is already pending is left
// alone, so several calls within one frame lead to one resumption.
void InGameUI::resumeEndTurnNextFrame()
{
    if (!endTurnButton_ || endTurnTimer_ != kNone)
        return;
    endTurnTimer_ = static_cast<int32_t>(c_.timer.addFrameCallback(1, [this] {
        // Cleared before the button is called, so that the resumed end of turn can itself ask for
        // another frame; with the old id still set, that request would be dropped.
        endTurnTimer_ = kNone;
        // Tested again because a rebuild of the HUD may have removed the button while the callback
        // was waiting.
        if (endTurnButton_)
            endTurnButton_->resumeRequestedEndTurn();
    }));
}

// Picks one of two analyses by what the layout offers: the full one with attacker and defender
// panels if all its controls are there, else the text panel, else none.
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
    // Both go before either is made, so at most one of them is set afterwards. shownOrder relies
    // on this when it asks the first one it finds.
    combatAnalysis_.reset();
    textAnalysis_.reset();
    // Both analyses need the world. With neither made, selectEntity and handleTap return at once,
    // so the map takes no taps until the HUD is built with a world.
    if (!world_)
        return;
    // The full analysis takes these controls by reference, so a single missing one is enough to
    // fall back to the text panel. The two close-combat panels are not among them and may be
    // missing.
    if (attacker && defender && leftArrow && rightArrow && endTurnButton_ && confirm && cancel && mainMenu) {
        t2d::utils::setMinimalCapInsets(attacker);
        t2d::utils::setMinimalCapInsets(defender);
        auto attackerView = ShootingModifierViewMaker::create(
            *attacker, c_.hudFrames, true, c_.entityInfo, c_.entityManager, c_.mod);
        auto defenderView = ShootingModifierViewMaker::create(
            *defender, c_.hudFrames, false, c_.entityInfo, c_.entityManager, c_.mod);
        // Charges and melees get panels of their own when the HUD has both.
        std::unique_ptr<CloseCombatModifierView> attackerCloseView;
        std::unique_ptr<CloseCombatModifierView> defenderCloseView;
        // One panel alone is not used: the two views are made together or both stay null, and null
        // views are what the analysis is then given.
        if (attackerClose && defenderClose) {
            const staticmodel::Era era = c_.mod.getEra();
            const bool ancient = era == staticmodel::Era::Ancient || era == staticmodel::Era::Medieval
                || era == staticmodel::Era::Renaissance;
            // The two lists are of different types, so each is cast to the common base to let the
            // conditional expression yield one reference. Eras other than the three named above
            // use the Napoleonic list.
            const staticmodel::TroopList& troops = ancient
                ? static_cast<const staticmodel::TroopList&>(c_.mod.getAncientTroopList())
                : static_cast<const staticmodel::TroopList&>(c_.mod.getNapoleonicTroopList());
            t2d::utils::setMinimalCapInsets(attackerClose);
            t2d::utils::setMinimalCapInsets(defenderClose);
            attackerCloseView
                = std::make_unique<CloseCombatModifierView>(*attackerClose, c_.hudFrames, true, troops, c_.mod);
            defenderCloseView
                = std::make_unique<CloseCombatModifierView>(*defenderClose, c_.hudFrames, false, troops, c_.mod);
        }
        auto* endTurnControl = findOptionalControl<engine::ui::Button>(&root, "endTurnButton");
        // The margin is as tall as the end-turn button, or 0 if there is none in the layout.
        const float margin = endTurnControl ? endTurnControl->getContentSize().height : 0.0f;
        combatAnalysis_ = std::make_unique<CombatAnalysis>(std::move(attackerView), std::move(defenderView),
            std::move(attackerCloseView), std::move(defenderCloseView), c_.config, c_.positionInfo, c_.combatInfo, c_.entityInfo, c_.mod, c_.entityManager, c_.cameraHandler,
            *leftArrow, *rightArrow, margin, findOptionalControl<engine::ui::Button>(&root, "selectOffMapButton"),
            *confirm, *cancel, *endTurnButton_, *mainMenu, *world_, c_.replaySystem);
        // The panels of the HUD's column and corners, which would hide the odds.
        std::vector<engine::RefPtr<engine::Node>> covering;
        // Names the layout lacks are skipped. The list holds counted references, so a panel in it
        // lives at least as long as the list does.
        for (const char* name : { "sidesPanel", "actionPoints", "panelGeneral", "panelVictoryPoints",
                 "panelDeployment", "panelEventLog", "panelEventLogHidden", "panelTerrain",
                 "panelTerrainHidden", "lossesMeters" })
            if (auto* panel = findOptionalControl<engine::ui::Widget>(&root, name))
                covering.emplace_back(panel);
        combatAnalysis_->setCoveringPanels(std::move(covering));
    } else if (textPanel) {
        textAnalysis_ = std::make_unique<CombatAnalysisTextPanel>(*textPanel, c_.config, *world_, c_.entityManager,
            c_.mod, c_.combatInfo, c_.positionInfo, c_.entityInfo, statusLine_.get(), c_.spaceRangedAnalysis,
            c_.spaceCloseAnalysis, c_.replaySystem);
    }
}

// The order counts: the full weapons view takes *unitWeapons_ by reference, and both weapon views
// are placed by the bottom of the selected unit's panel, which is made after them.
void InGameUI::buildUnitPanels(engine::ui::Widget& root)
{
    const std::string& overlaySheet = c_.mod.getOverlayButtonsTexture();
    unitWeapons_ = std::make_unique<UnitWeaponsPanel>(
        root, c_.combatInfo, c_.entityManager, overlaySheet, c_.limitedInformation);
    fullWeapons_ = std::make_unique<FullWeaponsView>(
        root, c_.combatInfo, c_.entityManager, *unitWeapons_, overlaySheet, c_.limitedInformation);
    selectedUnitPanel_ = std::make_unique<SelectedUnitPanel>(root, c_.hudFrames, c_.entityManager, c_.mod,
        c_.positionInfo, worldRepresentation_, c_.helpUnitImages);
    // Only a usable panel has a bottom edge to place the weapon views under; otherwise they stay
    // where they were made.
    if (selectedUnitPanel_->isUsable()) {
        unitWeapons_->setPositionY(selectedUnitPanel_->getBottom());
        fullWeapons_->setPositionY(selectedUnitPanel_->getBottom());
    }
    unitTab_ = std::make_unique<UnitTab>(c_.entityManager, root, c_.positionInfo, *this);
    unitTab_->setPossibleOrders(viewingPlayer_);
}

// Hands the selection to the panels, with kNone meaning that no unit is selected. The tests cover
// a selection made before buildUnitPanels has run.
void InGameUI::showUnitPanels(int32_t entity)
{
    selectedUnitInfo_->setEntity(entity);
    // Only the hiding is done here. For a selected unit this method leaves the visibility of
    // unitWeapons_ as it is.
    if (entity == kNone && unitWeapons_)
        unitWeapons_->setVisible(false);
    if (fullWeapons_)
        fullWeapons_->setEntity(entity);
    if (selectedUnitPanel_)
        selectedUnitPanel_->setEntity(entity);
    if (unitTab_)
        unitTab_->setEntity(entity);
}

} // namespace gameui
