// InGameUI, part: the turn flow after each action, the turn's start and end, and notifications.
#include "gameui/InGameUI.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/HitPointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "drawing/PlanViewSystem.h"
#include "engine/ui/Layout.h"
#include "gamerules/RangedCombat.h"
#include "gameui/ActionPointsView.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/EventLogView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButton.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUIHelpers.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/NotificationView.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/PhasingPlayerFlag.h"
#include "gameui/PulseValue.h"
#include "gameui/RadarDotLayer.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectionRing.h"
#include "gameui/SidePanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/StatusLine.h"
#include "gameui/TerrainView.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/AttackHexOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "sound/SoundManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/MapOverlayController.h"

#include <algorithm>
#include <set>
#include <vector>

namespace gameui
{

using namespace ingameui;

// ---- Action completion and turn flow ----

void InGameUI::actionCompleted()
{
    if (viewingPlayer_) {
        std::set<uint32_t> active;
        // Gathered before any order is given. The same set decides which planners may fire and, in
        // mayStillAct, which carried units still count, so both work from the state right after
        // the action.
        viewingPlayer_->collectActiveEntities(active, false, false);
        if (carryOutPlannedFire(active)) {
            // The possible orders hold another selection, or none, after the plan's shots:
            // the tables and panels of the previous one must not stay to be tapped.
            refreshPanels(kNone);
        } else {
            // Reached only when no planned shot was fired. The selection read here may be a unit
            // that carryOutPlannedFire selected while looking at its plan, not the one selected
            // before.
            const int32_t selected = viewingPlayer_->getSelected();
            if (selected == kNone) {
                viewingPlayer_->update();
                highlightActiveUnits(kNone);
                statusLine_->update();
                pulse_->reset();
                c_.gameLog.logAttackSequenceSummary(viewingPlayer_->getPlayer());
            } else if (c_.entityManager.exists(static_cast<uint32_t>(selected))) {
                // The order of these two tests matters: continueVolley starts by updating the
                // viewing player, so mayStillAct reads the list of possible orders after that
                // update. A unit that fires again or can still act is selected anew, otherwise the
                // panels are cleared.
                if (continueVolley(selected))
                    selectEntity(selected, false, true);
                else if (mayStillAct(selected, active))
                    selectEntity(selected, false, false);
                else
                    refreshPanels(kNone);
            } else {
                // The selected unit is gone, destroyed by the action for example, so nothing below
                // may look it up by its id.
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
    // Runs in every case, also without a viewing player, and last, after any shots this method has
    // itself ordered.
    resumeEndTurnNextFrame();
}

// The answer comes from three sources in turn: the viewing player's possible orders, its facing or
// planning options, and the units carried. The first two belong to the current selection. The
// entity argument is used only for the carrier's links, so the caller must pass the selected unit.
bool InGameUI::mayStillAct(int32_t entity, const std::set<uint32_t>& active) const
{
    using orders::OrderType;
    for (const auto& possible : viewingPlayer_->getList()) {
        if (!possible || !possible->order)
            continue;
        // One order of a listed type is enough. A type that falls to the default does not by
        // itself keep the unit selected.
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
    // Permanent links and empty ones (0xFFFFFFFF) do not count. With links to 7 (permanent),
    // 0xFFFFFFFF and 12, and both 7 and 12 active, it is unit 12 that keeps the carrier selected.
    if (links && links->transporter)
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != 0xFFFFFFFFu && active.count(link.entity))
                return true;
    return false;
}

// Fires the shots planned for this game turn by the viewing side's active units. The result tells
// whether at least one order was issued, in which case actionCompleted clears the panels instead
// of going on with a selection.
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
        // Looked up afresh for each unit, because the orders of earlier planners may have changed
        // the components since the ids were gathered.
        const auto* plan = c_.entityManager.peek<components::PlanComponent>(entity);
        if (!plan)
            continue;
        // A copy, since issuing an order inside the loop could change the plan and with it the
        // entries being walked.
        const std::vector<components::PlanEntry> entries = plan->entries;
        for (const components::PlanEntry& entry : entries) {
            // Entries for other turns are left alone: in game turn 5, a plan with entries for
            // turns 4, 5 and 6 fires only the one for 5.
            if (entry.turn != counter->gameTurn)
                continue;
            // Repeated for each entry, as the selection is cleared after each shot.
            viewingPlayer_->selectEntity(static_cast<int32_t>(entity));
            const staticmodel::RangedWeaponSpec* weapon = nullptr;
            std::vector<logic::RangedWeaponComponentRef> components;
            // The first weapon that does not spawn units is taken, in the order of the components
            // and of their links. The two breaks end the search in the links and then in the
            // components.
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
            // The test above has ruled out negative hexes, which this cast would turn into huge
            // indices: -1 would become 4294967295.
            viewingPlayer_->issueOrder(std::make_shared<orders::AttackHexOrder>(
                                           entity, static_cast<uint32_t>(entry.hex), weapon, false),
                nullptr);
            viewingPlayer_->clearSelection();
            issued = true;
        }
    }
    return issued;
}

// Repeats the last ranged attack of a unit with a space defence component, at the same target and
// with the same weapon group. At most one shot is ordered per call. The next one waits until
// actionCompleted calls again.
bool InGameUI::continueVolley(int32_t entity)
{
    viewingPlayer_->update();
    const auto attacker = static_cast<uint32_t>(entity);
    // A volley goes on only outside a replay, and only if this unit made the last ranged attack.
    // After a move by a unit that was not the last to fire, nothing is repeated.
    if (c_.replaySystem.getReplayMode() == 0
        && c_.entityManager.peek<components::SpaceDefenceComponent>(attacker)
        && c_.replaySystem.getLastRangedAttacker() == attacker) {
        const uint32_t target = c_.replaySystem.getLastRangedDefender();
        int32_t group = 0;
        bool groupLeft = true;
        // With fewer than two groups, group stays 0 and groupLeft stays true, so the possible
        // orders alone decide whether there is another shot.
        if (c_.combatInfo.getWeaponGroupCount(attacker) >= 2) {
            group = c_.replaySystem.getLastRangedWeaponGroup();
            std::vector<logic::WeaponRef> weapons;
            c_.combatInfo.getWeaponsInGroup(attacker, weapons, group);
            // An empty group gives false here, which ends the volley just as a group whose weapons
            // have all fired does.
            groupLeft = std::any_of(weapons.begin(), weapons.end(),
                [this](const logic::WeaponRef& weapon) { return !c_.combatInfo.hasWeaponFired(weapon); });
        }
        if (groupLeft)
            for (const auto& possible : viewingPlayer_->getList()) {
                // The downcast below relies on this test of the order's type.
                if (!tapIsOfType(possible, orders::OrderType::RangedAttack))
                    continue;
                const auto& order = static_cast<const orders::RangedAttackOrder&>(*possible->order);
                // Stays 0 when the component is missing or the index is out of range. Index 2 with
                // two links, for example, reads nothing, and the order then matches only group 0.
                int32_t orderGroup = 0;
                const auto* weapons
                    = c_.entityManager.peek<components::RangedWeaponComponent>(order.entity());
                if (!weapons)
                    logger_log(2, "Ranged attacking entity %u lacks RangedWeaponCom", order.entity());
                else if (order.getWeaponIndex() < weapons->links.size())
                    orderGroup = weapons->links[order.getWeaponIndex()].group;
                // If group 1 last fired at unit 40, an order against 40 with group 0 is passed
                // over, and so is one with group 1 against another unit.
                if (order.getTarget() != target || orderGroup != group)
                    continue;
                // The combat is worked out beforehand just to see its result. An order that gives
                // no combat, or a result not above kTapNoEffect, is skipped and the search goes
                // on.
                const auto combat = order.makeCombat(*world_, c_.entityManager, c_.mod, c_.combatInfo,
                    c_.positionInfo, c_.entityInfo, c_.replaySystem);
                if (combat && combat->getResult() > kTapNoEffect) {
                    // Returning at once also ends the walk over the list, which the order just
                    // issued may change.
                    viewingPlayer_->issueOrder(possible->order, nullptr);
                    return true;
                }
            }
    }
    // Reached on every path that orders no shot, so the summary is logged when a volley ends and
    // not between its shots.
    c_.gameLog.logAttackSequenceSummary(viewingPlayer_->getPlayer());
    return false;
}

void InGameUI::startGame()
{
    // Enabling is separate from showing: startTurn decides whether the button is visible.
    if (endTurnButton_)
        endTurnButton_->setEnabled(true);
    startTurn();
}

void InGameUI::showOwnUnitsAtTurnStart()
{
    // The view followed the other sides' actions through their turns; a player whose turn
    // begins with none of their units in sight would have to hunt for them.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (!viewingPlayer_ || !world_ || !counter || counter->phasingSide != viewingPlayer_->getPlayer()
        || counter->stage == components::TurnCounterStage::Over)
        return;
    // Every unit of the side on the map: which of them may act is known only once the turn's
    // own rules (the action points' roll) have run.
    std::vector<engine::Vec2> positions;
    for (const auto& [id, component] : c_.entityManager.getComponents(components::ComponentType::Position)) {
        (void)component;
        const auto* allegiance = c_.entityManager.peek<components::AllegianceComponent>(id);
        const auto* parent = c_.entityManager.peek<components::ParentLinkComponent>(id);
        // Counted are units of the viewing side that have hit points and no parent, where a parent
        // of 0xFFFFFFFF means none. A unit carried by another is therefore left out.
        if (!allegiance || allegiance->side != viewingPlayer_->getPlayer()
            || !c_.entityManager.peek<components::HitPointsComponent>(id)
            || (parent && parent->parent != 0xFFFFFFFFu))
            continue;
        if (const staticmodel::Hex* hex = c_.positionInfo.getHex(id))
            positions.push_back(hex->getPosition());
    }
    c_.cameraHandler.bringIntoView(positions);
}

// The viewing player is fetched again first, because all the later steps hand it on or read it. It
// may be null, so the steps that call it test it.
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
    c_.deploymentView.setLocalPlayer(viewingPlayer_);
    // 2.
    if (viewingPlayer_)
        viewingPlayer_->clearSelection();
    showViewingSideFog();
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
    // Must follow the line above, since applying the side's own camera afterwards would replace
    // the view moved here.
    showOwnUnitsAtTurnStart();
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
        // A game a trigger ended at this turn's start has no turn to end.
        const bool shown = viewingPlayer_ && counter->phasingSide == viewingPlayer_->getPlayer()
            && counter->stage != components::TurnCounterStage::Over;
        // With viewing side 1 and phasing side 2, the button is hidden and the panels are cleared.
        // With both 1 and the game not over, it is shown and the panels are not reset here.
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
    // No turn is left to end.
    if (endTurnButton_)
        endTurnButton_->setShown(false);
    // 2.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    // Any winner value other than the local player's id plays the defeat sound.
    if (counter)
        c_.soundManager.playSound(
            counter->winner == c_.playerManager.getLocalPlayerId() ? "victory" : "defeat");
    // 3. A network game saves through its turn upload; the objectives wait for the replay
    // to reach the step that ended the game.
    if (c_.playerManager.isNetworkGame()) {
        // With the game ended at step 12 and step 11 the last one polled, the method stops here
        // without scheduling the objectives. At step 12, or during a replay, it goes on.
        if (c_.replaySystem.getReplayMode() == 0
            && (!counter || c_.replaySystem.getLastPolledStep() < counter->stepIndex))
            return;
    } else {
        // 4.
        c_.commandManager.run("autosave();");
    }
    // Without this, a second call would overwrite the stored id and leave two scripts pending. Now
    // it restarts the delay instead.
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
    // Clearing the list does not reach the layer. Handing it the empty list is what removes the
    // drawn outline.
    if (hexOutline_)
        hexOutline_->showOutline(outlineHexes_);
    highlightActiveUnits(kNone);
}

