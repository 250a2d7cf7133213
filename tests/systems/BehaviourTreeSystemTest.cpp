// The behaviour-tree system: the order of the runs, the active set with its
// ActionStarted and ActionCompleted, the arrivals, the time limit, what waits
// for the end of a step, the events handed to the trees and the request queues.
#include "systems/BehaviourTreeSystem.h"

#include "behaviours/BehaviourTestSupport.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "orders/FakeOrder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using behaviours::NodeStatus;
using behaviours::NodeType;
using orders::OrderType;
using scripting::EventId;
using testorders::FakeOrder;

namespace
{

constexpr uint32_t kCounterBehaviourTreeSystem = 0x80000001u;
constexpr float kStepBehaviourTreeSystem = 1.0f / 6;

// Records the units whose arrival tree runs; destroys those it is told to.
class ArrivalNode : public behaviours::BehaviourNode
{
public:
    ArrivalNode(int32_t id, std::vector<uint32_t>& log, std::set<uint32_t>& destroy)
        : BehaviourNode(id)
        , log_(log)
        , destroy_(destroy)
    {
    }
    NodeType nodeType() const override { return NodeType::Crash; }
    NodeStatus update(components::BehaviourTreeComponent&, behaviours::BehaviourContext& context,
        uint32_t entity, float) const override
    {
        log_.push_back(entity);
        if (destroy_.count(entity))
            context.entities.destroyEntity(entity, state::RemovalReason {});
        return NodeStatus::Succeeded;
    }

private:
    std::vector<uint32_t>& log_;
    std::set<uint32_t>& destroy_;
};

// Listens to MoveCompleted and records who heard it; fails every update.
class ListeningNode : public behaviours::BehaviourNode
{
public:
    ListeningNode(int32_t id, std::vector<uint32_t>& heard)
        : BehaviourNode(id)
        , heard_(heard)
    {
    }
    NodeType nodeType() const override { return NodeType::Deployment; }
    void addEventTypes(std::set<int32_t>& types) const override
    {
        types.insert(static_cast<int32_t>(EventId::MoveCompleted));
    }
    NodeStatus update(
        components::BehaviourTreeComponent&, behaviours::BehaviourContext&, uint32_t, float) const override
    {
        return NodeStatus::Failed;
    }
    void onEvent(const scripting::EventData&, components::BehaviourTreeComponent&,
        behaviours::BehaviourContext&, uint32_t entity) const override
    {
        heard_.push_back(entity);
    }

private:
    std::vector<uint32_t>& heard_;
};

// Raises a spawn of the next unit in the middle of a step, then runs one step.
class SpawningNode : public behaviours::BehaviourNode
{
public:
    using BehaviourNode::BehaviourNode;
    NodeType nodeType() const override { return NodeType::PostForceMarchRoll; }
    NodeStatus update(components::BehaviourTreeComponent& component, behaviours::BehaviourContext& context,
        uint32_t entity, float) const override
    {
        context.events.raise(scripting::EventArgsUU(EventId::EntitySpawned, entity + 1, 2));
        component.order.reset();
        return NodeStatus::Succeeded;
    }
};

class BehaviourTreeSystemTest : public testing::Test, protected testbehaviours::FixtureLibrary
{
protected:
    BehaviourTreeSystemTest()
    {
        using Options = behaviours::BehaviourTreeLibrary::NodeOptions;
        library.setNodeBuilder(NodeType::Plan, [this](int32_t id, const Options&) {
            return std::make_unique<testbehaviours::TestAction>(id, NodeType::Plan, 3, &runs);
        });
        library.setNodeBuilder(NodeType::FaceTarget, [this](int32_t id, const Options&) {
            return std::make_unique<testbehaviours::TestAction>(id, NodeType::FaceTarget, 1 << 30, &runs);
        });
        library.setNodeBuilder(NodeType::Crash, [this](int32_t id, const Options&) {
            return std::make_unique<ArrivalNode>(id, arrived, destroy);
        });
        library.setNodeBuilder(NodeType::Deployment,
            [this](int32_t id, const Options&) { return std::make_unique<ListeningNode>(id, heard); });
        library.setNodeBuilder(NodeType::PostForceMarchRoll,
            [](int32_t id, const Options&) { return std::make_unique<SpawningNode>(id); });
        tree = library.getTree("system-test");
        // The graph's own system would share the turn counter's active set with this one.
        graph.systemManager.removeSystem(graph.behaviourTreeSystem);
        graph.systemManager.addSystem(*system, systems::SystemSlot::BehaviourTree);
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type == EventId::ActionStarted || event.type == EventId::ActionCompleted)
                    events.push_back({ event.type, steps });
            },
            this);
    }

    ~BehaviourTreeSystemTest() override
    {
        graph.eventManager.removeListener(this);
        graph.systemManager.removeSystem(*system);
        graph.systemManager.addSystem(graph.behaviourTreeSystem, systems::SystemSlot::BehaviourTree);
    }

    void addTurnCounter()
    {
        graph.entityManager.createEntity(kCounterBehaviourTreeSystem, state::SpawnType::GameLoad);
        graph.entityManager.addComponent(
            std::make_unique<components::TurnCounterComponent>(), kCounterBehaviourTreeSystem);
    }

    components::TurnCounterComponent& counter()
    {
        return *graph.entityManager.get<components::TurnCounterComponent>(kCounterBehaviourTreeSystem);
    }

    components::BehaviourTreeComponent& unit(uint32_t id)
    {
        graph.entityManager.createEntity(id, state::SpawnType::GameLoad);
        auto component = std::make_unique<components::BehaviourTreeComponent>();
        component->tree = tree;
        graph.entityManager.addComponent(std::move(component), id);
        return *graph.entityManager.get<components::BehaviourTreeComponent>(id);
    }

    void order(uint32_t id, OrderType type)
    {
        graph.entityManager.get<components::BehaviourTreeComponent>(id)->order = FakeOrder::make(type, id);
    }

    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            ++steps;
            system->update(false, kStepBehaviourTreeSystem);
        }
    }

    struct Seen {
        EventId type;
        int step;
        bool operator==(const Seen&) const = default;
    };

    std::vector<uint32_t> runs;
    std::vector<uint32_t> arrived;
    std::set<uint32_t> destroy;
    std::vector<uint32_t> heard;
    std::vector<Seen> events;
    int steps = 0;
    const behaviours::BehaviourTree* tree = nullptr;
    std::unique_ptr<systems::BehaviourTreeSystem> system
        = std::make_unique<systems::BehaviourTreeSystem>(graph.entityManager, graph.eventManager,
            graph.positionInfo, graph.entityInfo, graph.combatInfo, graph.moveInfo, library,
            graph.replaySystem, graph.commandManager, graph.blueprintManager, graph.spawner, graph.mod);
};

} // namespace

