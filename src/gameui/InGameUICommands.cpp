// InGameUI, part: the commands that HUD buttons, keys and scripts name, and the camera's limits.
#include "gameui/InGameUI.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "events/EventManager.h"
#include "gamerules/FacingSector.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/DeploymentView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/FacingView.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUIHelpers.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/RallyButton.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectionRing.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/UnitWeaponsPanel.h"
#include "gameui/WeaponButtons.h"
#include "logic/CombatInfo.h"
#include "logic/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "orders/TurnOrderOffers.h"
#include "state/EntityManager.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "wincontrollers/SideBlueprintList.h"
#include "wincontrollers/UnitInfoController.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace gameui
{

using namespace ingameui;
using scripting::EventId;

namespace
{

// The facing marks reach this many hexes from the unit.
constexpr int32_t kFacingSectorReach = 12;

} // namespace

// ---- Commands ----

void InGameUI::selectOffMapEntity()
{
    // Without a viewing player there is no current selection to step on from, so the command does
    // nothing.
    if (viewingPlayer_)
        selectEntity(offMapButton_->nextOffMapEntity(viewingPlayer_->getSelected()), false, false);
}

// The order on show is only a key here: heldOrder looks up its counterpart among what the unit
// still has, and that counterpart is what gets issued. With the setting off, no viewing player or
// no order on show, nothing happens and the panels stay as they are.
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

// Path arrows go in every case, even with no analysis open. The two analysis panels are
// alternatives, with combatAnalysis_ taking precedence. A panel that holds no order ends the
// method early, so the current selection is not made afresh when there was nothing to cancel.
void InGameUI::combatCancel()
{
    if (pathArrows_)
        pathArrows_->clear();
    if (combatAnalysis_) {
        if (!combatAnalysis_->getOrder())
            return;
        combatAnalysis_->hide();
        // The extents are read after hide(), so the camera handler receives those of the hidden
        // panel. Every hide of this panel needs this call, or the camera keeps working with the
        // old extents.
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

// One cancel undoes one thing. A facing choice in progress comes first and returns, leaving an
// open analysis alone; it takes a further cancel to reach combatCancel.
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

// Dereferences viewingPlayer_ without a test, so callers check it first. The set yields ids
// without duplicates in ascending order, which selectNextEntitySequential relies on for its
// stepping order.
std::set<uint32_t> InGameUI::collectActive() const
{
    std::set<uint32_t> active;
    viewingPlayer_->collectActiveEntities(active, false, true);
    return active;
}

// Steps through the active units from the smallest enemy distance to the largest, hex index
// breaking ties. Say unit 7 has distance 2 on hex 40, unit 9 distance 2 on hex 55 and unit 3
// distance 5: the order is 7, 9, 3, so 9 leads to 3 and 3 wraps to 7. The order is worked out anew
// on each call, so it can change between two calls as units move.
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
        // A negative index means the unit stands on no hex, so there is no distance to sort it by.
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
    // Index 0 stands when nothing is selected or the selected unit is not a candidate, so the walk
    // then starts at the first candidate. A lone candidate that is already selected wraps to
    // itself.
    size_t chosen = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (static_cast<int32_t>(candidates[i].entity) == selected) {
            chosen = i + 1 < candidates.size() ? i + 1 : 0;
            break;
        }
    selectEntity(static_cast<int32_t>(candidates[chosen].entity), false, false);
    followWithCamera(candidates[chosen].entity);
}

// Steps by entity id instead of distance: any nonzero direction goes forward, zero goes back, and
// both wrap. With 4, 8 and 15 in the list and 15 selected, forward gives 4 and back gives 8; with
// nothing selected both give 4.
void InGameUI::selectNextEntitySequential(uint32_t direction)
{
    if (!viewingPlayer_ || !world_)
        return;
    std::vector<uint32_t> list;
    for (uint32_t entity : collectActive()) {
        // A unit without a deployment component counts as deployed. Only one that has the
        // component and is still undeployed is passed over.
        const auto* deployment = c_.entityManager.peek<components::DeploymentComponent>(entity);
        if (!deployment || deployment->deployed)
            list.push_back(entity);
    }
    if (list.empty())
        return;
    const int32_t selected = viewingPlayer_->getSelected();
    const auto found = std::find(list.begin(), list.end(), static_cast<uint32_t>(selected));
    size_t index = 0;
    // The search above also runs for kNone, cast to unsigned; testing selected here keeps that
    // cast value from being taken for a real id.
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

// Moves the viewing side's camera by writing the unit's position into that camera entity's own
// position component. The caller must have checked viewingPlayer_. If the unit or the camera has
// no position, the view stays where it is.
void InGameUI::followWithCamera(uint32_t entity)
{
    const auto* unit = c_.entityManager.peek<components::PositionComponent>(entity);
    components::PositionComponent* camera = nullptr;
    const uint32_t side = viewingPlayer_->getPlayer();
    for (const auto& [id, component] : c_.entityManager.getComponents(components::ComponentType::Camera)) {
        (void)component;
        const auto* allegiance = c_.entityManager.peek<components::AllegianceComponent>(id);
        // The loop does not stop at a match, so with several cameras on one side the last one
        // visited is used.
        if (allegiance && allegiance->side == side)
            if (auto* position = c_.entityManager.get<components::PositionComponent>(id))
                camera = position;
    }
    if (!unit || !camera)
        return;
    // The component has to hold the new position before the handler is told to apply the viewing
    // side's camera.
    camera->x = unit->x;
    camera->y = unit->y;
    camera->z = unit->z;
    c_.cameraHandler.requestReclamp();
    c_.cameraHandler.applyViewingSideCamera();
}

// Switching weapon changes the offers, so an open analysis cannot simply stay. The method
// remembers the analysed order, switches, selects the unit again, then looks in the new
// ordersByHex_ for the same shot. It either shows that one or falls through to hiding the panel.
void InGameUI::selectWeapon(int32_t index)
{
    if (!weaponButtons_ || !viewingPlayer_ || viewingPlayer_->getSelected() == kNone)
        return;
    // Must be read before the weapon and the selection change, while the panel still shows the
    // earlier order. With the setting off it is null, which leads straight to the hiding code at
    // the end.
    const std::shared_ptr<orders::PossibleOrder> analysed
        = c_.config.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED) ? shownOrder() : nullptr;
    weaponButtons_->selectWeapon(index);
    // The offers follow the weapon now chosen.
    selectEntity(viewingPlayer_->getSelected(), true, false);
    // The shot under analysis is shown again with the new weapon when it reaches the same
    // target, so that a confirmation fires the weapon now chosen; otherwise the analysis goes.
    if (analysed && tapIsOfType(analysed, orders::OrderType::RangedAttack)
        && weaponButtons_->getSelectedRangedWeapon()) {
        const uint32_t target = tapRangedTargetOf(*analysed);
        for (const auto& [hex, possible] : ordersByHex_) {
            (void)hex;
            // The type test comes first, so the order is dereferenced only for a ranged attack.
            // After that the same shooter and the same target are both required, since other
            // units' shots or other targets would be a different analysis.
            if (!tapIsOfType(possible, orders::OrderType::RangedAttack)
                || possible->order->entity() != analysed->order->entity()
                || tapRangedTargetOf(*possible) != target)
                continue;
            if (combatAnalysis_)
                combatAnalysis_->show(possible);
            else if (textAnalysis_)
                textAnalysis_->show(possible);
            // A panel that refused the new shot must not keep offering the old one.
            const std::shared_ptr<orders::PossibleOrder> now = shownOrder();
            // A missing or differing order means the panel did not take the new shot. Breaking out
            // instead of returning leads to the hiding code below.
            if (!now || !orders::ordersEqual(now->order, possible->order))
                break;
            showAnalysedOrder();
            return;
        }
    }
    // Reached when nothing was analysed, the order was no ranged attack, no ranged weapon is
    // chosen now, no offer matched, or the panel refused the match.
    if (combatAnalysis_) {
        combatAnalysis_->hide();
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
    } else if (textAnalysis_) {
        textAnalysis_->hide();
    }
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
    // A negative index means no close weapon was found; the weapon choice and any open analysis
    // then stay untouched.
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
        // Without a turn counter the phasing side is unknown, and the card is then not marked out
        // of range.
        const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
        bool closeOrder = false;
        if (viewingPlayer_)
            for (const auto& possible : viewingPlayer_->getList())
                closeOrder = closeOrder || tapIsOfType(possible, orders::OrderType::Melee)
                    || tapIsOfType(possible, orders::OrderType::Charge);
        // Only a unit of the phasing side can be marked. For a unit of the other side the lack of
        // a close order says nothing about range.
        outOfRange = allegiance && counter && allegiance->side == counter->phasingSide && !closeOrder;
    }
    spaceStatViews_->show(entity, weaponButtons_->getSelectedWeaponGroup(),
        weaponButtons_->getSelectedRangedWeapon(), outOfRange);
}

// The window is shown before its controller is fetched and filled. A negative first means the
// chosen side has no entry, and the window is then given kNone instead of an entity.
void InGameUI::showForces(bool own)
{
    if (!viewingPlayer_)
        return;
    const wincontrollers::SideBlueprintList list(viewingPlayer_->getPlayer(), c_.entityManager);
    const int64_t first = own ? list.getFirstOwn() : list.getFirstOther();
    c_.windowManager.showWindow("unit-info");
    if (auto* info = c_.windowManager.getWindowController<wincontrollers::UnitInfoController>("unit-info"))
        info->showEntity(first < 0 ? kNone : static_cast<int32_t>(first));
}

// Gate for rallyUnit and forceMarch, which check viewingPlayer_ before calling it. Without a turn
// counter it answers true, so play without turns is not blocked; with one, no selection or a unit
// without allegiance answers false.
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

// Issues nothing itself: it replaces the offers on the map with the Rally orders alone, each keyed
// by the hex of the unit that would rally. The phasing check comes before the clearing, so a
// refused command leaves the earlier offers in place.
void InGameUI::rallyUnit()
{
    if (!viewingPlayer_ || !selectedIsPhasing())
        return;
    ordersByHex_.clear();
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Rally)
            ordersByHex_.emplace(c_.positionInfo.getHexIndex(possible->order->entity()), possible);
    if (highlightLayer_)
        highlightLayer_->highlightPossibleOrders(ordersByHex_, {});
    // The button stays down only if there is something to rally; with no Rally order the map is
    // left without offers and the button comes up.
    if (rallyButton_)
        rallyButton_->setPressed(!ordersByHex_.empty());
}

