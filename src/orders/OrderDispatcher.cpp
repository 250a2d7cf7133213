/*
 * Takes an order from its giver to the unit's behaviour-tree component. An order with a callback
 * may have to wait in pending_ while the camera moves to hexes that lie off screen and that
 * another side can see; update sends it on when the camera has no target left. Other orders go
 * straight to dispatchNow, which checks them, closes the side's other units that have acted,
 * charges the cost, records the order and tells the listeners. A world must be set by
 * scenarioLoaded first, and update must keep being called while orders wait.
 */
#include "orders/OrderDispatcher.h"

#include "orders/EventLogSink.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AIAccelerator.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/CameraControl.h"
#include "orders/EventLogSink.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderHexes.h"
#include "orders/OrderRecorder.h"
#include "scripting/ScriptState.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace orders
{

namespace
{

using scripting::findTurnCounter;

using components::BehaviourTreeComponent;

constexpr float kCameraMargin = 0.5f;

// Reports the outcome to the giver; an empty std::function would throw if called, so it is tested
// first.
void tell(const OrderDispatcher::Callback& callback, bool dispatched)
{
    if (callback)
        callback(dispatched);
}

} // namespace

// Keeps references to all of these, so they must outlive the dispatcher.
OrderDispatcher::OrderDispatcher(state::EntityManager& entities, OrderRecorder& replay,
    logic::EntityInfo& entityInfo, AIAccelerator& accelerator, OrderLog& gameLog,
    logic::PositionInfo& positionInfo)
    : entities_(entities)
    , replay_(replay)
    , entityInfo_(entityInfo)
    , accelerator_(accelerator)
    , gameLog_(gameLog)
    , positionInfo_(positionInfo)
{
}

OrderDispatcher::~OrderDispatcher() = default;

// Both pointers are kept, not owned, and either may be null: without them no order waits for the
// camera, and without players update does nothing.
void OrderDispatcher::setPlayerManager(CameraControl* camera, const core::PlayerManager* players)
{
    camera_ = camera;
    players_ = players;
}

void OrderDispatcher::setTurnSentQuery(std::function<bool()> isTurnSent)
{
    isTurnSent_ = std::move(isTurnSent);
}

// True once the game log is finished or the turn has been sent. Asked on dispatch and again in
// dispatchNow, because this can change while an order waits.
bool OrderDispatcher::shuttingDown() const
{
    return gameLog_.isFinished() || (isTurnSent_ && isTurnSent_());
}

void OrderDispatcher::setOrderCheck(OrderType type, OrderCheck check)
{
    const auto index = static_cast<size_t>(type);
    // A type outside the table is ignored; setting an empty check removes the one held before.
    if (index < checks_.size())
        checks_[index] = std::move(check);
}

void OrderDispatcher::scenarioLoaded(const staticmodel::World& world)
{
    // The new world is in place before the old orders are dropped, so a callback that dispatches
    // again is served by the new world.
    world_ = &world;
    dropPending();
    accelerator_.setWorld(&world);
}

void OrderDispatcher::unloaded()
{
    // Cleared before the callbacks run, so one that dispatches again is refused instead of
    // queueing an order for a world that is going away.
    world_ = nullptr;
    dropPending();
    accelerator_.setWorld(nullptr);
}

void OrderDispatcher::dropPending()
{
    // Taken out first: a callback may dispatch again.
    std::deque<Pending> dropped;
    dropped.swap(pending_);
    for (const Pending& order : dropped)
        tell(order.onDispatched, false);
}

// The hexes worth showing for an order: where the unit stands and where it goes or shoots. Other
// kinds give an empty list and so never wait for the camera.
std::vector<int32_t> OrderDispatcher::watchedHexes(const Order& order) const
{
    const uint32_t entity = order.entity();
    switch (order.type()) {
    case OrderType::Move:
        return { positionInfo_.getHexIndex(entity), destinationHex(order) };
    case OrderType::RangedAttack:
        return { positionInfo_.getHexIndex(entity), positionInfo_.getHexIndex(targetEntity(order)) };
    default:
        return {};
    }
}

// Returns true only if a camera move was begun, which tells the caller to hold the order back. It
// takes a hex off screen and some hex of the order visible to another side.
bool OrderDispatcher::startCamera(const std::vector<int32_t>& hexes, uint32_t side)
{
    if (!camera_ || !players_ || !world_ || hexes.empty())
        return false;
    std::vector<t2d::utils::Vec2> centres;
    bool offScreen = false;
    // One hex off screen is enough, but the centres of all are collected so that the camera can
    // take in both ends of the move.
    for (int32_t index : hexes)
        if (const staticmodel::Hex* hex = world_->getHex(index)) {
            centres.push_back(hex->getPosition());
            offScreen = offScreen || !camera_->isOnScreen(centres.back());
        }
    if (centres.empty() || !offScreen)
        return false;
    // Only a move that another side can watch is worth the wait.
    bool watched = false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Side)) {
        // The component's entity id is the side's id, so this leaves out the side that gives the
        // order: its own view doesn't count.
        if (id == side)
            continue;
        const auto& visibility = static_cast<const components::SideComponent&>(*component).visibility;
        // The index is checked against both ends, since a hex index may be negative and the
        // visibility list may be shorter than the map.
        for (int32_t index : hexes)
            watched = watched
                || (index >= 0 && static_cast<size_t>(index) < visibility.size()
                    && visibility[static_cast<size_t>(index)]);
    }
    if (!watched)
        return false;
    uint32_t viewer = players_->getLocalPlayerId();
    // With no local player the view of the phasing side is used, and kNoSide if there is no turn
    // counter either.
    if (viewer == kNoSide) {
        const components::TurnCounterComponent* counter = findTurnCounter(entities_);
        viewer = counter ? counter->phasingSide : kNoSide;
    }
    camera_->moveCamera(viewer, camera_->centreToShow(centres, kCameraMargin));
    return true;
}

