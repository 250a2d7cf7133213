/*
 * Drives an EventManager from outside: handlers append text to a vector, events are raised, and
 * the vector is compared with the exact order expected. A raise first checks the record against
 * the signature of its type, then runs the subscribers of that type, then the script handler, then
 * the listeners that hear every type. Subscriptions are checked against the same signatures and
 * are removed by type and owner address. Several tests change the lists from inside a running
 * raise: removals count at once, additions from the next raise on. Debug lines and refusals are
 * read back through ConsoleCapture.
 */
#include "events/EventManager.h"

#include "gamerules/EventReport.h"
#include "scripting/Script.h"
#include "support/ConsoleCapture.h"
#include "support/SilentGameLog.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace scripting;
using testsupport::ConsoleCapture;

namespace
{

// A script hook that writes down what reached it.
class RecordingScript : public Script
{
public:
    // The trace is kept by reference, so the vector has to outlive the script.
    explicit RecordingScript(std::vector<std::string>& trace)
        : trace_(trace)
    {
    }
    void handleEvent(const EventData& event, const EventType&) override
    {
        trace_.push_back(std::string("script ") + getEventIdName(event.type));
    }

private:
    std::vector<std::string>& trace_;
};

// Member order matters: log exists before events, which is built from it, and trace before script,
// which refers to it. The listeners capture this, so a fixture must stay where it was built; a
// copy or a move would leave them writing to the old one.
struct FixtureEventManager {
    testsupport::SilentGameLog log;
    EventManager events { log };
    std::vector<std::string> trace;
    RecordingScript script { trace };

    FixtureEventManager()
    {
        events.setScriptHandler(&script);
        // Added without an owner, so these two listeners stay for the whole life of the fixture.
        events.addListener([this](const EventData& e) {
            trace.push_back(std::string("listener1 ") + getEventIdName(e.type));
        });
        events.addListener([this](const EventData& e) {
            trace.push_back(std::string("listener2 ") + getEventIdName(e.type));
        });
    }
};

using Trace = std::vector<std::string>;

} // namespace

