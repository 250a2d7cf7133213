// InGameUI, part: selection and taps on the map, and what the selection is offered.
#include "gameui/InGameUI.h"

#include "behaviours/PathMoveAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "drawing/PlanViewSystem.h"
#include "drawing/StackManager.h"
#include "engine/ui/Layout.h"
#include "events/EventManager.h"
#include "gameui/AttackHexButton.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/CombatProbabilityOverlay.h"
#include "gameui/DeploymentView.h"
#include "gameui/FacingView.h"
#include "gameui/FormationButton.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/HexMarkers.h"
#include "gameui/HexOutlineLayer.h"
#include "gameui/InGameUIHelpers.h"
#include "gameui/PathArrowLayer.h"
#include "gameui/SelectOffMapButton.h"
#include "gameui/SelectedUnitInfo.h"
#include "gameui/SelectionRing.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/StatusLine.h"
#include "gameui/TerrainView.h"
#include "gameui/WeaponButtons.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowManager.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleCloseAttacks.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Era.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/OffMapEntitySystem.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace gameui
{

using namespace ingameui;
using scripting::EventId;

namespace
{

// Turns taps on the map into selections and orders for the viewing player. selectEntity files the
// player's possible orders in ordersByHex_, keyed by the hex a tap must hit, and shots at targets
// off the map in secondaryOrdersByHex_, keyed by the target. handleTap looks the tapped hex up
// there, lets the analysis show the order it finds or issues it, and with no order selects a unit.
// When a hex holds charges at several targets, alternateOrdersByHex_ takes over for the next tap.
// The tables can outlive the possible orders, so heldOrder checks an order before it is issued.
bool offers(const orders::PossibleOrders& player, std::initializer_list<orders::OrderType> types)
{
    for (const auto& possible : player.getList())
        for (orders::OrderType type : types)
            if (tapIsOfType(possible, type))
                return true;
    return false;
}

// In the ancient eras a unit with only its own side around keeps its chosen weapon.
bool onlyFriendsAround(
    int32_t entity, uint32_t side, logic::PositionInfo& positions, const state::EntityManager& entities)
{
    // No unit, or a unit without a hex, has no neighbours to look at and counts as being among
    // friends, so the chosen weapon is kept.
    const staticmodel::Hex* hex
        = entity == InGameUI::kNone ? nullptr : positions.getHex(static_cast<uint32_t>(entity));
    if (!hex)
        return true;
    std::vector<uint32_t> around;
    positions.getEntitiesInNeighbours(hex,
        components::componentMask(
            components::ComponentType::Allegiance, components::ComponentType::AncientDefence),
        around);
    // With nobody around the result is true, as all_of is for an empty list. A neighbour without
    // an allegiance counts as not friendly.
    return std::all_of(around.begin(), around.end(), [&entities, side](uint32_t other) {
        const auto* allegiance = entities.peek<components::AllegianceComponent>(other);
        return allegiance && allegiance->side == side;
    });
}

// The weapon a selection works with: the ranged or close weapon the unit's offers call for
// (unless the player's choice is kept), then, on the space cards of single weapons, one that
// can reach a target when the chosen one cannot; elsewhere the player's choice stands.
void chooseWeapon(WeaponButtons& buttons, const SpaceStatViews* spaceViews,
    const orders::PossibleOrders& player, int32_t entity, bool hasPlan, bool keepWeapon,
    const staticmodel::Mod& mod, logic::PositionInfo& positions, const state::EntityManager& entities)
{
    // Group mode switches off the automatic ranged choice as well as the search for a weapon with
    // a target at the end.
    const bool groupMode = spaceViews && spaceViews->isGroupMode();
    if (!keepWeapon && !hasPlan) {
        // The two tests look at the whole list of offers. If the unit can do both, or neither, no
        // branch below applies and the player's choice stands.
        const bool close = offers(player, { orders::OrderType::Charge, orders::OrderType::Melee });
        const bool ranged = offers(player, { orders::OrderType::RangedAttack, orders::OrderType::AttackHex });
        if (ranged && !close && !groupMode) {
            const int32_t index = buttons.findRangedWeapon();
            // A ranged weapon that is already selected is left alone, even if findRangedWeapon
            // would name another one.
            if (!buttons.getSelectedRangedWeapon() && index != WeaponButtons::kNone)
                buttons.selectWeapon(index);
        } else if (close && !ranged) {
            // Compares the numbers behind the eras, so it relies on the ancient eras standing
            // first in the enumeration, with Renaissance as the last of them.
            const bool ancient
                = static_cast<int32_t>(mod.getEra()) <= static_cast<int32_t>(staticmodel::Era::Renaissance);
            const int32_t index = buttons.findCloseWeapon();
            // Three things must hold before the close weapon is taken: the unit is not an ancient
            // one among friends, no close weapon is selected yet, and the unit has one to select.
            if (!(ancient && onlyFriendsAround(entity, player.getPlayer(), positions, entities))
                && !buttons.getSelectedCloseWeapon() && index != WeaponButtons::kNone)
                buttons.selectWeapon(index);
        }
    }
    // What follows runs even when the player's weapon is kept or the unit has a plan, but only on
    // the space cards and outside group mode.
    if (!spaceViews || groupMode)
        return;
    // Collects the names of the weapons that have a shot on offer. A set is used because one
    // weapon can have many targets; shots without a weapon add nothing.
    std::set<std::string> names;
    for (const auto& possible : player.getList())
        if (tapIsOfType(possible, orders::OrderType::RangedAttack))
            if (const auto* weapon
                = static_cast<const orders::RangedAttackOrder&>(*possible->order).getWeapon())
                names.insert(weapon->getName());
    buttons.selectWeaponWithTarget(names);
}

// Whether a selection files this ranged attack when the player chooses the weapon: only the
// chosen weapon's shots.
bool chosenWeaponShot(const WeaponButtons& buttons, const orders::PossibleOrder& possible)
{
    const auto* order = dynamic_cast<const orders::RangedAttackOrder*>(possible.order.get());
    const staticmodel::RangedWeaponSpec* chosen = buttons.getSelectedRangedWeapon();
    // Compares the specification objects and not their names, so the order and the buttons must
    // refer to the same object. With no ranged weapon selected no shot passes.
    return order && chosen && order->getWeapon() == chosen;
}

} // namespace

// ---- Selection and taps ----

void InGameUI::selectEntity(int32_t entity, bool keepWeapon, bool hideProbabilities)
{
    // The tables, layers and rings are used below without further tests, so nothing happens until
    // the world, an analysis and the rings exist.
    if (!viewingPlayer_ || !world_ || (!combatAnalysis_ && !textAnalysis_) || !ringsA_ || !ringsB_)
        return;
    // An id that names no entity selects nothing and keeps the selection.
    if (entity != kNone && !c_.entityManager.exists(static_cast<uint32_t>(entity)))
        return;
    // 1. Without weapon buttons (a HUD that has none) every weapon of the unit counts as
    // chosen: its close weapon and, at each hex, its most effective shot.
    pathArrows_->clear();
    // 2.
    if (entity != viewingPlayer_->getSelected()) {
        // A shown analysis belongs to the unit selected before, so it goes when the selection
        // changes and stays when the same unit is selected again. The camera reads the panel
        // extents after the hiding, or it would go on leaving room for panels that are gone.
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
    // Runs after the player's selection has changed and before any order is filed, because the
    // filing below asks these buttons for the merge mode, the boarding mode and the weapon.
    refreshHudButtons(entity);
    showUnitPanels(entity);
    // 5.
    ordersByHex_.clear();
    secondaryOrdersByHex_.clear();
    // The test for kNone comes first so that kNone is not looked up as an id.
    const bool hasPlan
        = entity != kNone && c_.entityManager.peek<components::PlanComponent>(static_cast<uint32_t>(entity));
    if (c_.planViewSystem)
        c_.planViewSystem->showPlan(hasPlan, static_cast<uint32_t>(entity));
    // 6, 7.
    if (weaponButtons_)
        chooseWeapon(*weaponButtons_, spaceStatViews_.get(), *viewingPlayer_, entity, hasPlan, keepWeapon,
            c_.mod, c_.positionInfo, c_.entityManager);
    const bool closeChosen = !weaponButtons_ || weaponButtons_->getSelectedCloseWeapon();
    // 8. File the possible orders under the hex a tap must hit.
    std::set<int32_t> extraAttackHexes;
    std::set<int32_t> rangedTargetHexes;
    std::set<int32_t> attackHexes;
    std::set<uint32_t> offMapTargets;
    // Counts every ranged attack on offer, filed or not. Together with the count of shots without
    // effect it decides below whether there is anything worth highlighting.
    int rangedCount = 0;
    int noEffectCount = 0;
    // True as well when there are no weapon buttons. When it is false, weaponButtons_ is therefore
    // known to exist, and the code below uses it without a test.
    const bool autoSelect = c_.mod.autoSelectRangedWeapon() || !weaponButtons_;
    // A unit with a plan gets no orders filed: both tables stay empty, and a tap on the map cannot
    // issue an order for it.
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
                if (!closeChosen)
                    break;
                const auto& charge = static_cast<const orders::ChargeOrder&>(order);
                const auto chargeHex = static_cast<int32_t>(charge.getChargeHex());
                const auto enemyHex = static_cast<int32_t>(charge.getEnemyHex());
                // A charge can be tapped at its end, at the enemy hex or where the target stands.
                // Each hex is entered once: with the end at 12, the enemy hex at 13 and the target
                // standing on 13, the charge is filed under 12 and 13. A negative standing hex is
                // left out.
                ordersByHex_.emplace(chargeHex, possible);
                if (enemyHex != chargeHex)
                    ordersByHex_.emplace(enemyHex, possible);
                const int32_t standing = c_.positionInfo.getHexIndex(charge.getTarget());
                if (standing >= 0 && standing != enemyHex && standing != chargeHex)
                    ordersByHex_.emplace(standing, possible);
                break;
            }
            case orders::OrderType::Melee: {
                if (!closeChosen)
                    break;
                const uint32_t target = static_cast<const orders::MeleeOrder&>(order).getTarget();
                const int32_t hex = c_.positionInfo.getHexIndex(target);
                if (hex >= 0)
                    ordersByHex_.emplace(hex, possible);
                // A target that covers neighbouring hexes is highlighted on those too. They go
                // into a set of their own and hold no order; handleTap leads a tap on them back to
                // the target's hex.
                if (tapHasCoveredEdges(c_.entityManager, target))
                    tapAddNeighbours(world_->getHex(hex), extraAttackHexes);
                break;
            }
            case orders::OrderType::RangedAttack: {
                ++rangedCount;
                const float effect = tapEffectivenessOf(*possible);
                // Counted for every weapon, before the weapon choice is looked at, so that it
                // matches rangedCount.
                if (effect <= kTapNoEffect)
                    ++noEffectCount;
                const uint32_t target = tapRangedTargetOf(*possible);
                const int32_t hex = c_.positionInfo.getHexIndex(target);
                // Off the map there is no hex to tap. The order is filed under the target's id,
                // and offMapTap later finds the target by its position. Such a shot does not enter
                // ordersByHex_ or rangedTargetHexes.
                if (hex < 0) {
                    // A target off the map is shot at with whatever weapon reaches it.
                    secondaryOrdersByHex_.emplace(static_cast<int32_t>(target), possible);
                    offMapTargets.insert(target);
                    break;
                }
                if (autoSelect) {
                    // At most one shot per hex is kept here, so the one already filed is searched
                    // for among all orders of the hex.
                    auto first = ordersByHex_.end();
                    for (auto [it, end] = ordersByHex_.equal_range(hex); it != end; ++it)
                        if (tapIsOfType(it->second, orders::OrderType::RangedAttack)) {
                            first = it;
                            break;
                        }
                    if (first != ordersByHex_.end()) {
                        // The shot filed earlier wins a tie. With 0.4 filed, a shot of 0.4 or 0.3
                        // is passed over and one of 0.6 replaces it. The break leaves the switch;
                        // the hex is already in rangedTargetHexes from the earlier shot.
                        if (tapEffectivenessOf(*first->second) >= effect)
                            break;
                        // Replaced in place, so the hex still holds a single ranged attack and the
                        // order of its other entries does not change.
                        first->second = possible;
                    } else {
                        ordersByHex_.emplace(hex, possible);
                    }
                } else if (chosenWeaponShot(*weaponButtons_, *possible)) {
                    ordersByHex_.emplace(hex, possible);
                } else {
                    // A shot of a weapon that was not chosen leaves the hex unmarked, so a move
                    // into that hex remains on offer.
                    break;
                }
                rangedTargetHexes.insert(hex);
                // A shot without effect does not spread the highlight to the other hexes its
                // target covers.
                if (effect > kTapNoEffect && tapHasCoveredEdges(c_.entityManager, target))
                    tapAddNeighbours(world_->getHex(hex), extraAttackHexes);
                break;
            }
            case orders::OrderType::AttackHex: {
                const auto& attack = static_cast<const orders::AttackHexOrder&>(order);
                // Smoke is left out of the ordinary table; its orders are filed only while
                // attackHexButton_ is active, in the branch further down.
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
            // With the button active only attacks on hexes count. All else filed so far is thrown
            // away and the list is read again, this time with smoke included.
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
                // A lone attack on a hex stays. Where it shares the hex with another order, one
                // such attack is taken out to leave the tap to the rest: a hex with a shot at a
                // unit and an attack on the hex keeps the shot.
                if (std::distance(it, end) < 2)
                    continue;
                for (; it != end; ++it)
                    if (tapIsOfType(it->second, orders::OrderType::AttackHex)) {
                        // Erasing makes the iterator invalid, so the loop has to end here.
                        ordersByHex_.erase(it);
                        break;
                    }
            }
        }
    }
    // 11.
    outlineHexes_.clear();
    // Highlights the orders only if something other than shots without effect is on offer. The
    // second test is needed because several shots can share one entry: with five shots at one hex,
    // four of them without effect, the table holds 1, which is not above 4, but 5 shots are. With
    // no orders at all it is 0 against 0, and the units that can still act are highlighted.
    if (static_cast<int>(ordersByHex_.size()) > noEffectCount || rangedCount > noEffectCount) {
        highlightLayer_->highlightPossibleOrders(ordersByHex_, extraAttackHexes);
        if (offMapTargets.empty())
            hexMarkers_->hideAll();
        else
            hexMarkers_->showEntities(offMapTargets, true);
    } else {
        highlightActiveUnits(kNone);
    }
    // 12. The reach of every weapon when the mod picks the weapon per target, else of the one chosen.
    if (entity != kNone) {
        const auto unit = static_cast<uint32_t>(entity);
        // The second branch may use weaponButtons_ freely, because autoSelect is true when there
        // are none.
        if (autoSelect)
            orders::collectRangeHexes(
                unit, c_.entityManager, *world_, c_.combatInfo, c_.positionInfo, outlineHexes_, c_.mod);
        else if (weaponButtons_->getSelectedWeaponComponent() && weaponButtons_->getSelectedRangedWeapon())
            orders::collectWeaponRangeHexes(unit, c_.entityManager, *world_,
                *weaponButtons_->getSelectedRangedWeapon(), c_.combatInfo, c_.positionInfo, outlineHexes_,
                c_.mod);
    }
    // Called for an empty set too, so the reach of the unit selected before does not stay on the
    // map.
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
    c_.deploymentView.entitySelected(entity);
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

