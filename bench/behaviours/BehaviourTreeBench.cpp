// One behaviour-tree step for 200 units of the sample tree's shape with no
// order (goal: under 50 microseconds), the same with 20 of them in a running
// action (goal: under 150 microseconds), and one event that the trees listen
// to handed to 200 units (goal: under 20 microseconds).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "app/SearchPathTreeFiles.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "components/BehaviourTreeComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "simtypes/BehaviourNode.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "systems/BehaviourTreeSystem.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// Measures the stepping of behaviour trees and the delivery of an event to them, with two node
// types replaced by stubs. Units prepares it all: it writes the tree to a scratch folder, puts the
// stubs into a library of its own, builds a tree system on that library and creates the entities,
// setting ready only when everything worked. The stubs count their calls in static tallies, which
// the benchmarks compare before and after the loop to prove that the trees were really reached.
// The tallies outlive a single benchmark run, so only their differences mean anything.
constexpr uint32_t kUnits = 200;
// The units take consecutive ids from here, 0x80000010 to 0x800000D7. With an even first id and an
// even number of units exactly half of the ids are odd, which the check of the event benchmark
// relies on.
constexpr uint32_t kFirstUnit = 0x80000010u;
// Lies below the range of the units, so the two cannot collide.
constexpr uint32_t kCounter = 0x80000001u;

// The sample ground unit's tree, with a Plan branch whose action keeps running
// and a node that listens to MoveCompleted.
constexpr const char* kTree = R"({
    "root": { "type": "Priority", "children": [
        { "type": "Sequence", "children": [{ "type": "HaveOrder", "order": "EndTurn" }, { "type": "EndTurn" }] },
        { "type": "Sequence", "children": [{ "type": "HaveOrder", "order": "Move" }, { "type": "Pathfind" },
            { "type": "PathMove" }] },
        { "type": "Sequence", "children": [{ "type": "HaveOrder", "order": "RangedAttack" },
            { "type": "Priority", "children": [
                { "type": "Sequence", "children": [{ "type": "AttackingWithTurret", "turret": true },
                    { "type": "AimTurret" }, { "type": "RangedAttack" }] },
                { "type": "Sequence", "children": [{ "type": "AttackingWithTurret", "turret": false },
                    { "type": "FaceTarget" }, { "type": "RangedAttack" }] }] }] },
        { "type": "Sequence", "children": [{ "type": "HaveOrder", "order": "Face" }, { "type": "FaceTarget" }] },
        { "type": "Sequence", "children": [{ "type": "HaveOrder", "order": "Plan" }, { "type": "Plan" }] },
        { "type": "FaceAttacker" }
    ] }
})";

// Takes the place of the Plan node and never finishes, so a unit with a PlanOrder stays active at
// every step. Its walk ends in the Plan branch and does not get to the Listener behind it.
class RunningAction : public behaviours::BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;
    behaviours::NodeType nodeType() const override { return behaviours::NodeType::Plan; }
    behaviours::NodeStatus update(
        components::BehaviourTreeComponent&, behaviours::BehaviourContext&, uint32_t, float) const override
    {
        return behaviours::NodeStatus::Running;
    }
};

// Takes the place of the FaceAttacker node, the last child of the root. The branches before it
// each begin with HaveOrder, so a unit without an order falls through to this node once in a step,
// and counting the updates here counts the idle units walked.
class Listener : public behaviours::BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;
    behaviours::NodeType nodeType() const override { return behaviours::NodeType::FaceAttacker; }
    void addEventTypes(std::set<int32_t>& types) const override
    {
        // Declares the event the node wants; the event benchmark raises this same type.
        types.insert(static_cast<int32_t>(scripting::EventId::MoveCompleted));
    }
    behaviours::NodeStatus update(
        components::BehaviourTreeComponent&, behaviours::BehaviourContext&, uint32_t, float) const override
    {
        // The tally is static, so this const method may change it and all instances of the node
        // share it.
        ++updates;
        // With Failed, the Priority node has no child left to try, and the unit stays idle for the
        // next step.
        return behaviours::NodeStatus::Failed;
    }
    void onEvent(const scripting::EventData&, components::BehaviourTreeComponent&,
        behaviours::BehaviourContext&, uint32_t entity) const override
    {
        // Adds 1 for an odd id and 0 for an even one, so one event to all 200 units adds 100.
        heard += entity & 1;
    }
    // May wrap in a long run. The check after the loop works out its expected count in the same 32
    // bits, so the comparison still holds.
    static inline uint32_t heard = 0;
    // Units whose walk reached the last branch: every unit without an order.
    static inline uint64_t updates = 0;
};

