/*
 * Works out which orders one side may give at this moment and passes the chosen one on to the
 * dispatcher. A change of selection rebuilds the list: the turn counter's stage, phasing side and
 * active entities decide which branch runs, and that branch calls the plugged-in generators, which
 * append to the same list. Issuing repeats the turn checks instead of looking the order up in the
 * list, since the list may be stale by then. The queries about units still able to act go through
 * collectors or checkers and leave the list untouched.
 */
#include "orders/PossibleOrders.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "logic/TreeQueries.h"
#include "orders/EndPhaseOrder.h"
#include "orders/EndTurnOrder.h"
#include "orders/ResignOrder.h"
#include "state/EntityManager.h"
#include "state/ReplayRecords.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace orders
{

namespace
{

using components::componentMask;
using components::ComponentType;
using components::TurnCounterStage;

// The turn counter and the entity that holds it; null when the state has none.
struct Turn {
    // Borrowed from the entity manager, so each method looks the turn up afresh and none keeps it
    // between calls.
    const components::TurnCounterComponent* counter = nullptr;
    uint32_t holder = 0;

    // Also false when there is no counter, so a negated test proves nothing by itself; callers
    // pair it with a stage test or check the counter first.
    bool active() const { return counter && !counter->activeEntities.empty(); }
    bool stageIs(TurnCounterStage stage) const { return counter && counter->stage == stage; }
    bool phasing(uint32_t side) const { return counter && counter->phasingSide == side; }
};

Turn findTurn(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return {};
    // Takes the first counter the container yields; the cast holds because the container was asked
    // for by that same component type.
    return { static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get()),
        counters.begin()->first };
}

bool acceptsOrder(const components::BehaviourTreeComponent& tree, OrderType type)
{
    return logic::acceptsOrderType(tree.tree, static_cast<int32_t>(type));
}

// The orders a side may give before the start: placing and readying its units
// and handing the deployment on.
bool allowedBeforeStart(OrderType type)
{
    // A type missing from this list is refused before the start, so a new order type meant for
    // deployment needs a case here as well as a generator.
    switch (type) {
    case OrderType::Deployment:
    case OrderType::EndPhase:
    case OrderType::Morph:
    case OrderType::Face:
    case OrderType::EndTurn:
        return true;
    default:
        return false;
    }
}

} // namespace

void PossibleOrders::Hooks::setGenerator(GeneratorSlot slot, Generator generator)
{
    // An out-of-range slot, COUNT included, is ignored without a message; the test keeps the index
    // inside the array.
    if (slot < GeneratorSlot::COUNT)
        generators_[static_cast<size_t>(slot)] = std::move(generator);
}

void PossibleOrders::Hooks::setCollector(CollectorSlot slot, Collector collector)
{
    if (slot >= CollectorSlot::COUNT)
        return;
    collectors_[static_cast<size_t>(slot)] = std::move(collector);
    // The checker answered for the collector it came with: a new collector is
    // asked itself until a checker of its own is set.
    checkers_[static_cast<size_t>(slot)] = nullptr;
}

void PossibleOrders::Hooks::setChecker(CollectorSlot slot, Checker checker)
{
    // Setting an empty checker puts the slot back to asking its collector.
    if (slot < CollectorSlot::COUNT)
        checkers_[static_cast<size_t>(slot)] = std::move(checker);
}

bool PossibleOrders::Hooks::hasGenerator(GeneratorSlot slot) const
{
    // An empty function counts as unset. Generate relies on this test, because calling an empty
    // std::function would throw.
    return slot < GeneratorSlot::COUNT && generators_[static_cast<size_t>(slot)] != nullptr;
}

bool PossibleOrders::Hooks::hasCollector(CollectorSlot slot) const
{
    return slot < CollectorSlot::COUNT && collectors_[static_cast<size_t>(slot)] != nullptr;
}

void PossibleOrders::Hooks::generate(
    GeneratorSlot slot, uint32_t entity, const PossibleOrders& player, PossibleOrderList& out) const
{
    if (hasGenerator(slot))
        generators_[static_cast<size_t>(slot)](entity, player, out);
}

