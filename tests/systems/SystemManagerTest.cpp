// The system manager: every broadcast in registration order, nested broadcasts
// completing inside the outer one, the game's systems kept in their table's
// order whatever the order they join in, and the drawn map handed to the static
// draw system only after every system has heard of the load.
#include "systems/SystemManager.h"

#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "engine/Node.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "support/TestSupport.h"
#include "drawing/StaticDrawSystem.h"
#include "systems/System.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using systems::SystemManager;
using systems::SystemSlot;

// Writes every operation it hears into a shared trace under its name.
class Probe : public systems::System
{
public:
    // The trace is held by reference, so the vector must outlive the probe. Probes given the same
    // vector write into one sequence, which is what lets a test compare order across systems and
    // not just within one.
    Probe(std::string name, std::vector<std::string>& trace)
        : name_(std::move(name))
        , trace_(trace)
    {
    }
    void update(bool more, float dt) override
    {
        // The step is written in sixths of a second, rounded to the nearest whole number: 1.0f /
        // 6.0f gives about 1.0, plus 0.5 is 1.5, cut to 1. Without the added half, a product
        // slightly under 1 would print as 0.
        note("update " + std::string(more ? "more " : "last ")
            + std::to_string(static_cast<int>(dt * 6.0f + 0.5f)));
        // The hook runs after the note, so whatever it broadcasts appears in the trace below this
        // probe's own line.
        if (onUpdate)
            onUpdate();
    }
    void entitiesCleared() override { note("cleared"); }
    void entityWillBeRemoved(uint32_t id, state::RemovalReason reason) override
    {
        // The reason is written as its enum number, so the expected texts depend on the order of
        // RemovalReason: RuleRemoved reads as 2 and Destroyed as 0.
        note("will " + std::to_string(id) + " " + std::to_string(static_cast<int>(reason)));
    }
    void entityRemoved(uint32_t id) override
    {
        note("removed " + std::to_string(id));
        if (onRemoved)
            onRemoved(id);
    }
    void scenarioLoaded(const staticmodel::World&) override
    {
        note("loaded");
        if (onLoaded)
            onLoaded();
    }
    void stateOnlyLoaded() override { note("state"); }
    void unloaded() override { note("unloaded"); }
    void collectSpriteSheets(std::set<std::string>& sheets) override
    {
        note("sheets");
        // Each probe adds a name of its own, so the filled set shows that the caller's set itself
        // reached every probe.
        sheets.insert(name_ + ".plist");
    }
    void entityMorphed(uint32_t id) override { note("morphed " + std::to_string(id)); }

    // Optional hooks, empty unless a test sets them. They let a test act, or start another
    // broadcast, while the manager is still in the middle of one.
    std::function<void()> onUpdate;
    std::function<void(uint32_t)> onRemoved;
    std::function<void()> onLoaded;

private:
    void note(const std::string& what) { trace_.push_back(name_ + ": " + what); }

    std::string name_;
    std::vector<std::string>& trace_;
};

// Hears only the two operations every system must answer.
class Quiet : public systems::System
{
public:
    // Everything else is left to the base class's defaults, so a broadcast such as scenarioLoaded
    // can be sent to a system that does not override it.
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
};

std::string rootSystemManager()
{
    // The closing slash is needed because callers append relative paths such as
    // "data/scenarios/..." directly.
    return testsupport::binaryDir().string() + "/";
}

TEST(SystemManager, EveryBroadcastReachesTheSystemsInRegistrationOrder)
{
    std::vector<std::string> trace;
    Probe a("a", trace);
    Probe b("b", trace);
    Probe c("c", trace);
    SystemManager manager;
    // Registered as b, a, c, which is neither the alphabetical order nor the order of
    // construction, so sorting by name or address cannot pass for registration order by accident.
    for (Probe* probe : { &b, &a, &c })
        manager.addSystem(*probe);

    // The text serves twice: it is what each probe must note, without the name prefix, and the
    // message shown when the comparison fails.
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    std::set<std::string> sheets;
    // Loaded only because scenarioLoaded takes a World by reference; the probes ignore its
    // contents. The simulation has to stay alive as long as that reference is used.
    app::HeadlessSimulation headless(rootSystemManager());
    ASSERT_TRUE(headless.isModLoaded());
    ASSERT_TRUE(headless.loadFile(
        rootSystemManager() + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true));
    const staticmodel::World& world = *headless.world();
    for (const Case& k : { Case { "update last 1", [&] { manager.update(false, 1.0f / 6.0f); } },
             Case { "update more 1", [&] { manager.update(true, 1.0f / 6.0f); } },
             Case { "cleared", [&] { manager.entitiesCleared(); } },
             Case { "will 7 2", [&] { manager.entityWillBeRemoved(7, state::RemovalReason::RuleRemoved); } },
             Case { "removed 7", [&] { manager.entityRemoved(7); } },
             Case { "loaded", [&] { manager.scenarioLoaded(world, nullptr); } },
             Case { "state", [&] { manager.stateOnlyLoaded(); } },
             Case { "unloaded", [&] { manager.unloaded(); } },
             Case { "sheets", [&] { manager.collectSpriteSheets(sheets); } },
             Case { "morphed 9", [&] { manager.entityMorphed(9); } } }) {
        // Emptied before each case, so the comparison sees the three lines of this call alone.
        trace.clear();
        k.call();
        const std::string what = k.what;
        EXPECT_EQ(trace, (std::vector<std::string> { "b: " + what, "a: " + what, "c: " + what })) << what;
    }
    // A std::set is sorted, so this checks that all three contributed; their order was already
    // checked through the trace.
    EXPECT_EQ(sheets, (std::set<std::string> { "a.plist", "b.plist", "c.plist" }));
    EXPECT_EQ(manager.getSystemCount(), 3u);
}