TEST_F(BehaviourTreeSystemTest, UnitsRunInAscendingIdWhateverTheirCreationOrder)
{
    ASSERT_NE(tree, nullptr);
    addTurnCounter();
    for (uint32_t id : { 0x80000030u, 0x80000010u, 0x80000020u }) {
        unit(id);
        order(id, OrderType::Plan);
    }
    step();
    EXPECT_EQ(runs, (std::vector<uint32_t> { 0x80000010u, 0x80000020u, 0x80000030u }));
    EXPECT_EQ(counter().activeEntities, (std::set<uint32_t> { 0x80000010u, 0x80000020u, 0x80000030u }));
}

TEST_F(BehaviourTreeSystemTest, AnActionStartsOnceAndCompletesOneStepAfterItsLastUnitStops)
{
    addTurnCounter();
    const int32_t stepIndex = counter().stepIndex;
    unit(0x80000010u);
    unit(0x80000011u);
    order(0x80000010u, OrderType::Plan);
    order(0x80000011u, OrderType::Plan);
    step(); // both start: one ActionStarted
    step(2); // the third run succeeds and clears the order: still active
    EXPECT_EQ(counter().activeEntities.size(), 2u);
    EXPECT_EQ(graph.entityManager.get<components::BehaviourTreeComponent>(0x80000010u)->order, nullptr);
    step(); // the trees fail: inactive, the countdown starts
    EXPECT_TRUE(counter().activeEntities.empty());
    EXPECT_EQ(events, (std::vector<Seen> { { EventId::ActionStarted, 1 } }));
    step(2);
    EXPECT_EQ(events, (std::vector<Seen> { { EventId::ActionStarted, 1 }, { EventId::ActionCompleted, 5 } }));
    EXPECT_EQ(counter().stepIndex, stepIndex + 1);
    EXPECT_EQ(runs.size(), 6u);
}

