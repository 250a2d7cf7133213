// The one place where an order becomes the current order of its unit. The
// possible orders (for the player and the computer opponent) and the replay
// system (for recorded and remote orders) hand it orders; it checks that the
// game can take the order, lets a watching player's camera reach a computer
// or remote move first, charges the side's action points, tells the replay
// system, the AI accelerator and the game log, and stores the order in the unit's
// behaviour-tree component, where the unit's tree picks it up at the next step.
//
// Every order given with a callback has that callback called exactly once:
// true once the order is stored, false when it is refused or dropped. Orders
// that wait for the camera are dispatched in the order they came.
//
// Replayed orders and orders of remote players come from outside: before they
// are carried out they pass a gate (a turn order comes from the phasing side)
// and the check that the order's kind may set (the targets exist, the hexes
// lie on the map, the cost is what the rules say). A refused
// order costs nothing and reaches nobody.
#pragma once

#include "orders/OrderLog.h"
#include "simtypes/Order.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace core
{
class PlayerManager;
}
namespace logic
{
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}
namespace orders
{

class AIAccelerator;
class OrderRecorder;
class ActionPointsDisplay;
class CameraControl;
class EventLogSink;
class OrderCostDisplay;

class OrderDispatcher
{
public:
    static constexpr uint32_t kNoSide = 0xFFFFFFFFu;

    // Told whether the order was stored (true) or refused or dropped (false).
    using Callback = std::function<void(bool dispatched)>;
    // Told of every order stored for its unit, with the side that gave it and
    // whether the replay system gave it again (isReplay as for dispatch).
    using Listener = std::function<void(const Order& order, uint32_t side, int isReplay)>;
    // Whether an order from outside may be carried out; logs its reason when not.
    using OrderCheck
        = std::function<bool(const Order& order, uint32_t side, const staticmodel::World& world)>;

    OrderDispatcher(state::EntityManager& entities, OrderRecorder& replay, logic::EntityInfo& entityInfo,
        AIAccelerator& accelerator, OrderLog& gameLog, logic::PositionInfo& positionInfo);
    OrderDispatcher(const OrderDispatcher&) = delete;
    OrderDispatcher& operator=(const OrderDispatcher&) = delete;
    ~OrderDispatcher();

    // isReplay: 0 for orders given now on this device, 1 for orders the replay
    // system gives again. Only an order with a callback may wait for the camera.
    void dispatch(std::shared_ptr<Order> order, uint32_t side, int isReplay, Callback onDispatched);
    // Gives the order to its unit at once; false when it is refused.
    bool dispatchNow(const std::shared_ptr<Order>& order, uint32_t side, int isReplay);
    // Once per step: dispatches the waiting orders once the camera has arrived.
    void update();

    // Either may be null (no camera when headless).
    void setPlayerManager(CameraControl* camera, const core::PlayerManager* players);
    // Shows the cost of every dispatched order; null for none.
    void setCostDisplay(OrderCostDisplay* display) { costDisplay_ = display; }
    // Shows the side's points again after each dispatched order; null for none.
    void setActionPointsDisplay(ActionPointsDisplay* display) { pointsDisplay_ = display; }
    // Tells the player's event log of every dispatched order but force-march rolls; null for none.
    void setEventLog(EventLogSink* log) { eventLog_ = log; }
    // A new scenario or none: the waiting orders are dropped (their callbacks told so).
    void scenarioLoaded(const staticmodel::World& world);
    void unloaded();

    // The check that replayed and remote orders of the type must pass besides the gate.
    void setOrderCheck(OrderType type, OrderCheck check);
    // Once the local turn of a network game has been sent, no order may change the state
    // that was sent; the session answers through this until the game is closed.
    void setTurnSentQuery(std::function<bool()> isTurnSent);

    // Orders waiting for the camera.
    size_t getPendingCount() const { return pending_.size(); }

    // Hears every stored order, after everyone the dispatcher tells itself; the owner
    // only serves to remove it again. A listener must not dispatch.
    void addListener(const void* owner, Listener listener);
    void removeListener(const void* owner);

private:
    struct Pending {
        std::shared_ptr<Order> order;
        uint32_t side;
        int isReplay;
        Callback onDispatched;
        std::vector<int32_t> hexes;
    };

    // The hexes a watching player should see before the order is carried out.
    std::vector<int32_t> watchedHexes(const Order& order) const;
    // Moves the camera when the order must wait for it; false when it need not wait.
    bool startCamera(const std::vector<int32_t>& hexes, uint32_t side);
    bool passesGate(const Order& order, uint32_t side) const;
    // The log is finished at exit, or the turn was sent: orders are refused.
    bool shuttingDown() const;
    void dropPending();

    state::EntityManager& entities_;
    OrderRecorder& replay_;
    logic::EntityInfo& entityInfo_;
    AIAccelerator& accelerator_;
    OrderLog& gameLog_;
    logic::PositionInfo& positionInfo_;
    CameraControl* camera_ = nullptr;
    const core::PlayerManager* players_ = nullptr;
    OrderCostDisplay* costDisplay_ = nullptr;
    ActionPointsDisplay* pointsDisplay_ = nullptr;
    EventLogSink* eventLog_ = nullptr;
    const staticmodel::World* world_ = nullptr;
    std::function<bool()> isTurnSent_;

    // The first waits for the camera; the others wait their turn.
    std::deque<Pending> pending_;
    std::array<OrderCheck, static_cast<size_t>(OrderType::COUNT)> checks_;
    std::vector<std::pair<const void*, Listener>> listeners_;
};

} // namespace orders