// Pins the type table from several sides: signatures, parameter names, lookup by id, argument
// counts, and the names of ids at and past the end.
TEST(EventManager, TypesTableAndNames)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    // Compares addresses, so the log must have been given the manager's own table during
    // construction and not a copy of it.
    EXPECT_EQ(log.getEventTypes(), &events.getEventTypes());

    struct Case {
        EventId id;
        const char* letters;
        std::vector<std::string> displayNames;
    };
    // In the letters, u is unsigned, i is int, s is string and f is float. A type may have
    // parameters with empty names, as PreFire and MoraleTest do; the names still number one per
    // letter. Such types print bare values in the debug line.
    for (const Case& c : {
             Case { EventId::StartGame, "", {} },
             Case { EventId::EntityDestroyed, "uu", { "entityID", "attackerID" } },
             Case { EventId::ChangeHexes, "uii", { "entityID", "oldHex", "newHex" } },
             Case { EventId::Hit, "uusiuufffui",
                 { "entityThatCausedHit", "hitEntity", "weaponSpec", "type", "flankAttack", "indirectFire",
                     "hitx", "hity", "hitz", "primaryHitEvent", "deltaStrength" } },
             Case { EventId::Fire, "uuus", { "attackerID", "defenderID", "muzzleIndex", "weapon" } },
             Case { EventId::CloseCombat, "iuuiii",
                 { "hexIndex", "attackerID", "defenderID", "attackerHits", "defenderHits", "retreat" } },
             Case { EventId::PreFire, "uusii", { "", "", "", "", "" } },
             Case { EventId::StartMuzzleFlash, "uusiii", { "", "", "", "", "", "" } },
             Case { EventId::AutoRout, "uui", { "attackerID", "defenderID", "hexIndex" } },
             Case { EventId::UnitEnteredArea, "uus", { "unitID", "sideID", "areaName" } },
             Case { EventId::EnterDeployment, "u", { "side" } },
             Case { EventId::MoraleTest, "uu", { "", "" } },
             Case { EventId::PreGameStart, "", {} },
             Case { EventId::AmmoLevelChange, "uus", { "entityID", "oldLevel", "ammoKey" } },
             Case { EventId::BombingRunCompleted, "u", { "entityID" } },
         }) {
        const EventType& type = events.getEventType(c.id);
        EXPECT_EQ(type.getSignature(), makeSignature(c.letters)) << getEventIdName(c.id);
        EXPECT_EQ(type.getParameterNames(), c.displayNames) << getEventIdName(c.id);
        // The table is indexed by the numeric value of the id, so the order of the enum and the
        // order of the table have to stay the same.
        EXPECT_EQ(events.getEventTypes()[static_cast<uint32_t>(c.id)], &type);
    }
    // Every type's signature is one of the eleven that events use.
    int counts[16] = {};
    for (const EventType* type : events.getEventTypes())
        ++counts[type->getArgumentCount()];
    // These totals change when a type with up to three arguments is added or removed. Longer ones,
    // such as Fire with four or Hit with eleven, are counted but not compared.
    EXPECT_EQ(counts[0], 10);
    EXPECT_EQ(counts[1], 17);
    EXPECT_EQ(counts[2], 18);
    EXPECT_EQ(counts[3], 9);

    // A parameter can answer to a second name: entityID and unitID both give index 0 here. The
    // second name belongs to the single type, since EntityWillBeDestroyed answers -1 to unitID,
    // the same result as for an unknown name.
    const EventType& destroyed = events.getEventType(EventId::EntityDestroyed);
    EXPECT_EQ(destroyed.findParameter("entityID"), 0);
    EXPECT_EQ(destroyed.findParameter("unitID"), 0);
    EXPECT_EQ(destroyed.findParameter("attackerID"), 1);
    EXPECT_EQ(destroyed.findParameter("sideID"), -1);
    EXPECT_EQ(events.getEventType(EventId::EntityWillBeDestroyed).findParameter("unitID"), -1);

    EXPECT_STREQ(getEventIdName(EventId::StartGame), "StartGame");
    EXPECT_STREQ(getEventIdName(EventId::ActionCompleted), "ActionCompleted");
    // Fixed numbers catch an id inserted in the middle of the enum, which would shift all later
    // ones.
    EXPECT_EQ(static_cast<uint32_t>(EventId::ActionCompleted), 7u);
    EXPECT_STREQ(getEventIdName(59u), "BombingRunCompleted");
    // 60 is the end marker directly after the last event, 59, and still has a name. From 61 on the
    // fallback text must come back instead of a read past the names.
    EXPECT_STREQ(getEventIdName(60u), "COUNT");
    EXPECT_STREQ(getEventIdName(61u), "[Unknown EventId]");
}

// Fixes the order inside one raise: subscribers in the order they subscribed, then the script,
// then the listeners in the order they were added.
TEST(EventManager, SubscribersThenScriptThenListeners)
{
    FixtureEventManager f;
    f.events.subscribe(EventId::Fire, &f,
        [&](unsigned attacker, unsigned defender, unsigned muzzle, const std::string& weapon) {
            f.trace.push_back("fire " + std::to_string(attacker) + " " + std::to_string(defender) + " "
                + std::to_string(muzzle) + " " + weapon);
        });
    // One owner may subscribe twice to the same type, and both handlers run. Taking the string by
    // value here and by const reference above gives the same signature, uuus, so both are
    // accepted.
    f.events.subscribe(EventId::Fire, &f,
        [&](unsigned, unsigned, unsigned, std::string weapon) { f.trace.push_back("second " + weapon); });
    f.events.raise(EventArgsUUUS(EventId::Fire, 3, 9, 2, "rifle"));
    EXPECT_EQ(f.trace,
        (Trace { "fire 3 9 2 rifle", "second rifle", "script Fire", "listener1 Fire", "listener2 Fire" }));

    // No subscribers: the script and the listeners still hear it. Without a script, only the listeners.
    f.trace.clear();
    f.events.raise(EventData(EventId::EndTurn));
    // A null handler switches the script off; the raise then goes from the subscribers straight to
    // the listeners.
    f.events.setScriptHandler(nullptr);
    f.events.raise(EventArgsUUS(EventId::UnitEnteredArea, 1, 0, "bridge"));
    EXPECT_EQ(f.trace,
        (Trace { "script EndTurn", "listener1 EndTurn", "listener2 EndTurn", "listener1 UnitEnteredArea",
            "listener2 UnitEnteredArea" }));
}