TEST(SystemManager, ASystemRegisteredTwiceHearsTwiceAndNoSystemsHearNothing)
{
    std::vector<std::string> trace;
    Probe a("a", trace);
    // With nobody registered, broadcasts must simply return, the sheet set stays as it was passed,
    // and the static draw system is null.
    SystemManager empty;
    empty.update(false, 1.0f / 6.0f);
    empty.entityRemoved(3);
    std::set<std::string> sheets;
    empty.collectSpriteSheets(sheets);
    EXPECT_TRUE(sheets.empty());
    EXPECT_EQ(empty.getStaticDrawSystem(), nullptr);

    SystemManager manager;
    manager.addSystem(a);
    manager.addSystem(a);
    manager.entityRemoved(3);
    EXPECT_EQ(trace, (std::vector<std::string> { "a: removed 3", "a: removed 3" }));
    // Going before the manager takes every registration with it.
    manager.removeSystem(a);
    // Drops the two lines from before the removal, so an empty trace afterwards means that neither
    // of the two registrations survived.
    trace.clear();
    manager.entityRemoved(4);
    EXPECT_TRUE(trace.empty());
}

TEST(SystemManager, ANestedBroadcastCompletesInsideTheOuterOne)
{
    std::vector<std::string> trace;
    Probe a("a", trace);
    Probe b("b", trace);
    Probe c("c", trace);
    SystemManager manager;
    for (Probe* probe : { &a, &b, &c })
        manager.addSystem(*probe);
    // b removes an entity during its step, and a removes another while hearing of it.
    b.onUpdate = [&] {
        // Both calls go through the manager while its update loop stands at b, so c hears of the
        // removal before it gets its own update.
        manager.entityWillBeRemoved(5, state::RemovalReason::Destroyed);
        manager.entityRemoved(5);
    };
    a.onRemoved = [&](uint32_t id) {
        // The check on the id ends the recursion: removing 6 calls this hook again, and without
        // the check it would broadcast 6 without end.
        if (id == 5)
            manager.entityRemoved(6);
    };
    manager.update(false, 1.0f / 6.0f);
    // Read as nested calls: b's update opens the removal of 5. When a hears "removed 5", its hook
    // sends 6 to a, b and c in full, and only then do b and c hear of 5. The outer update resumes
    // last, with c.
    EXPECT_EQ(trace,
        (std::vector<std::string> { "a: update last 1", "b: update last 1", "a: will 5 0", "b: will 5 0",
            "c: will 5 0", "a: removed 5", "a: removed 6", "b: removed 6", "c: removed 6", "b: removed 5",
            "c: removed 5", "c: update last 1" }));
}