void InGameUI::forceMarch()
{
    if (!viewingPlayer_ || !selectedIsPhasing() || viewingPlayer_->getSelected() == kNone)
        return;
    std::vector<std::shared_ptr<orders::PossibleOrder>> rolls;
    // The rolls are gathered afresh for the selected unit rather than picked from the player's
    // order list. No roll or several both end without an order.
    orders::addPossibleForceMarchRoll(
        static_cast<uint32_t>(viewingPlayer_->getSelected()), c_.entityManager, c_.combatInfo, rolls);
    // Only an unambiguous roll is made for the player.
    if (rolls.size() == 1)
        viewingPlayer_->issueOrder(rolls.front()->order, nullptr);
}

void InGameUI::endDeployment()
{
    // The view refuses (and says why) while a unit that must deploy is off the map. The
    // selection, the panel and the end-turn button change only once the order went out: a
    // refused end leaves the deployment open, with its must-deploy check.
    if (c_.deploymentView.endDeployment()) {
        selectEntity(kNone, false, false);
        if (endTurnButton_)
            endTurnButton_->setEnabled(true);
    }
    // Runs after a refused end as well as a successful one.
    if (scenarioInfo_)
        scenarioInfo_->refresh();
    // Below the deployment panel while it is still shown, else below the scenario panel.
    stackHudColumn(true);
}