// Covers each argument layout with a handler of matching parameters, so a value read from the
// wrong place or as the wrong kind shows up in the text.
TEST(EventManager, EveryTypedFormReceivesItsArguments)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    std::vector<std::string> got;
    events.subscribe(EventId::StartGame, &got, [&] { got.push_back("none"); });
    events.subscribe(EventId::Morph, &got, [&](unsigned a) { got.push_back("u " + std::to_string(a)); });
    events.subscribe(EventId::EntitySpawned, &got,
        [&](unsigned a, unsigned b) { got.push_back("uu " + std::to_string(a) + " " + std::to_string(b)); });
    events.subscribe(EventId::ChangeHexes, &got, [&](unsigned a, int b, int c) {
        got.push_back("uii " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    });
    events.subscribe(EventId::BuffAdded, &got, [&](unsigned a, unsigned b, int c) {
        got.push_back("uui " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    });
    events.subscribe(EventId::PreFire, &got, [&](unsigned a, unsigned b, const std::string& s, int c, int d) {
        got.push_back("uusii " + std::to_string(a) + " " + std::to_string(b) + " " + s + " "
            + std::to_string(c) + " " + std::to_string(d));
    });
    events.subscribe(EventId::StartMuzzleFlash, &got,
        [&](unsigned a, unsigned b, const std::string& s, int c, int d, int e) {
            got.push_back("uusiii " + std::to_string(a) + " " + std::to_string(b) + " " + s + " "
                + std::to_string(c) + " " + std::to_string(d) + " " + std::to_string(e));
        });
    events.subscribe(EventId::Hit, &got,
        [&](unsigned causer, unsigned hit, const std::string& weapon, int type, unsigned flank,
            unsigned indirect, float x, float y, float z, unsigned primary, int delta) {
            got.push_back("hit " + std::to_string(causer) + " " + std::to_string(hit) + " " + weapon + " "
                + std::to_string(type) + " " + std::to_string(flank) + " " + std::to_string(indirect) + " "
                + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " "
                + std::to_string(primary) + " " + std::to_string(delta));
        });

    events.raise(EventData(EventId::StartGame));
    events.raise(EventArgsU(EventId::Morph, 7));
    // 0x80000001 does not fit in a signed int. It must arrive as 2147483649 and not as a negative
    // number.
    events.raise(EventArgsUU(EventId::EntitySpawned, 0x80000001u, 2));
    events.raise(EventArgsUII(EventId::ChangeHexes, 5, -1, 12));
    // The same check with both kinds side by side: 0xFFFFFFFF stays 4294967295 as unsigned, while
    // -3 keeps its sign.
    events.raise(EventArgsUUI(EventId::BuffAdded, 5, 0xFFFFFFFFu, -3));
    events.raise(EventArgsUUSII(EventId::PreFire, 1, 2, "gun", 0, 8));
    events.raise(EventArgsUUSIII(EventId::StartMuzzleFlash, 1, 2, "gun", 3, 4, 5));
    // Neighbouring arguments differ, so a swap of two neighbours would show. The floats are exact
    // in binary, so std::to_string gives stable text: -2.25f becomes -2.250000.
    events.raise(EventArgsHit(EventId::Hit, 1, 2, "shell", 2, 1, 0, 1.5f, -2.25f, 0.5f, 1, -4));
    EXPECT_EQ(got,
        (std::vector<std::string> { "none", "u 7", "uu 2147483649 2", "uii 5 -1 12", "uui 5 4294967295 -3",
            "uusii 1 2 gun 0 8", "uusiii 1 2 gun 3 4 5",
            "hit 1 2 shell 2 1 0 1.500000 -2.250000 0.500000 1 -4" }));
}

// Checks the console line of a raise for types with and without subscribers. Having arguments does
// not mean they are printed: EntityDestroyed and EntityRemoved show the name alone,
// CollisionWarning shows name=value pairs, and MoraleTest, whose parameters have no names, shows
// {3, 4}.
TEST(EventManager, DebugLines)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    struct Case {
        bool subscribed;
        std::function<void()> raise;
        const char* line;
    };
    int owner = 0;
    // The handlers are empty because only the printed line matters, but their parameters must
    // still match the signature or the subscription is refused.
    events.subscribe(EventId::EntityRemoved, &owner, [](unsigned) {});
    events.subscribe(EventId::MoraleTest, &owner, [](unsigned, unsigned) {});
    events.subscribe(EventId::EntitySpawned, &owner, [](unsigned, unsigned) {});
    for (const Case& c : {
             Case { false, [&] { events.raise(EventArgsUU(EventId::CollisionWarning, 5, 7)); },
                 "Event: CollisionWarning {movingID=5, staticID=7}\n" },
             Case { false, [&] { events.raise(EventArgsUU(EventId::EntityDestroyed, 5, 7)); },
                 "Event: EntityDestroyed\n" },
             Case { false, [&] { events.raise(EventArgsU(EventId::AirSupportDeparture, 42)); },
                 "Event: AirSupportDeparture {entityID=42}\n" },
             Case { true, [&] { events.raise(EventArgsU(EventId::EntityRemoved, 42)); },
                 "Event: EntityRemoved\n" },
             Case { true, [&] { events.raise(EventArgsUU(EventId::MoraleTest, 3, 4)); },
                 "Event: MoraleTest {3, 4}\n" },
             Case { true, [&] { events.raise(EventArgsUU(EventId::EntitySpawned, 9, 2)); },
                 "Event: EntitySpawned {entityID=9, spawnType=2}\n" },
             Case { false, [&] { events.raise(EventData(EventId::GameOver)); }, "Event: GameOver\n" },
         }) {
        // A new capture for each case keeps the lines of earlier cases out of the search.
        ConsoleCapture capture;
        c.raise();
        EXPECT_TRUE(capture.contains(c.line)) << c.line << " in: " << capture.text();
        // The first and the last match being at the same position means there is exactly one. Two
        // failed searches would also compare equal, which is why the contains check has to stand
        // beside it.
        EXPECT_EQ(capture.text().find("Event:"), capture.text().rfind("Event:"))
            << "one line only: " << capture.text();
    }
}