// At most one of the two analyses exists. The result is null if there is none or if it shows no
// order.
std::shared_ptr<orders::PossibleOrder> InGameUI::shownOrder() const
{
    if (combatAnalysis_)
        return combatAnalysis_->getOrder();
    return textAnalysis_ ? textAnalysis_->getOrder() : nullptr;
}

// Trades an order from the tables for the one the player holds now, or null. Code that issues
// orders uses this result and not the filed one.
std::shared_ptr<orders::PossibleOrder> InGameUI::heldOrder(
    const std::shared_ptr<orders::PossibleOrder>& chosen) const
{
    // The possible orders may have been rebuilt since the tables were filed: only what they
    // hold now may be issued.
    if (!viewingPlayer_ || !chosen || !chosen->order)
        return nullptr;
    // The same object is looked for first, so an order still in the list is returned itself even
    // if an equal one stands before it.
    for (const auto& possible : viewingPlayer_->getList())
        if (possible == chosen)
            return possible;
    // After a rebuild the objects are new, so an order with the same content is accepted in place
    // of the old one.
    for (const auto& possible : viewingPlayer_->getList())
        if (possible && possible->order && orders::ordersEqual(possible->order, chosen->order))
            return possible;
    return nullptr;
}

// Goes through the possible receivers of a tap in order of precedence: a pending choice of facing,
// the plan view, the analysis panels, an order on the tapped hex and last the units standing
// there. The first that takes the tap ends it. A drag is no tap and is dropped at the start.
void InGameUI::handleTap(engine::Vec2 mapPoint, bool moved, bool rightButton, float secondsHeld)
{
    // 1.
    if (moved || !world_ || (!combatAnalysis_ && !textAnalysis_) || !ringsA_)
        return;
    // 2. The map's art is laid out at the hex spacing.
    const engine::Vec2 spacing = c_.mod.getHexSpacing();
    // Both are divisors in the next step.
    if (spacing.x == 0 || spacing.y == 0)
        return;
    // From here on the point is in hex units: with a spacing of 60 by 50, the map point (120, 50)
    // becomes (2, 1). The analysis panels below are still given the map point.
    const engine::Vec2 point(mapPoint.x / spacing.x, mapPoint.y / spacing.y);
    if (c_.facingView.handleTap(point) || (c_.planViewSystem && c_.planViewSystem->handleTap(point)))
        return;
    // 3., 4.
    const staticmodel::Hex* hex = world_->getHexAt(point);
    // Holds what the viewing side can see. It is null without a viewing player, and the visibility
    // test further down then ends the tap before the player is used.
    const components::SideComponent* side = viewingPlayer_
        ? c_.entityManager.peek<components::SideComponent>(viewingPlayer_->getPlayer())
        : nullptr;
    // 5. A tap on a shown analysis panel switches its text.
    if (combatAnalysis_ && combatAnalysis_->handleTap(mapPoint)) {
        // The panels may have changed size with their text, so the camera is told the new extents.
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
        return;
    }
    // 6.
    const OrderTable hexOrders = alternateOrdersByHex_.empty() ? ordersByHex_ : alternateOrdersByHex_;
    // 7.
    if (!hex) {
        // A point outside all hexes can still hit a target or a unit that stands off the map.
        offMapTap(point);
        return;
    }
    // 8. A tap on any hex of a unit that covers several goes to its own hex, unless the
    // tapped hex holds an order of its own.
    if (alternateOrdersByHex_.empty()) {
        // While a choice of charges is on offer the tapped hex is taken literally, as the offer is
        // keyed by the hexes of its targets.
        const int32_t owner = c_.positionInfo.findObstructionOwnerHex(hex);
        if (owner >= 0 && owner != hex->getIndex()) {
            bool keep = false;
            const auto first = hexOrders.find(hex->getIndex());
            if (first != hexOrders.end() && first->second && first->second->order) {
                const orders::OrderType type = first->second->order->type();
                // Moves and charges ending on the tapped hex keep it. A shot keeps it only if its
                // target covers no further hexes; otherwise the tap goes to the hex of the unit
                // lying over it.
                keep = type == orders::OrderType::Move || type == orders::OrderType::Charge
                    || (type == orders::OrderType::RangedAttack
                        && !tapHasCoveredEdges(c_.entityManager, tapRangedTargetOf(*first->second)));
            }
            if (!keep) {
                // From here on the tap counts as one on the owner's own hex, for the order look-up
                // as well as for the selection.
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
        // Forgotten at once, so only this one tap is swallowed and the next on the same hex is
        // handled as usual.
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
    // Works on a copy of the table, since chooseAmongCandidates clears alternateOrdersByHex_ while
    // the tap is still being handled.
    for (auto [it, end] = hexOrders.equal_range(index); it != end; ++it) {
        const auto& possible = it->second;
        // An order can stand in the table more than once, but counts as one candidate; otherwise a
        // single order would look like a choice.
        if (!possible || !possible->order
            || std::find(candidates.begin(), candidates.end(), possible) != candidates.end())
            continue;
        // A shot without effect stays a candidate only while the combat analysis is switched on
        // and shows nothing yet, so that its poor odds can be looked at. Once an order is shown,
        // such a shot is dropped.
        if (possible->order->type() == orders::OrderType::RangedAttack
            && tapEffectivenessOf(*possible) <= kTapNoEffect && !(analysisOn && !shown))
            continue;
        candidates.push_back(possible);
    }
    // 12.
    std::shared_ptr<orders::PossibleOrder> chosen;
    // Set when several charges have been put up for choice. The steps below must then not call
    // resetAfterTap, which would wipe the offer just drawn.
    bool offered = false;
    // Also true for an empty list, which is why the next test asks for the number of candidates as
    // well.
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
        // The shown order is among those on this hex, so the tap confirms it and no new choice is
        // made.
        chosen = shown;
    } else {
        offered = chooseAmongCandidates(candidates, *hex, chosen);
    }
    // 13.
    if (chosen) {
        // If show takes the order, the tap ends with the analysis on screen and nothing issued. If
        // it declines, the order goes on to be issued below.
        if (combatAnalysis_ && combatAnalysis_->show(chosen)) {
            showAnalysedOrder();
            return;
        }
        if (!combatAnalysis_ && textAnalysis_ && textAnalysis_->show(chosen)) {
            showAnalysedOrder();
            return;
        }
        // Another order was on show and this one was not taken up by the analysis. The tap then
        // only cancels; it does not issue an order the player has not seen.
        if (shown && shown != chosen) {
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
            return;
        }
        const std::shared_ptr<orders::PossibleOrder> held = heldOrder(chosen);
        // The order is no longer among the possible ones. Past this point the player is known to
        // exist, because heldOrder returns null without one.
        if (!held) {
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
            return;
        }
        const orders::Order& order = *held->order;
        // Asked before the order is issued, since the answer depends on the state that issuing it
        // may change.
        const bool finishes = order.finishesEntity(
            c_.entityManager, c_.combatInfo, *world_, c_.entityInfo, c_.moveInfo, c_.mod);
        const int32_t finished = finishes ? static_cast<int32_t>(order.entity()) : kNone;
        if (order.type() == orders::OrderType::Move) {
            // Remembered for the test near the top that swallows a second tap on the destination
            // while the unit is still walking. Any other order clears the pair.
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
        // If charges are on offer the tables and highlights stay, ready for the tap that picks
        // one.
        if (!offered)
            resetAfterTap(hex, false, kNone, rightButton, secondsHeld);
        return;
    }
    int32_t top = c_.stackManager.getTopEntity(hex);
    // Tapping the selected unit brings the next one of its stack to the top, so repeated taps go
    // through the stack. In a stack of one the same unit is found again.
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
        // canFace answers for the selected unit, so the tapped one is selected for the question
        // alone. If it cannot turn, the earlier selection is put back and the tables and panels
        // have not been touched.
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
    // The stage of the game decides who may be selected. Without a turn counter nobody is.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    if (!counter)
        return;
    if (counter->stage == components::TurnCounterStage::Playing
        || counter->stage == components::TurnCounterStage::Over) {
        // During play and after the end a visible unit of either side can be selected, which shows
        // its data.
        selectEntity(top, false, false);
    } else if (counter->stage == components::TurnCounterStage::Pregame && counter->deploymentStep == 1) {
        const auto* allegiance
            = c_.entityManager.peek<components::AllegianceComponent>(static_cast<uint32_t>(top));
        // In this step of the deployment only units of the side whose phase it is can be selected;
        // a unit without an allegiance cannot.
        if (allegiance && allegiance->side == counter->phasingSide)
            selectEntity(top, false, false);
    }
}

// Settles a tap on a hex with several kinds of order. It either sets chosen, which may stay null,
// or returns true after putting targets up for choice. The candidates must be non-null and hold an
// order, which handleTap sees to when it collects them.
bool InGameUI::chooseAmongCandidates(const std::vector<std::shared_ptr<orders::PossibleOrder>>& candidates,
    const staticmodel::Hex& hex, std::shared_ptr<orders::PossibleOrder>& chosen)
{
    const int32_t index = hex.getIndex();
    const orders::CloseAttackContext context { c_.entityManager, c_.mod, *world_, c_.combatInfo,
        c_.entityInfo, c_.positionInfo, c_.moveInfo };
    // An earlier offer is spent by this tap and must not mix with the one collected below.
    alternateOrdersByHex_.clear();
    chosen = nullptr;
    std::set<int32_t> offeredHexes;
    std::vector<const staticmodel::Hex*> path;
    // Larger than any real path, so the first charge at the tapped target is taken as the best so
    // far.
    size_t best = std::numeric_limits<int32_t>::max();
    size_t attackHexCount = 0;
    std::shared_ptr<orders::PossibleOrder> directAttackHex;
    for (const auto& possible : candidates) {
        const orders::Order& order = *possible->order;
        switch (order.type()) {
        case orders::OrderType::Charge: {
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            // The tapped hex is the end of this charge, so the question is whom to attack from
            // there. If two charges end here, with targets on 21 and 22, both hexes are collected
            // and the player is asked to tap one.
            if (static_cast<int32_t>(charge.getChargeHex()) == index) {
                orders::computeChargePath(path, charge.entity(), index, context);
                const int32_t targetHex = c_.positionInfo.getHexIndex(charge.getTarget());
                offeredHexes.insert(targetHex);
                alternateOrdersByHex_.emplace(targetHex, possible);
            } else if (c_.positionInfo.hexContainsEntity(index, charge.getTarget())) {
                // Here the target itself was tapped, and the charges differ in where they end. One
                // with a path of 3 hexes beats one of 4.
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
            // The id 0xFFFFFFFF in the link stands for no parent. A melee against a target that
            // has a parent is passed over.
            if (!parent || parent->parent == 0xFFFFFFFFu) {
                offeredHexes.insert(index);
                chosen = possible;
            }
            break;
        }
        case orders::OrderType::AttackHex: {
            ++attackHexCount;
            const auto* weapon = static_cast<const orders::AttackHexOrder&>(order).getWeapon();
            // Remembers the first weapon without indirect fire; later ones do not replace it.
            if (!directAttackHex && weapon
                && weapon->getIndirectFire() == staticmodel::IndirectFireType::None)
                directAttackHex = possible;
            break;
        }
        default:
            break;
        }
    }
    // Applies only if all candidates are attacks on the hex. With no direct weapon among them
    // chosen becomes null, and the tap goes on to the selection of units.
    if (attackHexCount == candidates.size())
        chosen = directAttackHex;
    // Counts hexes and not orders, so two targets on the same hex are no choice. With more than
    // one hex the arrows and highlights show where the next tap can go, and alternateOrdersByHex_
    // is left filled for it.
    if (offeredHexes.size() > 1) {
        pathArrows_->showPath(path, offeredHexes);
        chosen = nullptr;
        highlightLayer_->highlightPossibleOrders(alternateOrdersByHex_, {});
        return true;
    }
    // Nothing was offered, so the table is emptied; a filled one would replace ordersByHex_ at the
    // next tap.
    alternateOrdersByHex_.clear();
    return false;
}

// Clears the map after a tap that issued an order or led to nothing. finished is the unit that has
// nothing left to do after the order, or kNone. After a tap without an order the units that can
// still act are highlighted again.
void InGameUI::resetAfterTap(
    const staticmodel::Hex* hex, bool issued, int32_t finished, bool rightButton, float secondsHeld)
{
    // a.
    ordersByHex_.clear();
    alternateOrdersByHex_.clear();
    secondaryOrdersByHex_.clear();
    // The table is empty at this point, so this call removes the highlights.
    highlightLayer_->highlightPossibleOrders(ordersByHex_, {});
    outlineHexes_.clear();
    probabilityOverlay_->hideAll();
    // b.
    const components::TurnCounterComponent* counter = findHubTurnCounter(c_.entityManager);
    const bool started = counter && counter->stage != components::TurnCounterStage::Pregame;
    // After an order the panels are refreshed only if the unit is finished and the game is past
    // its opening stage. A tap without an order refreshes them in any case, with kNone as the
    // unit.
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
                // Leaves before the last step, which would replace the sight outline with the
                // emptied set.
                return;
            }
        }
    }
    // d.
    hexOutline_->showOutline(outlineHexes_);
}

// Handles a tap outside the map: first as a shot at a target standing there, then as a selection.
// The keys of secondaryOrdersByHex_ are entity ids and not hexes.
void InGameUI::offMapTap(engine::Vec2 point)
{
    for (const auto& [target, possible] : secondaryOrdersByHex_) {
        if (!tapIsOfType(possible, orders::OrderType::RangedAttack))
            continue;
        const auto* position
            = c_.entityManager.peek<components::PositionComponent>(static_cast<uint32_t>(target));
        // Compares squares and so needs no root: the reach squared is about 0.333. A tap that is
        // off by 0.5 and 0.2 gives 0.25 + 0.04 = 0.29 and hits; one off by 0.5 and 0.3 gives 0.34
        // and misses.
        if (!position
            || tapSquaredDistance({ position->x, position->y }, point) >= kTapOffMapReach * kTapOffMapReach)
            continue;
        const std::shared_ptr<orders::PossibleOrder> held = heldOrder(possible);
        // An order that is no longer held ends the search, and the tap is then tried as a
        // selection.
        if (!held)
            break;
        const bool finishes = held->order->finishesEntity(
            c_.entityManager, c_.combatInfo, *world_, c_.entityInfo, c_.moveInfo, c_.mod);
        const int32_t entity = static_cast<int32_t>(held->order->entity());
        // A shot is no move, so the memory of the last destination is cleared.
        lastMoveEntity_ = kNone;
        lastMoveHex_ = kNone;
        viewingPlayer_->issueOrder(held->order, nullptr);
        if (combatAnalysis_)
            combatAnalysis_->hide();
        if (textAnalysis_)
            textAnalysis_->hide();
        // The tables belong to the state before the shot, so they are emptied to keep a further
        // tap from finding outdated orders.
        ordersByHex_.clear();
        alternateOrdersByHex_.clear();
        secondaryOrdersByHex_.clear();
        if (finishes)
            refreshPanels(entity);
        return;
    }
    selectOffMapEntityAt(point);
}

// Selects the first unit in the order of the component table that lies within reach, so of two
// close together the one listed earlier wins. With none in reach the selection stays as it is.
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

// Draws the map for the order the analysis has just taken up. ordersByHex_ is left alone, so the
// tap that confirms the order can still find it.
void InGameUI::showAnalysedOrder()
{
    pendingCombatByHex_.clear();
    const std::shared_ptr<orders::PossibleOrder> possible = shownOrder();
    if (!possible || !possible->order)
        return;
    const orders::Order& order = *possible->order;
    // Stands for no target. Orders other than shots, charges and melees keep this value.
    uint32_t target = 0xFFFFFFFFu;
    if (order.type() == orders::OrderType::RangedAttack) {
        target = tapRangedTargetOf(*possible);
        pathArrows_->clear();
    } else if (order.type() == orders::OrderType::Charge || order.type() == orders::OrderType::Melee) {
        // A melee is fought from where the unit stands, so its own hex is the end of the path; a
        // charge replaces it with the hex it ends on.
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
    // Only the target's hex stays highlighted. A target off the map has no hex, and the highlights
    // are then left as they were.
    if (targetHex >= 0) {
        pendingCombatByHex_.emplace(targetHex, possible);
        highlightLayer_->highlightPossibleOrders(pendingCombatByHex_, {});
    }
    // The empty set takes the weapon's reach off the map while the analysis is up.
    hexOutline_->showOutline({});
    if (combatAnalysis_)
        c_.cameraHandler.setPanelExtents(combatAnalysis_->getLeftExtent(), combatAnalysis_->getRightExtent());
}

bool InGameUI::waitsForArrival(uint32_t entity) const
{
    // The deployment system brings it in at its named point; until then no tap can give it an
    // order, so a marker beside the map would only promise one.
    const auto* deployment = c_.entityManager.peek<components::DeploymentComponent>(entity);
    // True only for a unit whose deployment names a point. Both a missing name and an empty one
    // mean that it does not wait.
    return deployment && deployment->deploymentPointName
        && *t2d::utils::internedCString(deployment->deploymentPointName) != '\0';
}

// Shows which units of the viewing player can still act: hexes for those on the map, markers for
// those beside it. Without a viewing player both sets are empty, which clears the earlier display.
void InGameUI::highlightActiveUnits(int32_t exceptEntity)
{
    if (!highlightLayer_ || !hexMarkers_)
        return;
    std::set<uint32_t> active;
    if (viewingPlayer_)
        viewingPlayer_->collectActiveEntities(active, false, false);
    // Leaves out a unit the caller knows to be done, even if the player's list still names it.
    if (exceptEntity != kNone)
        active.erase(static_cast<uint32_t>(exceptEntity));
    std::set<int32_t> hexes;
    std::set<uint32_t> withoutHex;
    for (uint32_t entity : active) {
        const auto* parent = c_.entityManager.peek<components::ParentLinkComponent>(entity);
        // A unit with a parent gets no highlight of its own; 0xFFFFFFFF in the link means that it
        // has none.
        if (parent && parent->parent != 0xFFFFFFFFu)
            continue;
        // A unit on the map adds each hex it occupies, which can be several. One without a hex
        // gets a marker unless it can make bombing runs or is still waiting for its arrival.
        if (c_.positionInfo.getHexIndex(entity) >= 0)
            c_.positionInfo.collectOccupiedHexes(entity, hexes);
        else if (!c_.entityInfo.canMakeBombingRuns(entity) && !waitsForArrival(entity))
            withoutHex.insert(entity);
    }
    highlightLayer_->highlightHexes(hexes);
    hexMarkers_->showEntities(withoutHex, false);
}

} // namespace gameui