TEST_F(BehaviourTreeSystemTest, AnActionStartingInTheCountdownStepFollowsTheCompletion)
{
    addTurnCounter();
    unit(0x80000010u);
    unit(0x80000011u);
    order(0x80000010u, OrderType::Plan);
    step(4); // 0x10 active for steps 1-3, inactive at 4
    order(0x80000011u, OrderType::Plan);
    step(); // the countdown ends with 0x11 not yet active: ActionCompleted, then 0x11 starts again
    EXPECT_EQ(events,
        (std::vector<Seen> {
            { EventId::ActionStarted, 1 }, { EventId::ActionCompleted, 5 }, { EventId::ActionStarted, 5 } }));
}

TEST_F(BehaviourTreeSystemTest, WithoutATurnCounterNoTreeRunsButEventsStillReachTheTrees)
{
    unit(0x80000012u);
    unit(0x80000010u);
    order(0x80000010u, OrderType::Plan);
    step(3);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(events.empty());

    EXPECT_TRUE(library.listensTo(static_cast<int32_t>(EventId::MoveCompleted)));
    graph.eventManager.raise(scripting::EventArgsU(EventId::MoveCompleted, 5));
    graph.eventManager.raise(scripting::EventArgsU(EventId::Rally, 5));
    EXPECT_EQ(heard, (std::vector<uint32_t> { 0x80000010u, 0x80000012u })) << "only the event the trees hear";
}

TEST_F(BehaviourTreeSystemTest, ArrivalsRunOnceForScriptSpawnsWithTheirTiming)
{
    addTurnCounter();
    for (uint32_t id = 0x80000010u; id <= 0x80000016u; ++id)
        unit(id);
    // Spawned between two updates: at the update after the next.
    for (uint32_t type : { 0u, 1u, 2u, 3u, 4u, 5u, 7u })
        graph.eventManager.raise(
            scripting::EventArgsUU(EventId::EntitySpawned, 0x80000010u + (type == 7 ? 6 : type), type));
    step();
    EXPECT_TRUE(arrived.empty());
    step();
    EXPECT_EQ(arrived, (std::vector<uint32_t> { 0x80000012u, 0x80000014u, 0x80000016u }));
    step(2);
    EXPECT_EQ(arrived.size(), 3u) << "once only";

    // Spawned during an update: at the next one.
    arrived.clear();
    unit(0x80000020u);
    unit(0x80000021u);
    order(0x80000020u, OrderType::Deployment);
    step();
    EXPECT_TRUE(arrived.empty());
    step();
    EXPECT_EQ(arrived, (std::vector<uint32_t> { 0x80000021u }));
}

TEST_F(BehaviourTreeSystemTest, AUnitThatDestroysItselfOnArrivalIsNotRunFurther)
{
    addTurnCounter();
    unit(0x80000010u);
    order(0x80000010u, OrderType::Plan);
    destroy.insert(0x80000010u);
    graph.eventManager.raise(scripting::EventArgsUU(EventId::EntitySpawned, 0x80000010u, 2));
    step(2);
    EXPECT_EQ(arrived, (std::vector<uint32_t> { 0x80000010u }));
    EXPECT_FALSE(graph.entityManager.exists(0x80000010u));
    EXPECT_EQ(runs, (std::vector<uint32_t> { 0x80000010u })) << "the first step only";
    EXPECT_TRUE(counter().activeEntities.empty());
}

TEST_F(BehaviourTreeSystemTest, AnActionPastTheTimeLimitIsCutOffAndEverythingReset)
{
    addTurnCounter();
    const uint32_t id = 0x80000010u;
    unit(id);
    auto move = std::make_unique<components::MoveComponent>(1.0f);
    move->velocity = { 1, 2, 0 };
    move->acceleration = { 3, 4, 0 };
    graph.entityManager.addComponent(std::move(move), id);
    order(id, OrderType::Face);

    step(600);
    EXPECT_EQ(counter().activeEntities.size(), 1u) << "100 s are not past yet";
    system->getTurnQueue().push({ id, 1, 0, 1 });
    system->getDriftQueue().push({ id, 1, 1 });
    testsupport::LogCapture log;
    step();
    EXPECT_TRUE(log.contains("Action duration limit 100.000000 exceeded, active: 2147483664"));
    EXPECT_TRUE(counter().activeEntities.empty());
    const auto& component = *graph.entityManager.get<components::BehaviourTreeComponent>(id);
    EXPECT_EQ(component.order, nullptr);
    EXPECT_TRUE(component.nodeData.empty());
    const auto& moved = *graph.entityManager.get<components::MoveComponent>(id);
    EXPECT_EQ(moved.velocity.x, 0);
    EXPECT_EQ(moved.acceleration.y, 0);
    EXPECT_EQ(system->getTurnQueue().count(), 0u);
    EXPECT_EQ(system->getDriftQueue().count(), 1u) << "drift and vertical speed are left";
    step();
    EXPECT_EQ(events.back(), (Seen { EventId::ActionCompleted, 602 }));
    EXPECT_EQ(system->getActionTime(), 0.0f);
}