// A handler whose parameters differ from the signature of the type must never be stored, because a
// raise hands over arguments by that signature.
TEST(EventManager, RefusesSubscriptionWithWrongSignature)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    int calls = 0;
    {
        ConsoleCapture capture;
        // ChangeHexes is uii, so a handler with one unsigned is refused; EndTurn has no arguments,
        // so one with two is refused; EntitySpawned is uu and fits. That makes two messages, no
        // more.
        events.subscribe(EventId::ChangeHexes, &calls, [&](unsigned) { ++calls; });
        events.subscribe(EventId::EndTurn, &calls, [&](unsigned, unsigned) { ++calls; });
        events.subscribe(EventId::EntitySpawned, &calls, [&](unsigned, unsigned) { ++calls; });
        EXPECT_EQ(capture.count("EventManager subscribe: Signature mismatch."), 2u) << capture.text();
    }
    // All three types are raised with correct records, so the single call can only come from the
    // EntitySpawned handler.
    events.raise(EventArgsUII(EventId::ChangeHexes, 1, 2, 3));
    events.raise(EventData(EventId::EndTurn));
    events.raise(EventArgsUU(EventId::EntitySpawned, 1, 0));
    EXPECT_EQ(calls, 1);
}

// The check on the raising side: a record that does not fit is reported and reaches nobody,
// neither subscribers nor script nor listeners.
TEST(EventManager, RefusesRecordThatDoesNotFitTheType)
{
    FixtureEventManager f;
    int calls = 0;
    f.events.subscribe(
        EventId::Fire, &calls, [&](unsigned, unsigned, unsigned, const std::string&) { ++calls; });
    ConsoleCapture capture;
    // A bare record for Fire would have its receivers read arguments it does not hold.
    f.events.raise(EventData(EventId::Fire));
    // Too many arguments are refused just like too few, even though EndTurn has no subscriber
    // here.
    f.events.raise(EventArgsU(EventId::EndTurn, 4));
    // 60 is the first value past the last type and 1000 is far outside. Both need a range check
    // before the table is indexed.
    f.events.raise(EventData(static_cast<EventId>(60)));
    f.events.raise(EventData(static_cast<EventId>(1000)));
    EXPECT_TRUE(
        capture.contains("EventManager: event Fire raised with arguments (), its signature is (uuus)."))
        << capture.text();
    EXPECT_TRUE(
        capture.contains("EventManager: event EndTurn raised with arguments (u), its signature is ()."))
        << capture.text();
    EXPECT_EQ(capture.count("is not an event type."), 2u) << capture.text();
    EXPECT_EQ(calls, 0);
    // The fixture's script and listeners write down whatever they hear, so an empty trace shows
    // that the refusal comes before them too.
    EXPECT_TRUE(f.trace.empty());
}