// Puts the HUD back to its state without a selection. The argument reaches only the off-map button
// and the unit highlighting, while everything else is reset with kNone.
void InGameUI::refreshPanels(int32_t exceptEntity)
{
    if (viewingPlayer_) {
        viewingPlayer_->clearSelection();
        if (combatAnalysis_) {
            combatAnalysis_->hide();
            // Read after hiding, so that the camera gets the extents of the hidden panel.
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
    // Each further spawn replaces the pending callback: three units in one frame add three and
    // remove two, leaving one refresh.
    if (statusTimer_ != kNone)
        c_.timer.remove(static_cast<uint32_t>(statusTimer_));
    // One refresh the next frame, however many units appear in this one.
    statusTimer_ = static_cast<int32_t>(c_.timer.addFrameCallback(1, [this] {
        // Reset first, so that a later spawn does not try to remove a timer that has already run.
        statusTimer_ = kNone;
        statusLine_->update();
    }));
}

// ---- Notifications ----

void InGameUI::notify(const std::string& text)
{
    notifyMobile(text);
    // The marker that clears the log goes to the views but is kept out of the game log. Other
    // texts are logged there untranslated, while notifyMobile translates what is shown.
    if (text != NotificationView::kClearLog)
        c_.gameLog.logNotificationToAllPlayers(text);
}

// Unlike notify, this writes nothing to the game log, only to the two views on screen.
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
    // Only the side at this device sees the text at once. The game log gets it for the given side
    // in either case.
    if (side == c_.playerManager.getLocalPlayerId())
        notifyMobile(text);
    c_.gameLog.logNotificationToPlayer(side, text);
}

} // namespace gameui