TEST_F(BehaviourTreeSystemTest, TreeReplacementsWaitForTheUnitToStopAndVanishedUnitsAreDropped)
{
    addTurnCounter();
    unit(0x80000010u);
    unit(0x80000011u);
    order(0x80000010u, OrderType::Plan);
    auto replacement = std::make_unique<components::BehaviourTreeComponent>();
    replacement->ordersDisabled = true;
    const auto* replacementPointer = replacement.get();
    testsupport::LogCapture log;
    system->replaceTree(0x80000010u, std::move(replacement));
    system->replaceTree(0x80000011u, std::make_unique<components::BehaviourTreeComponent>());
    graph.entityManager.destroyEntity(0x80000011u, state::RemovalReason {});
    step(3);
    EXPECT_NE(graph.entityManager.get<components::BehaviourTreeComponent>(0x80000010u), replacementPointer);
    step();
    EXPECT_EQ(graph.entityManager.get<components::BehaviourTreeComponent>(0x80000010u), replacementPointer);
    EXPECT_TRUE(log.contains("Replaced the BehaviourTreeComponent for 2147483664"));
    EXPECT_FALSE(log.contains("2147483665")) << "the vanished unit's entry is dropped";
    unit(0x80000011u);
    step();
    EXPECT_EQ(graph.entityManager.get<components::BehaviourTreeComponent>(0x80000011u)->tree, tree)
        << "a later unit under the same id keeps its own tree";
}

TEST_F(BehaviourTreeSystemTest, DestructionsAndEventsWaitForTheEndOfTheStepAndGoInIdOrder)
{
    addTurnCounter();
    for (uint32_t id : { 0x80000010u, 0x80000011u, 0x80000012u })
        unit(id);
    std::vector<uint32_t> destroyed;
    graph.eventManager.subscribe(EventId::EntityDestroyed, &destroyed,
        [&destroyed](unsigned entity, unsigned) { destroyed.push_back(entity); });
    system->scheduleDestroy(0x80000012u, kCounterBehaviourTreeSystem);
    system->scheduleDestroy(0x80000010u, kCounterBehaviourTreeSystem);
    system->scheduleDestroy(0x80000099u, kCounterBehaviourTreeSystem);
    system->queueEvent(std::make_shared<scripting::EventArgsU>(EventId::MoveCompleted, 1));
    EXPECT_TRUE(graph.entityManager.exists(0x80000010u));
    EXPECT_TRUE(heard.empty());
    step();
    EXPECT_EQ(destroyed, (std::vector<uint32_t> { 0x80000010u, 0x80000012u }));
    EXPECT_FALSE(graph.entityManager.exists(0x80000012u));
    EXPECT_EQ(heard, (std::vector<uint32_t> { 0x80000011u }));
    step();
    EXPECT_EQ(destroyed.size(), 2u);
    graph.eventManager.unsubscribe(EventId::EntityDestroyed, &destroyed);
}

TEST_F(BehaviourTreeSystemTest, AnActiveUnitThatIsRemovedEndsTheAction)
{
    addTurnCounter();
    unit(0x80000010u);
    order(0x80000010u, OrderType::Face);
    step();
    graph.entityManager.destroyEntity(0x80000010u, state::RemovalReason {});
    EXPECT_TRUE(counter().activeEntities.empty());
    step();
    EXPECT_EQ(events, (std::vector<Seen> { { EventId::ActionStarted, 1 }, { EventId::ActionCompleted, 2 } }));

    // Units leaving through the turn counter's set go at the end of the step.
    unit(0x80000011u);
    order(0x80000011u, OrderType::Face);
    step();
    counter().entitiesToDeactivate.insert(0x80000011u);
    step();
    EXPECT_TRUE(counter().entitiesToDeactivate.empty());
    EXPECT_TRUE(counter().activeEntities.empty());
    step();
    // The unit still holds its order, so it starts again in the same step.
    EXPECT_EQ(std::vector<Seen>(events.end() - 2, events.end()),
        (std::vector<Seen> { { EventId::ActionCompleted, 5 }, { EventId::ActionStarted, 5 } }));
}