TEST(EventManager, UnsubscribeRemovesOneTypeOfOneOwner)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    // Owners are plain ints because only their addresses are used to tell them apart.
    int ownerA = 0, ownerB = 0;
    std::vector<std::string> got;
    // The two owners alternate, so the removal has to pick out entries that are not next to each
    // other and keep B1 before B2.
    events.subscribe(EventId::ActionCompleted, &ownerB, [&] { got.push_back("B1"); });
    events.subscribe(EventId::ActionCompleted, &ownerA, [&] { got.push_back("A1"); });
    events.subscribe(EventId::ActionCompleted, &ownerB, [&] { got.push_back("B2"); });
    events.subscribe(EventId::ActionCompleted, &ownerA, [&] { got.push_back("A2"); });
    // The same owner on another type must survive the removal below, which names ActionCompleted
    // only.
    events.subscribe(EventId::EndTurn, &ownerA, [&] { got.push_back("A end"); });
    events.unsubscribe(EventId::ActionCompleted, &ownerA);
    events.unsubscribe(EventId::Morph, &ownerA); // nothing there
    events.raise(EventData(EventId::ActionCompleted));
    events.raise(EventData(EventId::EndTurn));
    EXPECT_EQ(got, (std::vector<std::string> { "B1", "B2", "A end" }));
}

// Removal during a raise takes effect at once for handlers whose turn has not come, while the
// handler that is running can finish with its captures intact.
TEST(EventManager, SubscriberRemovingItselfOrAnotherDuringRaise)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    int self = 0, victim = 0, bystander = 0;
    std::vector<std::string> got;
    // The callable's own state must outlive its removal: ASan reports a use after free otherwise.
    auto state = std::make_shared<std::string>("still here");
    events.subscribe(EventId::MoveCompleted, &self, [&events, &got, &self, &victim, state](unsigned id) {
        // The handler removes itself first and then still uses got and state, which live in its
        // own captures. Destroying the callable inside unsubscribe would leave those reads on
        // freed memory.
        events.unsubscribe(EventId::MoveCompleted, &self);
        events.unsubscribe(EventId::MoveCompleted, &victim);
        got.push_back("self " + std::to_string(id) + " " + *state);
    });
    events.subscribe(EventId::MoveCompleted, &bystander, [&](unsigned) { got.push_back("bystander"); });
    // Subscribed last, so its turn has not come when the first handler removes it; it does not run
    // even in the raise already under way.
    events.subscribe(EventId::MoveCompleted, &victim, [&](unsigned) { got.push_back("victim"); });
    // Drops the test's own reference, so from here the string lives only through the handler's
    // capture.
    state.reset();

    events.raise(EventArgsU(EventId::MoveCompleted, 4));
    events.raise(EventArgsU(EventId::MoveCompleted, 5));
    EXPECT_EQ(got, (std::vector<std::string> { "self 4 still here", "bystander", "bystander" }));
}

// The same removal rules for listeners, which are not tied to a type and are removed by owner
// alone.
TEST(EventManager, ListenersAreRemovedByOwnerAlsoDuringARaise)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    int first = 0, second = 0;
    std::vector<std::string> got;
    auto state = std::make_shared<std::string>("alive");
    events.addListener(
        [&events, &got, &second, state](const EventData&) {
            // The second listener is next in line and must be skipped in this very raise, while
            // the ownerless one after it still runs.
            events.removeListener(&second);
            got.push_back("first " + *state);
        },
        &first);
    events.addListener([&](const EventData&) { got.push_back("second"); }, &second);
    events.addListener([&](const EventData&) { got.push_back("ownerless"); });
    state.reset();

    events.raise(EventData(EventId::ActionStarted));
    EXPECT_EQ(got, (std::vector<std::string> { "first alive", "ownerless" })) << "removed during the raise";
    events.removeListener(&first);
    // Null does not stand for listeners without an owner: the ownerless one is still heard in the
    // raise below.
    events.removeListener(nullptr);
    got.clear();
    events.raise(EventData(EventId::ActionStarted));
    EXPECT_EQ(got, (std::vector<std::string> { "ownerless" }));
}