// Sends the order at once or queues it. The callback hears false for a refusal here, and otherwise
// the result of dispatchNow, which for a queued order comes later from update.
void OrderDispatcher::dispatch(
    std::shared_ptr<Order> order, uint32_t side, int isReplay, Callback onDispatched)
{
    if (!order) {
        logger_log(3, "OrderDispatcher: can't dispatch, no order");
        tell(onDispatched, false);
        return;
    }
    if (!world_) {
        logger_log(3, "OrderDispatcher: can't dispatch, no world");
        tell(onDispatched, false);
        return;
    }
    if (shuttingDown()) {
        logger_log(2, "OrderDispatcher: can't dispatch, engine is shutting down");
        tell(onDispatched, false);
        return;
    }
    // An order without a callback never waits: nobody would be told of the late result.
    if (onDispatched) {
        std::vector<int32_t> hexes = watchedHexes(*order);
        // Behind an order already waiting, the camera is moved when its turn comes.
        if (!pending_.empty() && !hexes.empty()) {
            pending_.push_back(
                { std::move(order), side, isReplay, std::move(onDispatched), std::move(hexes) });
            return;
        }
        if (startCamera(hexes, side)) {
            pending_.push_back(
                { std::move(order), side, isReplay, std::move(onDispatched), std::move(hexes) });
            return;
        }
    }
    // Also reached while others wait, by an order that has no callback or no hexes to show.
    tell(onDispatched, dispatchNow(order, side, isReplay));
}

// Sends waiting orders in turn until the camera has to move again. With three waiting and only the
// third needing the camera, the first two go in one call and the third starts its camera move and
// stays queued.
void OrderDispatcher::update()
{
    if (!players_) {
        logger_log(3, "OrderDispatcher update: no PlayerManager");
        return;
    }
    while (!pending_.empty()) {
        if (camera_ && camera_->hasTarget())
            return;
        // Taken off the queue before it is dispatched, so a callback that dispatches or drops
        // orders doesn't meet it there again.
        Pending next = std::move(pending_.front());
        pending_.pop_front();
        tell(next.onDispatched, dispatchNow(next.order, next.side, next.isReplay));
        // The next one waits for the camera in its turn, or goes at once.
        if (!pending_.empty() && startCamera(pending_.front().hexes, pending_.front().side))
            return;
    }
}

// Extra conditions for orders from a replay or a remote player; dispatchNow doesn't ask them of
// local orders.
bool OrderDispatcher::passesGate(const Order& order, uint32_t side) const
{
    // The unit itself exists: it has a behaviour-tree component.
    if (order.type() == OrderType::EndTurn || order.type() == OrderType::EndPhase) {
        const components::TurnCounterComponent* counter = findTurnCounter(entities_);
        // Only the phasing side may end its turn or phase; without a turn counter nobody can.
        if (!counter || counter->phasingSide != side) {
            logger_log(3, "OrderDispatcher: refused a %s order from outside: side %u is not phasing",
                orderTypeName(order.type()).c_str(), side);
            return false;
        }
    }
    const auto index = static_cast<size_t>(order.type());
    // A type with no check set goes through, as does any order when no world is set to check it
    // against.
    if (index < checks_.size() && checks_[index] && world_ && !checks_[index](order, side, *world_)) {
        logger_log(3, "OrderDispatcher: refused a %s order for %u from outside",
            orderTypeName(order.type()).c_str(), order.entity());
        return false;
    }
    return true;
}