void PossibleOrders::Hooks::collect(
    CollectorSlot slot, std::set<uint32_t>& out, const PossibleOrders& player, bool relaxed) const
{
    if (hasCollector(slot))
        collectors_[static_cast<size_t>(slot)](out, player, relaxed);
}

bool PossibleOrders::Hooks::check(
    CollectorSlot slot, uint32_t entity, const PossibleOrders& player, bool relaxed) const
{
    if (slot >= CollectorSlot::COUNT)
        return false;
    if (const Checker& checker = checkers_[static_cast<size_t>(slot)])
        return checker(entity, player, relaxed);
    // Without a checker the whole side is gathered to answer for one unit, so a walk over n units
    // runs the collector n times. A slot with no collector leaves the set empty and the answer is
    // no.
    std::set<uint32_t> found;
    collect(slot, found, player, relaxed);
    return found.count(entity) != 0;
}

// The collaborators are copied, but the copy holds references, so everything they name must
// outlive this object. A null world is accepted; update then leaves the list empty. Nothing is
// offered until the first update.
PossibleOrders::PossibleOrders(
    uint32_t player, const Collaborators& collaborators, const staticmodel::World* world)
    : player_(player)
    , collaborators_(collaborators)
    , world_(world)
{
}

void PossibleOrders::selectEntity(int32_t entity)
{
    selected_ = entity;
    update();
}

void PossibleOrders::clearSelection()
{
    selected_ = kNoSelection;
    update();
}

void PossibleOrders::setEndTurnRequested(bool requested)
{
    // Withdrawing the request does not rebuild, so the list keeps its shortened form until the
    // next update or selection.
    endTurnRequested_ = requested;
    if (requested)
        update();
}

void PossibleOrders::addTurnOrder(std::shared_ptr<Order> order)
{
    list_.push_back(std::make_shared<PossibleOrder>(std::move(order)));
}

void PossibleOrders::update()
{
    // Records that a caller copied out as shared pointers survive this, but references and
    // iterators into the list do not.
    list_.clear();
    // Cleared first, so that a list emptied for want of sides offers no facing either.
    canFace_ = false;
    canPlan_ = false;
    std::vector<uint32_t> sides;
    collaborators_.entityInfo.getSidesInTurnOrder(sides);
    if (sides.empty()) {
        logger_log(3, "Tried to update possible orders, but no sides exist.");
        return;
    }
    const Turn turn = findTurn(collaborators_.entities);
    if (!turn.counter || !world_)
        return;
    const bool ours = turn.phasing(player_);
    // This relies on the sides arriving in turn order. With sides 0 and 1 in the deployment step,
    // side 0 is not last and gets an end-turn order, while side 1 gets the end-phase order,
    // provided the counter is also marked as deploying.
    const bool lastSide = sides.back() == player_;
    const bool playing = turn.stageIs(TurnCounterStage::Playing);
    const bool beforeStart = turn.stageIs(TurnCounterStage::Pregame);
    const bool deploymentStage = turn.counter->deploymentStep == 1;

    if (playing && ours && !turn.active()) {
        addTurnOrder(std::make_shared<EndTurnOrder>(turn.holder));
        addTurnOrder(std::make_shared<ResignOrder>(turn.holder));
    }
    // Stands after the turn orders and before everything else, so a pending request still leaves
    // ending the turn and resigning on offer during play. Before the start it leaves the list
    // empty.
    if (endTurnRequested_)
        return;
    if (turn.counter->deploying && deploymentStage && ours && beforeStart && lastSide)
        addTurnOrder(std::make_shared<EndPhaseOrder>(turn.holder));

    // Ids given out during a game (0x80000000 on) are negative as a selection: only -1 means none.
    if (selected_ != kNoSelection && playing && ours && !turn.active()) {
        const auto entity = static_cast<uint32_t>(selected_);
        const auto* allegiance = collaborators_.entities.peek<components::AllegianceComponent>(entity);
        // An entity without an allegiance passes; only one known to belong to another side is
        // turned away.
        if (!allegiance || allegiance->side == player_)
            addPlayingOrders(entity);
    }

    if (beforeStart && ours && deploymentStage) {
        // Every side but the last hands the deployment on; the last ends the phase (above).
        if (!lastSide)
            addTurnOrder(std::make_shared<EndTurnOrder>(turn.holder));
        if (selected_ != kNoSelection) {
            const auto entity = static_cast<uint32_t>(selected_);
            const Hooks& hooks = collaborators_.hooks;
            hooks.generate(GeneratorSlot::Deployments, entity, *this, list_);
            hooks.generate(GeneratorSlot::Morphs, entity, *this, list_);
            // No combat checks before the start: having the facing component and a tree that
            // accepts the order is enough.
            canFace_ = selectedMayFace(entity, false);
        }
    }
}