TEST(SystemManager, TheGamesSystemsRunInTheirTablesOrderWhateverOrderTheyJoinIn)
{
    std::vector<std::string> trace;
    std::vector<std::unique_ptr<Probe>> probes;
    // Each probe is named after its slot number, so the trace reads directly as the order of the
    // slots.
    for (size_t slot = 0; slot < systems::kGameSystemCount; ++slot)
        probes.push_back(std::make_unique<Probe>(std::to_string(slot), trace));
    SystemManager manager;
    // The simulation's first, the drawing ones later, each in a scrambled order.
    const std::vector<size_t> joining { 20, 0, 13, 3, 1, 19, 2, 4, 6, 5, 8, 18, 7, 21, 9, 12, 11, 10, 14, 16,
        15, 17 };
    // The list must name each slot once. A slot added to the table fails here first, before the
    // loop could leave a probe unregistered.
    ASSERT_EQ(joining.size(), systems::kGameSystemCount);
    for (size_t slot : joining)
        manager.addSystem(*probes[slot], static_cast<SystemSlot>(slot));
    // Probes without a place go last, in the order added, and a second system of
    // a slot goes after the first.
    Probe late("late", trace);
    // Move is slot 0 and already taken by probe "0", so this one must land between "0" and "1"
    // even though it joins after all the others.
    Probe extraMove("move2", trace);
    manager.addSystem(late);
    manager.addSystem(extraMove, SystemSlot::Move);
    manager.update(false, 1.0f / 6.0f);
    std::vector<std::string> expected { "0: update last 1", "move2: update last 1" };
    for (size_t slot = 1; slot < systems::kGameSystemCount; ++slot)
        expected.push_back(std::to_string(slot) + ": update last 1");
    expected.push_back("late: update last 1");
    EXPECT_EQ(trace, expected);
    // These pin the enum's numbers themselves; the trace above only shows that slots run in
    // ascending order, not which system owns which number.
    EXPECT_EQ(static_cast<size_t>(SystemSlot::StaticDraw), 12u);
    EXPECT_EQ(static_cast<size_t>(SystemSlot::OffMapEntity), 20u);
}

// A static draw system over the sample's crossroads, on layers of its own.
struct StaticDraw {
    // The body runs once the members below are built, and sets the search path before a test loads
    // a scenario.
    StaticDraw() { headless.files().setSearchPaths({ "art/sd/" }); }

    // The order of the members matters: they are initialised from top to bottom, and sim, frames
    // and system all draw on headless, while system also takes the three nodes and frames.
    // Destruction runs in reverse, so system goes before the things it refers to.
    app::HeadlessSimulation headless { rootSystemManager() };
    app::SimulationObjects& sim = headless.objects();
    engine::RefPtr<engine::Node> base = engine::Node::create();
    engine::RefPtr<engine::Node> mid = engine::Node::create();
    engine::RefPtr<engine::Node> top = engine::Node::create();
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    drawing::StaticDrawSystem system { sim.entityManager, sim.mod, *base, *mid, *top, sim.artInfo, frames,
        sim.playerManager, sim.eventManager };
};

TEST(SystemManager, TheStaticDrawSystemGetsTheDrawnMapAfterEverySystemHeardOfTheLoad)
{
    StaticDraw draw;
    ASSERT_TRUE(draw.headless.loadFile(
        rootSystemManager() + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true));
    std::vector<std::string> trace;
    Probe before("before", trace);
    Probe after("after", trace);
    SystemManager manager;
    manager.addSystem(before, SystemSlot::Move);
    manager.addSystem(draw.system, SystemSlot::StaticDraw);
    manager.addSystem(after, SystemSlot::PlanView);
    // The manager recognises the static draw system from its registration alone; no separate call
    // hands it over.
    EXPECT_EQ(manager.getStaticDrawSystem(), &draw.system);

    // Built from empty contents, since only its address is compared here.
    staticview::WorldRepresentation representation { staticview::WorldRepresentation::Contents {} };
    // Filled by the hooks during the broadcast: each entry is the map that the draw system held at
    // the moment a probe heard of the load. Two nulls, followed by the real address after the
    // call, prove that the handover comes last.
    std::vector<const staticview::WorldRepresentation*> seen;
    for (Probe* probe : { &before, &after })
        probe->onLoaded = [&] { seen.push_back(draw.system.getWorldRepresentation()); };
    manager.scenarioLoaded(*draw.headless.world(), &representation);
    EXPECT_EQ(trace, (std::vector<std::string> { "before: loaded", "after: loaded" }));
    EXPECT_EQ(seen, (std::vector<const staticview::WorldRepresentation*> { nullptr, nullptr }));
    EXPECT_EQ(draw.system.getWorldRepresentation(), &representation);
    // Unloading must also drop the pointer, so the draw system does not keep a map whose scenario
    // is gone.
    manager.unloaded();
    EXPECT_EQ(draw.system.getWorldRepresentation(), nullptr);

    // Without a static draw system the map goes to nobody; gone, it is forgotten.
    manager.removeSystem(draw.system);
    EXPECT_EQ(manager.getStaticDrawSystem(), nullptr);
    Quiet quiet;
    manager.addSystem(quiet);
    // A map is passed again, but the draw system is no longer registered, so its pointer must stay
    // null as unloading left it.
    manager.scenarioLoaded(*draw.headless.world(), &representation);
    EXPECT_EQ(draw.system.getWorldRepresentation(), nullptr);
}

} // namespace