// Carries the order out without waiting. The steps are ordered: refusals for shutdown, a missing
// tree or the gate come before orderStarting, and the cost is charged before the order is recorded
// and shown.
bool OrderDispatcher::dispatchNow(const std::shared_ptr<Order>& order, uint32_t side, int isReplay)
{
    if (!order)
        return false;
    if (shuttingDown()) {
        logger_log(2, "OrderDispatcher: can't dispatchNow, engine is shutting down");
        return false;
    }
    const uint32_t entity = order->entity();
    auto* component = entities_.get<BehaviourTreeComponent>(entity);
    if (!component) {
        logger_log(3, "Can't dispatch an order for %u: no behaviour tree", entity);
        return false;
    }
    const bool fromOutside = isReplay != 0 || (players_ && players_->isRemotePlayer(side));
    if (fromOutside && !passesGate(*order, side))
        return false;
    // The step's hash is of the state before the order spends anything: the other device
    // checks it before it gives the same order.
    replay_.orderStarting(side, isReplay != 0);

    // A unit without allegiance skips this whole block: no other unit is closed and no points are
    // spent.
    if (const auto* allegiance = entities_.get<components::AllegianceComponent>(entity)) {
        if (allegiance->side != side) {
            logger_log(3, "Can't dispatch an order for %u: wrong side", entity);
            return false;
        }
        // An order to one unit closes every other unit of the side that has begun to act.
        // Sides are read along the walk; a unit closed already stays so (and counts as
        // not having acted), so it is passed over unasked.
        // Done for every order: the walk reads where the components lie and takes a
        // unit's own tree only to close it.
        const state::ComponentTable& trees = entities_.getComponents(components::ComponentType::BehaviourTree);
        state::ComponentTable::IdWalk walk(trees);
        state::ComponentTable::Cursor owned(trees);
        state::ComponentTable::Cursor sides(entities_.getComponents(components::ComponentType::Allegiance));
        state::ComponentTable::Cursor mobilities(entities_.getComponents(components::ComponentType::Mobility));
        uint32_t id = 0;
        const components::Component* other = nullptr;
        while (walk.next(id, other)) {
            const auto& tree = static_cast<const BehaviourTreeComponent&>(*other);
            if (id == entity || tree.ordersDisabled)
                continue;
            const auto* otherAllegiance = static_cast<const components::AllegianceComponent*>(sides.seek(id));
            if (!otherAllegiance || otherAllegiance->side != side)
                continue;
            const auto* mobility = static_cast<const components::MobilityComponent*>(mobilities.seek(id));
            if (entityInfo_.hasActedThisTurn(id, tree, mobility))
                static_cast<BehaviourTreeComponent*>(owned.seekOwned(id))->ordersDisabled = true;
        }
        // Null when there are no points kept for the side, and then nothing is charged.
        if (auto* points = entities_.getSideActionPoints(side)) {
            const int cost = order->actionPointCost();
            // Never drops below zero: 3 points less a cost of 5 leave 0, though the log line gives
            // the full 5.
            points->points = std::max(0, points->points - cost);
            logger_log(2, "Side: %u, consuming: %d action points", side, cost);
        }
    }

    replay_.recordOrder(*order, side, isReplay != 0);
    accelerator_.orderDispatched(*order, side);
    // The roll's own action tells the log what came of it.
    if (eventLog_ && order->type() != OrderType::ForceMarchRoll)
        eventLog_->logOrder(*order);
    if (pointsDisplay_)
        pointsDisplay_->refresh();
    if (costDisplay_)
        costDisplay_->showOrderCost(*order);
    gameLog_.logOrder(*order, side, fromOutside);
    // The earlier lookup may be stale: the unit's component is looked up again.
    component = entities_.get<BehaviourTreeComponent>(entity);
    if (!component)
        return false;
    // The component shares this very object with the giver and takes no clone, so a result set on
    // the order later is seen by both. Any order held before is replaced.
    component->order = order;
    logger_log(
        2, "Dispatched an order: %s for unit %u of side %u", orderTypeName(order->type()).c_str(), entity, side);
    // Listeners run last, when the unit already holds its order. They must not add or remove
    // listeners from within the call, as that would change the list being walked.
    for (const auto& [owner, listener] : listeners_)
        listener(*order, side, isReplay);
    return true;
}

void OrderDispatcher::addListener(const void* owner, Listener listener)
{
    // Empty listeners are turned away here because the loop in dispatchNow calls each one
    // untested.
    if (listener)
        listeners_.emplace_back(owner, std::move(listener));
}

void OrderDispatcher::removeListener(const void* owner)
{
    // The owner is only a key to compare, and one call removes everything it has added. An owner
    // must do this before it dies if its listener refers to it.
    std::erase_if(listeners_, [owner](const auto& entry) { return entry.first == owner; });
}

} // namespace orders