void PossibleOrders::addPlayingOrders(uint32_t entity)
{
    const state::EntityManager& entities = collaborators_.entities;
    bool all = true;
    if (collaborators_.mod.usesActionPoints()) {
        // A side with no action-point record is treated like one with 0 points.
        const components::ActionPointsComponent* points = entities.getSideActionPoints(player_);
        if (!points || points->points == 0) {
            // Out of points only the unit that follows up the last attack may go on, and only by moving.
            if (collaborators_.replay.getLoaEntity() != entity)
                return;
            all = false;
        }
    }
    const Hooks& hooks = collaborators_.hooks;
    hooks.generate(GeneratorSlot::Moves, entity, *this, list_);
    // Returning here leaves facing and planning at the false that update set, so the follow-up
    // unit is offered neither.
    if (!all)
        return;
    // Walks the enum from Charges up to COUNT, so the enum's order is the order of the list, and a
    // slot added between them is called here without further change. Deployments lies in this
    // range too, so its generator is also asked during play.
    for (auto slot = static_cast<size_t>(GeneratorSlot::Charges);
         slot < static_cast<size_t>(GeneratorSlot::COUNT); ++slot)
        hooks.generate(static_cast<GeneratorSlot>(slot), entity, *this, list_);

    canFace_ = selectedMayFace(entity, true);
    const auto* tree = entities.peek<components::BehaviourTreeComponent>(entity);
    canPlan_ = tree && entities.hasComponents(entity, componentMask(ComponentType::Plan))
        && acceptsOrder(*tree, OrderType::Plan);
}

bool PossibleOrders::selectedMayFace(uint32_t entity, bool checkCombat) const
{
    const state::EntityManager& entities = collaborators_.entities;
    const auto* tree = entities.peek<components::BehaviourTreeComponent>(entity);
    if (!tree || !entities.hasComponents(entity, componentMask(ComponentType::Facing))
        || !acceptsOrder(*tree, OrderType::Face))
        return false;
    if (!checkCombat)
        return true;
    // One shot or one close attack by the unit is enough to rule out facing, as is a tree with its
    // orders disabled.
    if (tree->ordersDisabled || collaborators_.combatInfo.hasAnyWeaponFired(entity)
        || collaborators_.combatInfo.hasCloseWeaponAttacked(entity))
        return false;
    const auto* buffs = entities.peek<components::BuffComponent>(entity);
    if (!buffs)
        return true;
    using components::BuffType;
    for (BuffType held : { BuffType::Immobilised, BuffType::CrewStunned, BuffType::Suppressed })
        if (buffs->hasBuff(static_cast<int32_t>(held)))
            return false;
    return true;
}

bool PossibleOrders::issueOrder(std::shared_ptr<Order> order, OrderDispatcher::Callback completion)
{
    if (!order)
        return false;
    const Turn turn = findTurn(collaborators_.entities);
    if (!turn.counter)
        return false;
    // Only the side whose turn it is gives orders, before the start as after.
    if (!turn.phasing(player_))
        return false;
    // Before the start only the order's type is tested; active entities block orders only in the
    // playing stage. Any stage other than these two refuses everything.
    if (turn.stageIs(TurnCounterStage::Pregame)) {
        if (!allowedBeforeStart(order->type()))
            return false;
    } else if (!turn.stageIs(TurnCounterStage::Playing) || turn.active()) {
        return false;
    }
    if (collaborators_.replay.getReplayMode() != 0)
        return false;
    // Read before the order is moved away below, and reached only once every refusal is past, so a
    // refused end-turn order leaves the request standing.
    if (order->type() == OrderType::EndTurn)
        endTurnRequested_ = false;
    collaborators_.dispatcher.dispatch(std::move(order), player_, 0, std::move(completion));
    return true;
}