TEST_F(BehaviourTreeSystemTest, AFullQueueDropsTheRequestAndSaysSoOncePerStep)
{
    auto& queue = system->getMoveQueue();
    testsupport::LogCapture log;
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_TRUE(queue.push({ i }));
    EXPECT_FALSE(queue.push({ 256 }));
    EXPECT_FALSE(queue.push({ 257 }));
    EXPECT_EQ(queue.count(), 256u);
    EXPECT_EQ(queue.entries().back().entity, 255u);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
            [](const std::string& line) { return line.find("the move queue is full") != std::string::npos; }),
        1);
    addTurnCounter();
    step();
    EXPECT_FALSE(queue.push({ 258 }));
    EXPECT_EQ(log.lines().size(), 2u) << "said again in the next step";
    queue.clear();
    EXPECT_TRUE(queue.push({ 259 }));
}

TEST_F(BehaviourTreeSystemTest, ADestroyedSystemHearsNoMoreEvents)
{
    unit(0x80000010u);
    graph.systemManager.removeSystem(*system);
    system.reset();
    // With the listener left behind this would reach freed memory.
    graph.eventManager.raise(scripting::EventArgsUU(EventId::EntitySpawned, 0x80000010u, 2));
    graph.eventManager.raise(scripting::EventArgsU(EventId::MoveCompleted, 5));
    EXPECT_TRUE(heard.empty());
    system = std::make_unique<systems::BehaviourTreeSystem>(graph.entityManager, graph.eventManager,
        graph.positionInfo, graph.entityInfo, graph.combatInfo, graph.moveInfo, library, graph.replaySystem,
        graph.commandManager, graph.blueprintManager, graph.spawner, graph.mod);
    graph.systemManager.addSystem(*system);
}

TEST_F(BehaviourTreeSystemTest, TheCountdownAndTheActionTimeAreTheTurnCounters)
{
    // A turn counter read with a completion due (a game saved in that step)
    // raises it at the next step, whatever this system saw before.
    addTurnCounter();
    counter().completionCountdown = 1;
    step();
    EXPECT_EQ(events, (std::vector<Seen> { { EventId::ActionCompleted, 1 } }));
    EXPECT_EQ(counter().completionCountdown, 0);
    step(2);
    EXPECT_EQ(events.size(), 1u) << "once";

    // The time limit counts on from the action time the counter holds.
    events.clear();
    const uint32_t id = 0x80000010u;
    unit(id);
    order(id, OrderType::Face);
    step();
    EXPECT_EQ(counter().actionTime, kStepBehaviourTreeSystem);
    EXPECT_EQ(system->getActionTime(), kStepBehaviourTreeSystem);
    counter().actionTime = 100.0f - kStepBehaviourTreeSystem / 2;
    testsupport::LogCapture log;
    step();
    EXPECT_TRUE(log.contains("Action duration limit 100.000000 exceeded"));
    EXPECT_TRUE(counter().activeEntities.empty());
    EXPECT_EQ(counter().completionCountdown, 1);
    step();
    EXPECT_EQ(events, (std::vector<Seen> { { EventId::ActionStarted, 4 }, { EventId::ActionCompleted, 6 } }));
    EXPECT_EQ(counter().actionTime, 0.0f);
}