// If a raise also ran handlers subscribed while it was running, this one would add itself again
// each time and the raise would not end. The counts 1 and then 2 show one call per raise, and that
// the new subscription does work.
TEST(EventManager, SubscriberReSubscribingItselfRunsOncePerRaise)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    int owner = 0;
    int calls = 0;
    // Captures itself by reference in order to subscribe again, so the variable has to exist as
    // long as events may be raised.
    std::function<void()> handler = [&] {
        ++calls;
        events.unsubscribe(EventId::StartTurn, &owner);
        events.subscribe(EventId::StartTurn, &owner, handler);
    };
    events.subscribe(EventId::StartTurn, &owner, handler);
    events.raise(EventData(EventId::StartTurn));
    EXPECT_EQ(calls, 1);
    events.raise(EventData(EventId::StartTurn));
    EXPECT_EQ(calls, 2);
}

// A nested raise runs to its end, script and listeners included, before the outer one goes on. The
// lists are changed at both levels meanwhile.
TEST(EventManager, EventRaisedInsideHandlerCompletesInsideIt)
{
    FixtureEventManager f;
    int owner = 0;
    f.events.subscribe(EventId::ActionCompleted, &owner, [&] {
        f.trace.push_back("first ActionCompleted");
        f.events.raise(EventData(EventId::EndTurn));
        // Added while a raise runs: heard from the next raise on.
        f.events.addListener(
            [&](const EventData& e) { f.trace.push_back(std::string("late ") + getEventIdName(e.type)); });
        // Comes after the nested raise, whose EndTurn handler removes everything this owner has on
        // ActionCompleted. This later subscription therefore survives, but waits for the next
        // raise.
        f.events.subscribe(EventId::ActionCompleted, &owner, [&] { f.trace.push_back("late subscriber"); });
    });
    f.events.subscribe(EventId::EndTurn, &owner, [&] {
        f.trace.push_back("EndTurn subscriber");
        f.events.unsubscribe(EventId::ActionCompleted, &owner); // the outer raise is still walking that list
    });
    // Never gets its turn: the nested EndTurn raise removes it while the handler before it is
    // still running, so its text is missing from both traces.
    f.events.subscribe(
        EventId::ActionCompleted, &owner, [&] { f.trace.push_back("second ActionCompleted"); });

    f.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_EQ(f.trace,
        (Trace { "first ActionCompleted", "EndTurn subscriber", "script EndTurn", "listener1 EndTurn",
            "listener2 EndTurn", "script ActionCompleted", "listener1 ActionCompleted",
            "listener2 ActionCompleted" }));

    // Both original ActionCompleted subscribers are gone, so no EndTurn is raised this time. What
    // remains is the late subscriber, and the late listener comes after the two of the fixture.
    f.trace.clear();
    f.events.raise(EventData(EventId::ActionCompleted));
    EXPECT_EQ(f.trace,
        (Trace { "late subscriber", "script ActionCompleted", "listener1 ActionCompleted",
            "listener2 ActionCompleted", "late ActionCompleted" }));
}

TEST(EventManager, ReportsReachListenersInOrderUnchanged)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    gamerules::EventReport report;
    // Keeps the address of each report received, to show that the listeners get the caller's
    // object itself.
    std::vector<std::pair<int, const gamerules::EventReport*>> got;
    events.addEventReportListener([&](const gamerules::EventReport& r) { got.emplace_back(1, &r); });
    events.addEventReportListener([&](const gamerules::EventReport& r) { got.emplace_back(2, &r); });
    events.report(report);
    // ASSERT and not EXPECT, because the lines below would index past the end of a shorter vector.
    ASSERT_EQ(got.size(), 2u);
    // The cast gives the expected pair the same type as the recorded one, whose pointer is to
    // const.
    EXPECT_EQ(got[0], std::make_pair(1, static_cast<const gamerules::EventReport*>(&report)));
    EXPECT_EQ(got[1], std::make_pair(2, static_cast<const gamerules::EventReport*>(&report)));
}