void PossibleOrders::collectActiveEntities(
    std::set<uint32_t>& out, bool includeTransportOrders, bool includePlanned) const
{
    const Turn turn = findTurn(collaborators_.entities);
    if (!turn.stageIs(TurnCounterStage::Playing) || !turn.phasing(player_) || turn.active()
        || endTurnRequested_)
        return;
    const Hooks& hooks = collaborators_.hooks;
    // The collectors share one set, so a unit that can both move and fire appears once. Only the
    // last two receive the wider request; isActiveEntity must pass the same flags to agree with
    // this.
    hooks.collect(CollectorSlot::Movable, out, *this, false);
    hooks.collect(CollectorSlot::RangedAttackers, out, *this, false);
    hooks.collect(CollectorSlot::Morphable, out, *this, includeTransportOrders);
    hooks.collect(CollectorSlot::Unloadable, out, *this, includeTransportOrders);
    if (!includePlanned)
        return;
    const state::EntityManager& entities = collaborators_.entities;
    const uint64_t planned
        = componentMask(ComponentType::Plan, ComponentType::Allegiance, ComponentType::BehaviourTree);
    for (const auto& [id, component] : entities.getComponents(ComponentType::Plan)) {
        // Guarantees the allegiance that is dereferenced below; a planned entity lacking it or a
        // behaviour tree is skipped.
        if (!entities.hasComponents(id, planned))
            continue;
        if (entities.peek<components::AllegianceComponent>(id)->side == player_)
            out.insert(id);
    }
}

bool PossibleOrders::isActiveEntity(uint32_t entity, bool includeTransportOrders) const
{
    const Turn turn = findTurn(collaborators_.entities);
    if (!turn.stageIs(TurnCounterStage::Playing) || !turn.phasing(player_) || turn.active()
        || endTurnRequested_)
        return false;
    const Hooks& hooks = collaborators_.hooks;
    // Stops at the first yes, so the later slots are asked only about a unit the earlier ones did
    // not claim.
    return hooks.check(CollectorSlot::Movable, entity, *this, false)
        || hooks.check(CollectorSlot::RangedAttackers, entity, *this, false)
        || hooks.check(CollectorSlot::Morphable, entity, *this, includeTransportOrders)
        || hooks.check(CollectorSlot::Unloadable, entity, *this, includeTransportOrders);
}

bool PossibleOrders::allUnitsHaveActed(bool& onlyOffMapLeft) const
{
    onlyOffMapLeft = false;
    const Hooks& hooks = collaborators_.hooks;
    std::set<uint32_t> left;
    hooks.collect(CollectorSlot::Movable, left, *this, false);
    // Ranged attackers are gathered only when no unit can move.
    if (left.empty())
        hooks.collect(CollectorSlot::RangedAttackers, left, *this, false);
    if (left.empty())
        return true;
    const Turn turn = findTurn(collaborators_.entities);
    if (turn.counter) {
        const auto* points = collaborators_.entities.getSideActionPoints(turn.counter->phasingSide);
        // Units may be left here, but a side at 0 points counts as finished, and onlyOffMapLeft
        // stays false. A side without a point record goes on to the map test.
        if (points && points->points == 0)
            return true;
    }
    // A single remaining unit with a hex makes this false. The set cannot be empty here, so
    // none_of is not true merely for want of units.
    onlyOffMapLeft = std::none_of(left.begin(), left.end(),
        [this](uint32_t id) { return collaborators_.positionInfo.getHex(id) != nullptr; });
    return false;
}

} // namespace orders