// A unit whose tree waits for orders is passed by once a step found it without an
// order or a branch under way. An order brings it back in the step it came in, and
// an event its tree hears for the next step; a tree with other branches always runs.
TEST_F(BehaviourTreeSystemTest, AUnitWaitingForOrdersIsPassedByUntilAnOrderOrAHeardEventComes)
{
    const behaviours::BehaviourTree* waits = library.getTree("waits-for-orders");
    ASSERT_NE(waits, nullptr);
    EXPECT_TRUE(waits->waitsForOrders());
    EXPECT_FALSE(tree->waitsForOrders()) << "system-test has branches that ask for no order";
    addTurnCounter();
    constexpr uint32_t kWaiting = 0x80000010u;
    constexpr uint32_t kAlwaysRun = 0x80000011u;
    unit(kWaiting);
    unit(kAlwaysRun);
    auto component = [this](uint32_t id) -> components::BehaviourTreeComponent& {
        return *graph.entityManager.get<components::BehaviourTreeComponent>(id);
    };
    component(kWaiting).tree = waits;
    step();
    EXPECT_TRUE(component(kWaiting).waiting);
    EXPECT_FALSE(component(kAlwaysRun).waiting);

    order(kWaiting, OrderType::Plan);
    step();
    EXPECT_EQ(runs, (std::vector<uint32_t> { kWaiting })) << "runs in the step its order came in";
    EXPECT_FALSE(component(kWaiting).waiting);
    EXPECT_EQ(counter().activeEntities, (std::set<uint32_t> { kWaiting }));
    step(3); // two more runs end the order; the step after finds nothing to do
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_TRUE(counter().activeEntities.empty());
    EXPECT_TRUE(component(kWaiting).waiting);

    // The other unit's order runs while this one is passed by.
    order(kAlwaysRun, OrderType::Plan);
    step(3);
    EXPECT_EQ(
        runs, (std::vector<uint32_t> { kWaiting, kWaiting, kWaiting, kAlwaysRun, kAlwaysRun, kAlwaysRun }));

    // A heard event wakes it; an event it does not hear leaves it waiting.
    graph.eventManager.raise(scripting::EventArgsU(EventId::Rally, 5));
    EXPECT_TRUE(component(kWaiting).waiting);
    graph.eventManager.raise(scripting::EventArgsU(EventId::MoveCompleted, 5));
    EXPECT_FALSE(component(kWaiting).waiting);
    step();
    EXPECT_TRUE(component(kWaiting).waiting);
    // A reset unit is run again.
    component(kWaiting).reset();
    EXPECT_FALSE(component(kWaiting).waiting);
    // A tree that stops waiting for orders is run whatever the unit's mark says.
    component(kWaiting).waiting = true;
    component(kWaiting).tree = tree;
    step();
    EXPECT_FALSE(component(kWaiting).waiting);
}

namespace
{

constexpr uint32_t kBelowGiver = 0x80000010u;
constexpr uint32_t kGiver = 0x80000012u;
constexpr uint32_t kAboveGiver = 0x80000014u;

// Logs each run; the giver's run hands a Plan order to the units below and above
// it, writing their trees through the store, as the order dispatcher does.
class GivingNode : public behaviours::BehaviourNode
{
public:
    GivingNode(int32_t id, std::vector<uint32_t>& log)
        : BehaviourNode(id)
        , log_(log)
    {
    }
    NodeType nodeType() const override { return NodeType::Plan; }
    NodeStatus update(components::BehaviourTreeComponent& component, behaviours::BehaviourContext& context,
        uint32_t entity, float) const override
    {
        log_.push_back(entity);
        if (entity == kGiver)
            for (uint32_t other : { kBelowGiver, kAboveGiver })
                context.entities.get<components::BehaviourTreeComponent>(other)->order
                    = FakeOrder::make(OrderType::Plan, other);
        component.order.reset();
        return NodeStatus::Succeeded;
    }

private:
    std::vector<uint32_t>& log_;
};

} // namespace

// Units passed by while they wait are not visited at all; one woken in the middle
// of a step is still run in that step when its id lies above the unit that woke
// it, as a walk of every unit would reach it later, and in the next step otherwise.
TEST_F(BehaviourTreeSystemTest, AWaitingUnitWokenDuringAStepRunsWhereAWalkOfEveryUnitWouldReachIt)
{
    library.setNodeBuilder(
        NodeType::Plan, [this](int32_t id, const behaviours::BehaviourTreeLibrary::NodeOptions&) {
            return std::make_unique<GivingNode>(id, runs);
        });
    const behaviours::BehaviourTree* waits = library.getTree("waits-for-orders");
    ASSERT_NE(waits, nullptr);
    addTurnCounter();
    for (uint32_t id : { kBelowGiver, kGiver, kAboveGiver })
        unit(id).tree = waits;
    step(2);
    for (uint32_t id : { kBelowGiver, kGiver, kAboveGiver })
        EXPECT_TRUE(graph.entityManager.peek<components::BehaviourTreeComponent>(id)->waiting) << id;
    EXPECT_TRUE(runs.empty());

    order(kGiver, OrderType::Plan);
    step();
    EXPECT_EQ(runs, (std::vector<uint32_t> { kGiver, kAboveGiver }));
    step();
    EXPECT_EQ(runs, (std::vector<uint32_t> { kGiver, kAboveGiver, kBelowGiver }));
    step(2);
    EXPECT_EQ(runs.size(), 3u) << "all wait again";
    EXPECT_TRUE(counter().activeEntities.empty());
}