// The least an order needs to let a unit into the Plan branch: its type is what counts, while its
// cost is 0 and it never finishes the entity.
class PlanOrder : public orders::Order
{
public:
    explicit PlanOrder(uint32_t entity)
        : entity_(entity)
    {
    }
    orders::OrderType type() const override { return orders::OrderType::Plan; }
    uint32_t entity() const override { return entity_; }
    bool finishesEntity(state::EntityManager&, logic::CombatInfo&, const staticmodel::World&,
        logic::EntityInfo&, logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return false;
    }
    std::string describe() const override { return "Plan"; }
    // Compares the type alone, so the plan orders of two different units are equal.
    bool equals(const orders::Order& other) const override { return other.type() == type(); }
    int actionPointCost() const override { return 0; }
    std::shared_ptr<orders::Order> clone() const override { return std::make_shared<PlanOrder>(entity_); }
    uint32_t serialize(flatbuffers::FlatBufferBuilder&, uint8_t& unionCode) const override
    {
        // Only the code is set; nothing is written to the builder, and the returned offset is 0.
        unionCode = 18;
        return 0;
    }

private:
    uint32_t entity_;
};

struct Units {
    // Gives a PlanOrder to the first running units of an even spread and leaves the others without
    // an order. An early return leaves ready false and system null, so callers must test ready
    // before they use the system. The value of running must not exceed kUnits, or the stride below
    // becomes 0 and is divided by.
    explicit Units(uint32_t running)
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        // The folders have to exist first, since an ofstream does not create them.
        std::filesystem::create_directories(folder.path / "data" / "behaviours");
        std::ofstream(folder.path / "data" / "behaviours" / "bench.json") << kTree;
        files = std::make_unique<engine::FileUtils>(folder.path.string() + "/");
        trees = std::make_unique<app::SearchPathTreeFiles>(*files);
        library = std::make_unique<behaviours::BehaviourTreeLibrary>(*trees, graph.blueprintManager,
            graph.replaySystem, graph.mod, graph.eventManager, graph.weaponSpecs, graph.entityManager,
            graph.combatInfo, graph.spawner, graph.die, graph.gameLog);
        using Options = behaviours::BehaviourTreeLibrary::NodeOptions;
        // Both builders are set before getTree is called, so that the tree is built with the stubs
        // instead of the library's own nodes.
        library->setNodeBuilder(behaviours::NodeType::Plan,
            [](int32_t id, const Options&) { return std::make_unique<RunningAction>(id); });
        library->setNodeBuilder(behaviours::NodeType::FaceAttacker,
            [](int32_t id, const Options&) { return std::make_unique<Listener>(id); });
        // The name is that of the file written above, without its extension.
        const behaviours::BehaviourTree* tree = library->getTree("bench");
        if (!tree)
            return;
        system = std::make_unique<systems::BehaviourTreeSystem>(graph.entityManager, graph.eventManager,
            graph.positionInfo, graph.entityInfo, graph.combatInfo, graph.moveInfo, *library,
            graph.replaySystem, graph.commandManager, graph.blueprintManager, graph.spawner, graph.mod);
        state::EntityManager& entities = graph.entityManager;
        entities.createEntity(kCounter, state::SpawnType::GameLoad);
        entities.addComponent(std::make_unique<components::TurnCounterComponent>(), kCounter);
        for (uint32_t i = 0; i < kUnits; ++i) {
            const uint32_t id = kFirstUnit + i;
            entities.createEntity(id, state::SpawnType::GameLoad);
            auto component = std::make_unique<components::BehaviourTreeComponent>();
            // All units share one tree. This works because the node methods are const and are
            // handed the component of the unit they act for.
            component->tree = tree;
            // With 20 running the stride is 200 / 20 = 10, so units 0, 10, up to 190 get an order.
            // When the division leaves a rest, the second test stops the surplus: 30 gives a
            // stride of 6 and 34 multiples, of which the first 30 count. With 0 the stride is 200,
            // unit 0 passes the first test, and 0 < 0 turns it down.
            if (i % (kUnits / (running ? running : 1)) == 0
                && i / (kUnits / (running ? running : 1)) < running)
                component->order = std::make_shared<PlanOrder>(id);
            entities.addComponent(std::move(component), id);
        }
        ready = true;
    }
    ~Units()
    {
        // The system refers to the library and to the simulation's managers, so it goes first,
        // while they and the entities still exist.
        system.reset();
        if (sim.isModLoaded())
            sim.objects().entityManager.clear();
    }

    // A member of its own, so that the folder is removed by member destruction, after the library
    // and the file classes declared below it are gone.
    struct Folder {
        Folder()
        {
            char name[] = "/tmp/tessel-tree-bench-XXXXXX";
            // mkdtemp fills in the name before the path is made from it. On failure the path is
            // one that is not expected to exist.
            path = mkdtemp(name) ? std::filesystem::path(name) : std::filesystem::path("/nonexistent");
        }
        ~Folder()
        {
            // The overload with an error code reports a failure without throwing, which a
            // destructor must not do.
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::filesystem::path path;
    };

    benchsupport::QuietLogger quiet;
    // Declared before the library and the system, which keep references into it; members are
    // destroyed in reverse order, so the simulation outlives both.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    Folder folder;
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<app::SearchPathTreeFiles> trees;
    std::unique_ptr<behaviours::BehaviourTreeLibrary> library;
    std::unique_ptr<systems::BehaviourTreeSystem> system;
    bool ready = false;
};

