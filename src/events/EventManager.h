// The one event hub: code raises typed events and the hub hands each one, at once and on the caller's
// stack, to the subscribers of its type, then to the scenario script's trigger hook, then to the
// listeners of every event. Combat reports travel on a separate channel to the event-log view.
#pragma once

#include "events/CallableTraits.h"
#include "events/EventData.h"
#include "events/EventType.h"
#include "events/ScriptEventHandler.h"
#include "events/Signature.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gamerules
{
struct EventReport;
}
namespace replay
{
class GameLogWriter;
}

namespace scripting
{

using EventTypeTable = std::array<const EventType*, kEventTypeCount>;

// The names under which a script reads the arguments of an event of this type, in argument order:
// what a checker accepts as a bare name in a trigger that waits for it.
std::vector<std::string> getEventParameterNames(EventId type);

// One typed subscription. The callable is kept behind an adaptor that unpacks the event's argument
// record into the callable's parameters.
struct EventSubscriber {
    Signature signature;
    const void* owner;
    std::function<void(const EventData&)> invoke;
    bool removed = false; // unsubscribed while a raise was walking the list
    // Counts subscriptions over all types: the order they were made in.
    uint64_t sequence = 0;
};

class EventManager
{
public:
    explicit EventManager(replay::GameLogWriter& gameLog);
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Subscribes a callable to one event type. Its parameter list picks the form: none, (unsigned),
    // (unsigned, unsigned), (unsigned, int, int), (unsigned, unsigned, int), (unsigned, unsigned,
    // unsigned, string), (unsigned, unsigned, string, int, int), (unsigned, unsigned, string, int, int,
    // int) or the eleven arguments of Hit. A form that differs from the type's signature is refused
    // with a warning. The owner only serves to find the subscriptions again.
    template <class F> void subscribe(EventId type, const void* owner, F callable)
    {
        using Function = typename CallableTraits<F>::Function;
        subscribeTyped(type, owner, Function(std::move(callable)));
    }

    // Removes every subscription of the owner to that one event type.
    void unsubscribe(EventId type, const void* owner);

    // The event types the owner is subscribed to, one entry per subscription, in the order made.
    std::vector<EventId> getSubscriptionsOf(const void* owner) const;

    // Hears every event after the subscribers and the script. The owner only
    // serves to remove the listener again.
    void addListener(std::function<void(const EventData&)> listener, const void* owner = nullptr);
    // Removes every listener of the owner (not null); one removed during a raise is no longer called.
    void removeListener(const void* owner);
    void setScriptHandler(ScriptEventHandler* script);
    ScriptEventHandler* getScriptHandler() const { return script_; }
    void addEventReportListener(std::function<void(const gamerules::EventReport&)> listener);
    void report(const gamerules::EventReport& report);

    // Hands the event to its subscribers, the script hook and the listeners, in that order. A handler
    // that raises another event runs that whole raise before the outer one goes on.
    void raise(const EventData& event);

    const EventType& getEventType(EventId type) const { return *types_[static_cast<uint32_t>(type)]; }
    const EventTypeTable& getEventTypes() const { return table_; }

private:
    void subscribeTyped(EventId type, const void* owner, std::function<void()> callable);
    void subscribeTyped(EventId type, const void* owner, std::function<void(unsigned)> callable);
    void subscribeTyped(EventId type, const void* owner, std::function<void(unsigned, unsigned)> callable);
    void subscribeTyped(EventId type, const void* owner, std::function<void(unsigned, int, int)> callable);
    void subscribeTyped(
        EventId type, const void* owner, std::function<void(unsigned, unsigned, int)> callable);
    void subscribeTyped(EventId type, const void* owner,
        std::function<void(unsigned, unsigned, unsigned, const std::string&)> callable);
    void subscribeTyped(EventId type, const void* owner,
        std::function<void(unsigned, unsigned, const std::string&, int, int)> callable);
    void subscribeTyped(EventId type, const void* owner,
        std::function<void(unsigned, unsigned, const std::string&, int, int, int)> callable);
    void subscribeTyped(EventId type, const void* owner,
        std::function<void(unsigned, unsigned, const std::string&, int, unsigned, unsigned, float, float,
            float, unsigned, int)>
            callable);

    void addSubscriber(
        EventId type, const void* owner, Signature signature, std::function<void(const EventData&)> invoke);
    void logRaise(uint32_t index, const EventData& event, bool hasSubscribers) const;
    void endDispatch();
    void purgeRemoved();

    class DispatchGuard;

    std::array<std::unique_ptr<EventType>, kEventTypeCount> types_;
    EventTypeTable table_ {};
    std::array<std::vector<std::unique_ptr<EventSubscriber>>, kEventTypeCount> subscribers_;
    ScriptEventHandler* script_ = nullptr;
    struct Listener {
        const void* owner;
        std::function<void(const EventData&)> call;
        bool removed = false; // removed while a raise was walking the list
    };
    // Deques keep every element in place while one is being called and another is appended.
    std::deque<Listener> listeners_;
    std::deque<std::function<void(const gamerules::EventReport&)>> reportListeners_;
    // While a raise walks a list, removed subscribers are only marked; they are destroyed once the
    // outermost raise has finished, so no callable is destroyed while it runs.
    unsigned dispatchDepth_ = 0;
    bool purgePending_ = false;
    uint64_t nextSequence_ = 1;
};

} // namespace scripting
