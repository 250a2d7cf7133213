/*
 * Delivers raised events to their receivers. The constructor builds a signature and parameter
 * names for each type from a fixed table; subscribing and raising both check against that
 * signature, which is what allows the typed wrappers to cast a plain EventData to its argument
 * record. A raise writes a log line, then calls the type's subscribers, the script handler and the
 * general listeners, in that order. Receivers may unsubscribe or raise further events while being
 * called: entries are then only marked as removed, and are erased when the outermost raise ends.
 * Event reports go to a separate list of listeners.
 */
#include "events/EventManager.h"

#include "replay/records/GameLogWriter.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <initializer_list>

namespace scripting
{

namespace
{

// Signatures and parameter names of the 60 event types, in type order. The names are what scenario
// scripts read the arguments by and what the game log writes them under; "-" marks an argument
// without a name. EntityDestroyed's argument 0 answers to both "entityID" and "unitID".
struct EventTypeRow {
    // One letter per argument, in the order of the record's fields; it must equal the letters the
    // matching record passes to makeSignature.
    const char* letters;
    std::initializer_list<const char*> names;
};

// A row is found by the type's index alone; the trailing comments are for the reader and are not
// checked. An empty name list beside a non-empty signature, as for PreFire, means that the type
// has arguments but registers no names for them.
const EventTypeRow kEventTypeRows[kEventTypeCount] = {
    { "", {} }, // StartGame
    { "", {} }, // StartGameTurn
    { "", {} }, // StartTurn
    { "", {} }, // EndTurn
    { "", {} }, // EndGameTurn
    { "", {} }, // GameOver
    { "", {} }, // ActionStarted
    { "", {} }, // ActionCompleted
    { "uu", { "entityID", "attackerID" } }, // EntityWillBeDestroyed
    { "uu", { "entityID", "attackerID" } }, // EntityDestroyed (+ "unitID", below)
    { "u", { "entityID" } }, // EntityRemoved
    { "uii", { "entityID", "oldHex", "newHex" } }, // ChangeHexes
    { "uu", { "capturedControlPoint", "unitID" } }, // ControlPointCapture
    { "u", { "sideID" } }, // FogOfWarChange
    { "uusiuufffui",
        { "entityThatCausedHit", "hitEntity", "weaponSpec", "type", "flankAttack", "indirectFire", "hitx",
            "hity", "hitz", "primaryHitEvent", "deltaStrength" } }, // Hit
    { "uu", { "entityID", "spawnType" } }, // EntitySpawned
    { "u", { "entityID" } }, // Morph
    { "uuus", { "attackerID", "defenderID", "muzzleIndex", "weapon" } }, // Fire
    { "u", { "entityID" } }, // SpawnedOnMorph
    { "iuuiii",
        { "hexIndex", "attackerID", "defenderID", "attackerHits", "defenderHits",
            "retreat" } }, // CloseCombat
    { "uusii", {} }, // PreFire
    { "uusiii", {} }, // StartMuzzleFlash
    { "uii", { "entityID", "failed", "cause" } }, // LeadershipTest
    { "uu", { "movingID", "staticID" } }, // CollisionWarning
    { "uui", { "attackerID", "defenderID", "hexIndex" } }, // AutoRout
    { "uii", {} }, // FormationChanged
    { "uu", { "unitID", "mount" } }, // MountDismount
    { "uui", { "attackerID", "defenderID", "targetHexID" } }, // AttackOrdered
    { "uuus", { "entityThatMissed", "target", "indirectFire", "weaponSpec" } }, // Miss
    { "uus", { "unitID", "sideID", "areaName" } }, // UnitEnteredArea
    { "u", { "unitID" } }, // ChangeSides
    { "uu", { "loadedUnitID", "containerUnitID" } }, // LoadUnit
    { "uu", { "entityID", "facings" } }, // EntityWillMove
    { "uui", { "entityID", "attackerID", "buffIndex" } }, // BuffAdded
    { "uu", { "leaderEntityID", "entityID" } }, // Join
    { "uu", { "leaderEntityID", "entityID" } }, // Unjoin
    { "uu", {} }, // MoraleTest
    { "u", { "side" } }, // EnterDeployment
    { "uu", { "entityID", "hexIndex" } }, // Deployment
    { "u", {} }, // ChangeMorale
    { "uus", { "entityID", "oldLevel", "ammoKey" } }, // AmmoStatusChange
    { "u", {} }, // DoorOpenClose
    { "u", { "entityID" } }, // AirSupportDeparture
    { "u", { "entityID" } }, // EntitySelected
    { "uu", { "leaderEntityID", "entityID" } }, // Rally
    { "u", { "entityID" } }, // MoveCompleted
    { "", {} }, // PreGameStart
    { "u", { "entityID" } }, // ChangeQuality
    { "uu", { "unitID", "attackerUnitID" } }, // LeaderSurvived
    { "uu", { "unloadedUnitID", "containerUnitID" } }, // UnloadUnit
    { "u", { "entityID" } }, // IterateEntity
    { "uu", {} }, // CheckOverwatch
    { "u", {} }, // EntityHidden
    { "u", {} }, // Plan
    { "", {} }, // OffMapLayout
    { "uu", { "entityID", "enemyEntityID" } }, // EnemySpotted
    { "uu", {} }, // BuffRemoved
    { "u", { "entityID" } }, // UnitViewWeapons
    { "uus", { "entityID", "oldLevel", "ammoKey" } }, // AmmoLevelChange
    { "u", { "entityID" } }, // BombingRunCompleted
};

constexpr uint32_t index(EventId type)
{
    return static_cast<uint32_t>(type);
}

} // namespace

// Reads the static table, so it needs no EventManager. Unnamed arguments are left out and an
// unknown type gives an empty list, so a position in the result need not be an argument index.
std::vector<std::string> getEventParameterNames(EventId type)
{
    std::vector<std::string> names;
    const uint32_t t = index(type);
    if (t >= kEventTypeCount)
        return names;
    for (const char* name : kEventTypeRows[t].names)
        if (name[0] != '-')
            names.emplace_back(name);
    // The alias comes last, giving "entityID", "attackerID", "unitID": three names for two
    // arguments. The constructor adds the same alias, and the two places have to agree.
    if (type == EventId::EntityDestroyed)
        names.emplace_back("unitID");
    return names;
}

// Counts a raise as running for as long as the object lives. Being a destructor's work, the count
// also drops when a receiver throws, so later removals aren't left waiting for good.
class EventManager::DispatchGuard
{
public:
    explicit DispatchGuard(EventManager& events)
        : events_(events)
    {
        ++events_.dispatchDepth_;
    }
    ~DispatchGuard() { events_.endDispatch(); }
    // A copy would lower the depth a second time and let entries be erased while a raise still
    // walks the lists.
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

private:
    EventManager& events_;
};

EventManager::EventManager(replay::GameLogWriter& gameLog)
{
    for (uint32_t t = 0; t < kEventTypeCount; ++t) {
        const EventTypeRow& row = kEventTypeRows[t];
        types_[t] = std::make_unique<EventType>(makeSignature(row.letters));
        // The argument index, which advances for unnamed arguments too, so that a name after a "-"
        // still points at its own argument.
        int k = 0;
        for (const char* name : row.names) {
            if (name[0] != '-')
                types_[t]->addParameter(name, k);
            ++k;
        }
        // A plain pointer to the same object; types_ keeps the ownership.
        table_[t] = types_[t].get();
    }
    // Entered after "entityID", so the display name of argument 0 stays "entityID".
    types_[index(EventId::EntityDestroyed)]->addParameter("unitID", 0);
    // Comes last because subscribing through the manager reads types_, which has to be filled by
    // then.
    gameLog.setup(*this);
}

EventManager::~EventManager() = default;

// All typed subscriptions end here. An unknown type or a signature other than the type's own is
// logged and dropped, so the caller gets no sign of failure beyond the log. The same owner may
// subscribe to a type more than once and is then called once for each entry. The owner is only
// compared by address, never dereferenced.
void EventManager::addSubscriber(
    EventId type, const void* owner, Signature signature, std::function<void(const EventData&)> invoke)
{
    uint32_t t = index(type);
    if (t >= kEventTypeCount) {
        logger_log(3, "EventManager subscribe: unknown event type %u.", t);
        return;
    }
    if (types_[t]->getSignature() != signature) {
        logger_log(3, "EventManager subscribe: Signature mismatch.");
        return;
    }
    // Each subscriber is allocated on its own, so a callback that adds another may make the vector
    // grow without moving the subscriber being run. The sequence number records the order of
    // subscribing across all types.
    subscribers_[t].push_back(std::make_unique<EventSubscriber>(
        EventSubscriber { signature, owner, std::move(invoke), false, nextSequence_++ }));
}

// Lists the owner's live subscriptions in the order they were made, with a type repeated if it was
// subscribed to repeatedly. Entries marked as removed but not yet erased are left out.
std::vector<EventId> EventManager::getSubscriptionsOf(const void* owner) const
{
    std::vector<std::pair<uint64_t, EventId>> found;
    for (uint32_t t = 0; t < kEventTypeCount; ++t)
        for (const auto& subscriber : subscribers_[t])
            if (subscriber->owner == owner && !subscriber->removed)
                found.emplace_back(subscriber->sequence, static_cast<EventId>(t));
    // Pairs sort by sequence number first. If Hit was subscribed to before StartGame, Hit comes
    // first, although its index is higher.
    std::sort(found.begin(), found.end());
    std::vector<EventId> types;
    for (const auto& [sequence, type] : found)
        types.push_back(type);
    return types;
}

void EventManager::subscribeTyped(EventId type, const void* owner, std::function<void()> callable)
{
    addSubscriber(type, owner, makeSignature(""), [f = std::move(callable)](const EventData&) { f(); });
}

// Like the other typed forms, wraps the callable in one that takes a plain EventData. The
// unchecked static_cast holds because addSubscriber demands the same signature of the type and
// raise demands it of the record; letters and record in a wrapper must therefore change together.
void EventManager::subscribeTyped(EventId type, const void* owner, std::function<void(unsigned)> callable)
{
    addSubscriber(type, owner, makeSignature("u"),
        [f = std::move(callable)](const EventData& event) { f(static_cast<const EventArgsU&>(event).arg0); });
}

void EventManager::subscribeTyped(
    EventId type, const void* owner, std::function<void(unsigned, unsigned)> callable)
{
    addSubscriber(type, owner, makeSignature("uu"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUU&>(event);
        f(e.arg0, e.arg1);
    });
}

void EventManager::subscribeTyped(
    EventId type, const void* owner, std::function<void(unsigned, int, int)> callable)
{
    addSubscriber(type, owner, makeSignature("uii"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUII&>(event);
        f(e.arg0, e.arg1, e.arg2);
    });
}

void EventManager::subscribeTyped(
    EventId type, const void* owner, std::function<void(unsigned, unsigned, int)> callable)
{
    addSubscriber(type, owner, makeSignature("uui"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUUI&>(event);
        f(e.arg0, e.arg1, e.arg2);
    });
}

// The string is passed on by reference into the record, so a receiver that needs it after the call
// has to copy it.
void EventManager::subscribeTyped(EventId type, const void* owner,
    std::function<void(unsigned, unsigned, unsigned, const std::string&)> callable)
{
    addSubscriber(type, owner, makeSignature("uuus"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUUUS&>(event);
        f(e.arg0, e.arg1, e.arg2, e.arg3);
    });
}

void EventManager::subscribeTyped(EventId type, const void* owner,
    std::function<void(unsigned, unsigned, const std::string&, int, int)> callable)
{
    addSubscriber(type, owner, makeSignature("uusii"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUUSII&>(event);
        f(e.arg0, e.arg1, e.arg2, e.arg3, e.arg4);
    });
}

void EventManager::subscribeTyped(EventId type, const void* owner,
    std::function<void(unsigned, unsigned, const std::string&, int, int, int)> callable)
{
    addSubscriber(type, owner, makeSignature("uusiii"), [f = std::move(callable)](const EventData& event) {
        const auto& e = static_cast<const EventArgsUUSIII&>(event);
        f(e.arg0, e.arg1, e.arg2, e.arg3, e.arg4, e.arg5);
    });
}

void EventManager::subscribeTyped(EventId type, const void* owner,
    std::function<void(
        unsigned, unsigned, const std::string&, int, unsigned, unsigned, float, float, float, unsigned, int)>
        callable)
{
    addSubscriber(
        type, owner, makeSignature("uusiuufffui"), [f = std::move(callable)](const EventData& event) {
            const auto& e = static_cast<const EventArgsHit&>(event);
            f(e.entityThatCausedHit, e.hitEntity, e.weaponSpec, e.hitType, e.flankAttack, e.indirectFire,
                e.hitx, e.hity, e.hitz, e.primaryHitEvent, e.deltaStrength);
        });
}

// Removes all of the owner's entries for this type. An unknown type is ignored without a log line.
void EventManager::unsubscribe(EventId type, const void* owner)
{
    uint32_t t = index(type);
    if (t >= kEventTypeCount)
        return;
    auto& list = subscribers_[t];
    // Runs backwards so that erasing an entry doesn't shift those still to be checked.
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i]->owner != owner)
            continue;
        // While any raise is running, even one of another type, the entry stays in place: raise
        // goes by index, and the callable may be the very one now executing.
        if (dispatchDepth_ > 0) {
            list[i]->removed = true;
            purgePending_ = true;
        } else {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Erases marked entries once the last running raise is over. If a subscriber raises a second event
// and unsubscribes inside it, the depth goes from 2 to 1 without erasing, and the purge follows
// when the outer raise takes it to 0.
void EventManager::endDispatch()
{
    if (--dispatchDepth_ > 0 || !purgePending_)
        return;
    purgeRemoved();
}

// Must run only at depth 0, since it shifts the positions in the lists that a running raise
// indexes.
void EventManager::purgeRemoved()
{
    purgePending_ = false;
    for (auto& list : subscribers_)
        std::erase_if(list, [](const std::unique_ptr<EventSubscriber>& s) { return s->removed; });
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
}

// Listeners receive events of every type, without a signature check, so they have to look at the
// type before casting to a record.
void EventManager::addListener(std::function<void(const EventData&)> listener, const void* owner)
{
    listeners_.push_back({ owner, std::move(listener) });
}

void EventManager::removeListener(const void* owner)
{
    // A null owner would match all listeners that were added with none.
    if (!owner)
        return;
    for (Listener& listener : listeners_)
        if (listener.owner == owner) {
            listener.removed = true;
            purgePending_ = true;
        }
    // Outside a raise nothing will trigger the purge later, so it is done at once; during one,
    // endDispatch does it.
    if (dispatchDepth_ == 0)
        purgeRemoved();
}

// Replaces the previous handler; null switches script handling off. The handler is not owned and
// must stay alive while it is set.
void EventManager::setScriptHandler(ScriptEventHandler* script)
{
    script_ = script;
}

void EventManager::addEventReportListener(std::function<void(const gamerules::EventReport&)> listener)
{
    reportListeners_.push_back(std::move(listener));
}

// Independent of raise and its depth count. The number of listeners is read once, so one added
// during a report is first called for the next report.
void EventManager::report(const gamerules::EventReport& report)
{

    for (size_t i = 0, n = reportListeners_.size(); i < n; ++i)
        reportListeners_[i](report);
}

// Writes one debug line whose detail depends on signature and receivers: a single unsigned is
// shown only without subscribers, a pair only with them, and otherwise just the event name
// appears. The casts rely on raise having compared the signatures first.
void EventManager::logRaise(uint32_t t, const EventData& event, bool hasSubscribers) const
{
    const char* name = getEventIdName(t);
    const EventType& type = *types_[t];
    const std::vector<std::string>& names = type.getParameterNames();
    if (!hasSubscribers && type.getSignature() == makeSignature("u")) {
        logger_log(
            1, "Event: %s {%s=%u}", name, names[0].c_str(), static_cast<const EventArgsU&>(event).arg0);
    } else if (hasSubscribers && type.getSignature() == makeSignature("uu")) {
        // A named argument prints as "entityID=5", one with an empty name as the bare number.
        const auto& e = static_cast<const EventArgsUU&>(event);
        std::string label0 = names[0].empty() ? std::string() : names[0] + "=";
        std::string label1 = names[1].empty() ? std::string() : names[1] + "=";
        logger_log(1, "Event: %s {%s%u, %s%u}", name, label0.c_str(), e.arg0, label1.c_str(), e.arg1);
    } else {
        logger_log(1, "Event: %s", name);
    }
}

// Delivers the event synchronously: all receivers have run when it returns. An unknown type or a
// record that doesn't fit is logged and reaches no one.
void EventManager::raise(const EventData& event)
{
    uint32_t t = index(event.type);
    if (t >= kEventTypeCount) {
        logger_log(3, "EventManager: can't raise event type %u, it is not an event type.", t);
        return;
    }
    const EventType& type = *types_[t];
    // Receivers read the record that the type's signature names; a record of another shape would make
    // them read past its end.
    if (event.recordSignature() != type.getSignature()) {
        logger_log(3, "EventManager: event %s raised with arguments (%s), its signature is (%s).",
            getEventIdName(t), signatureLetters(event.recordSignature()).c_str(),
            signatureLetters(type.getSignature()).c_str());
        return;
    }

    // Taken before the counts below are read, so that no entry can be erased between reading them
    // and the end of the loops.
    DispatchGuard guard(*this);
    auto& list = subscribers_[t];
    // Receivers added during this raise are called from the next raise on; removed ones are skipped.
    size_t subscriberCount = list.size();
    size_t listenerCount = listeners_.size();
    // CollisionWarning takes the subscribers' form of the debug line even without subscribers.
    bool subscribersLine = !list.empty() || event.type == EventId::CollisionWarning;
    logRaise(t, event, subscribersLine);
    // Captures and losses change the game's course: the log tells them at its default level.
    if (event.type == EventId::ControlPointCapture) {
        // Both this type and EntityDestroyed have the signature "uu" in the table, which the check
        // above has matched; a changed row would need a changed cast here.
        const auto& e = static_cast<const EventArgsUU&>(event);
        logger_log(2, "Control point %u captured by unit %u", e.arg0, e.arg1);
    } else if (event.type == EventId::EntityDestroyed) {
        const auto& e = static_cast<const EventArgsUU&>(event);
        logger_log(2, "Unit %u destroyed by unit %u", e.arg0, e.arg1);
    }
    for (size_t i = 0; i < subscriberCount; ++i) {
        // Refers to the subscriber itself, not to its slot in the list, so it stays valid if the
        // callback subscribes someone to the same type.
        EventSubscriber& subscriber = *list[i];
        if (!subscriber.removed)
            subscriber.invoke(event);
    }
    // Read after the subscribers have run, so a handler they set or clear already counts for this
    // event.
    if (script_)
        script_->handleEvent(event, type);
    // The flag is tested just before each call, so a listener removed by a subscriber, the script
    // or an earlier listener is no longer called for this event.
    for (size_t i = 0; i < listenerCount; ++i)
        if (!listeners_[i].removed)
            listeners_[i].call(event);
}

} // namespace scripting