// Times steps with the given number of running units, then checks that the work was really done.
// One step is run before the loop, so that the first activation of the units is not timed.
void stepWith(benchmark::State& state, uint32_t running)
{
    Units units(running);
    if (!units.ready) {
        state.SkipWithError("the sample mod or the bench tree did not load");
        return;
    }
    // Steps of no length: a running action is never cut off by the time limit here.
    units.system->update(false, 0.0f);
    // Read after the untimed step, which therefore does not enter the count.
    const uint64_t before = Listener::updates;
    for (auto _ : state)
        units.system->update(false, 0.0f);
    const auto* counter = units.sim.objects().entityManager.get<components::TurnCounterComponent>(kCounter);
    // A step that returned early walks no tree.
    const uint64_t walked = Listener::updates - before;
    // Exactly the units with an order must be active, and each idle unit must have reached the
    // Listener once per step: with 20 running, 1000 iterations must add 180,000 updates.
    if (!counter || counter->activeEntities.size() != running
        || walked != static_cast<uint64_t>(state.iterations()) * (kUnits - running)) {
        state.SkipWithError("the step did not walk every idle unit's tree");
        return;
    }
    state.counters["active"] = static_cast<double>(counter->activeEntities.size());
}

} // namespace

static void BM_BehaviourStep200IdleUnits(benchmark::State& state)
{
    stepWith(state, 0);
}
BENCHMARK(BM_BehaviourStep200IdleUnits)->Unit(benchmark::kMicrosecond);

static void BM_BehaviourStep200UnitsWith20Running(benchmark::State& state)
{
    stepWith(state, 20);
}
BENCHMARK(BM_BehaviourStep200UnitsWith20Running)->Unit(benchmark::kMicrosecond);

static void BM_BehaviourEventTo200Units(benchmark::State& state)
{
    // No unit has an order, and the tree system is never stepped here; the loop measures the
    // delivery alone.
    Units units(0);
    if (!units.ready) {
        state.SkipWithError("the sample mod or the bench tree did not load");
        return;
    }
    scripting::EventManager& events = units.sim.objects().eventManager;
    const scripting::EventArgsU event(scripting::EventId::MoveCompleted, 3);
    // The tally is static and keeps what earlier runs of this benchmark added.
    const uint32_t before = Listener::heard;
    for (auto _ : state)
        events.raise(event);
    // Half the units have an odd id: each event reaches 100 of them.
    if (Listener::heard - before != static_cast<uint32_t>(state.iterations()) * (kUnits / 2))
        state.SkipWithError("the event did not reach every tree");
}
BENCHMARK(BM_BehaviourEventTo200Units)->Unit(benchmark::kMicrosecond);