// A network game has its own window, named by a suffix: "menu" becomes "menu-multiplayer".
// confirmResign builds the same name to close it, so the suffix must match in both places.
void InGameUI::showMainMenu()
{
    std::string name = c_.mod.getMainMenuWindow();
    if (c_.playerManager.isNetworkGame())
        name += "-multiplayer";
    c_.windowManager.showWindow(name);
}

void InGameUI::confirmResign()
{
    // Both windows close before anything is checked, so they go away even if there turns out to be
    // no Resign order to issue.
    c_.windowManager.closeWindow("confirm-resign");
    c_.windowManager.closeWindow(c_.mod.getMainMenuWindow() + "-multiplayer");
    if (!viewingPlayer_)
        return;
    std::shared_ptr<orders::Order> resign;
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Resign)
            resign = possible->order;
    // Issued after the loop, from its own shared pointer, so the player's list is not being walked
    // while the order is carried out.
    if (resign)
        viewingPlayer_->issueOrder(resign, nullptr);
}

// The two weapon views take turns: showing one hides the other, and either may be absent. The
// event goes out on each call that shows the full view with a unit selected, even if that view was
// already visible.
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

void InGameUI::showFacingSectors(engine::Vec2 facing)
{
    // 1.
    if (!viewingPlayer_ || !world_)
        return;
    // 2. A unit that covers its neighbours is drawn over them: they get no mark.
    const int32_t selected = viewingPlayer_->getSelected();
    // The cast is made even for kNone, so unit may be used only behind a test of selected, as the
    // lines below do.
    const auto unit = static_cast<uint32_t>(selected);
    const bool skipNeighbours = selected != kNone && tapHasCoveredEdges(c_.entityManager, unit);
    // 3.
    const engine::Vec2 direction = staticmodel::normalised(facing);
    const auto* position
        = selected != kNone ? c_.entityManager.peek<components::PositionComponent>(unit) : nullptr;
    // Null when nothing is selected, the unit has no position or that position lies on no hex. The
    // three sets then stay empty and are still passed on below, so marks from an earlier call do
    // not linger.
    const staticmodel::Hex* at
        = position ? world_->getHexAt(engine::Vec2(position->x, position->y)) : nullptr;
    // 4.
    std::set<int32_t> sectors[3];
    if (at) {
        const int32_t count = world_->getHexCount();
        for (int32_t index = 0; index < count; ++index) {
            const staticmodel::Hex* hex = world_->getHex(index);
            if (!hex)
                continue;
            const int32_t distance = at->distanceTo(hex);
            // Distance 12 is still marked and 13 is not. For a unit that covers its neighbours,
            // distances 0 and 1 drop out, which is its own hex and the ring around it.
            if (distance > kFacingSectorReach || (skipNeighbours && distance < 2))
                continue;
            // The sector's numeric value is the array index, so it must stay within 0 to 2. A
            // further sector would need a larger array and another argument to highlightSectors.
            sectors[static_cast<size_t>(gamerules::getFacingSector(*at, direction, *hex))].insert(index);
        }
    }
    // 5.
    if (highlightLayer_)
        highlightLayer_->highlightSectors(sectors[0], sectors[1], sectors[2]);
    // The outline and both selection rings are taken away so that only the sector marks remain
    // around the unit.
    if (hexOutline_)
        hexOutline_->showOutline({});
    for (SelectionRing* ring : { ringsA_.get(), ringsB_.get() })
        if (ring)
            ring->hide();
}

// Removes only the highlight. The outline and rings hidden by showFacingSectors are not brought
// back here.
void InGameUI::clearFacingSectors()
{
    if (highlightLayer_)
        highlightLayer_->highlightHexes({});
}

// All three maps are emptied before the refresh, so the panels cannot pick up an order that has
// just been dropped.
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

// The position is corrected in place: pixels is both the input and the result.
void InGameUI::clampCameraPosition(engine::Vec2& pixels, const engine::Size& viewport) const
{
    c_.cameraHandler.clampPixelPosition(pixels, viewport);
}

void InGameUI::cameraMoved(engine::Vec2 pixels)
{
    // The camera centre is set first, so the panel is repositioned against the new view and not
    // the previous one.
    c_.cameraHandler.setCentreFromPixels(pixels);
    // The analysis panels stay beside the units they compare.
    if (combatAnalysis_)
        combatAnalysis_->reposition();
}

void InGameUI::pointerMoved(engine::Vec2 mapPoint)
{
    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    // The spacing is a divisor below, so a mod that gives zero in either direction gets no drag
    // tracking.
    if (spacing.x == 0 || spacing.y == 0)
        return;
    // Converts map units into multiples of the hex spacing, each axis by its own value. With a
    // spacing of 64 by 56, the point (160, 84) becomes (2.5, 1.5).
    c_.facingView.trackDrag(engine::Vec2(mapPoint.x / spacing.x, mapPoint.y / spacing.y));
}

} // namespace gameui
