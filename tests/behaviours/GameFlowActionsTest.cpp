/*
 * Runs the game flow nodes on the turn counter or on a unit and checks three things: the status
 * returned, the state left in the components and the events heard. Most tests place an order on a
 * behaviour tree, run the node once through run() and expect the order to be gone, whether it was
 * carried out or refused. Tests that rebuild the world must give the counter its tree again before
 * run() can use it. Where events are counted, listening starts after the setup and ends before the
 * next row, so that rows do not mix.
 */
#include "behaviours/GameFlowActions.h"
#include "behaviours/MoveActionFixture.h"
#include "components/ActionPointsComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MoveComponent.h"
#include "components/PlanComponent.h"
#include "gamerules/tables/Die.h"
#include "orders/DeploymentOrder.h"
#include "orders/PlanOrder.h"
#include "orders/ResignOrder.h"

#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using components::TurnCounterStage;
using scripting::EventId;

// The fixture is inherited as protected, which still lets the test bodies use its members, since
// TEST_F derives a class from this one.
class GameFlowActionsTest : public testing::Test, protected testbehaviours::MoveActionFixture
{
protected:
    // run() needs a tree on the entity it updates. A test that reloads the map or loads a world
    // loses this one and adds it again.
    GameFlowActionsTest() { add<components::BehaviourTreeComponent>(kCounter); }

    // Fetched on each call, so it stays right after the world has been rebuilt; a reference kept
    // across a reload would not.
    components::TurnCounterComponent& counter()
    {
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }
    NodeStatus run(const behaviours::BehaviourNode& node, uint32_t id)
    {
        return node.update(tree(id), context(), id, kStep);
    }

    static constexpr float kStep = 1.0f / 60.0f;
};

// The points are the base less the deduction, never below zero, plus the roll. They are set by the
// StartGame event itself, not by an update.
TEST_F(GameFlowActionsTest, ActionPointsAreTheBaseLessTheDeductionPlusAD3)
{
    struct Case {
        int32_t base;
        int32_t deduction;
        // The part of the result that does not depend on the die: 4 less 6 is held at 0, 6 less 4
        // gives 2, and 5 less 0 gives 5.
        int32_t fixed;
    };
    const Case cases[] = { { 4, 6, 0 }, { 6, 4, 2 }, { 5, 0, 5 } };
    behaviours::PointsDeterminationAction node(1, graph.die);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " less " + std::to_string(c.deduction));
        auto& points = actionPoints(kSideA, 0);
        points.side = static_cast<int32_t>(kSideA);
        points.basePoints = c.base;
        points.basePointsDeduction = c.deduction;
        auto& other = actionPoints(kSideB, 0);
        other.side = static_cast<int32_t>(kSideB);
        counter().firstSide = kSideA;
        // A second die set to the same state foretells the roll without advancing the real one. It
        // must be copied before the event, since the event uses the die up. In the second row a
        // roll of 2 would give 2 + 2 = 4 points.
        gamerules::Die shadow;
        shadow.setStateText(graph.die.getStateText());
        const int32_t roll = shadow.rollD3();

        node.onEvent(scripting::EventData(EventId::StartGame), tree(kCounter), context(), kCounter);

        EXPECT_EQ(points.points, c.fixed + roll);
        EXPECT_EQ(other.points, 0) << "only the first side rolls at the start";
        // An ordinary update must neither roll again nor add to the points, hence the same
        // comparison once more below.
        EXPECT_EQ(run(node, kCounter), NodeStatus::Idle) << "nothing between the turns' starts";
        EXPECT_EQ(points.points, c.fixed + roll);
        // Removed so that the next row starts with fresh components on both sides.
        entities.removeComponent(kSideA, components::ComponentType::ActionPoints);
        entities.removeComponent(kSideB, components::ComponentType::ActionPoints);
    }
}

TEST_F(GameFlowActionsTest, ResigningEndsATwoSideGameOnly)
{
    struct Case {
        const char* what;
        int sides;
        TurnCounterStage stage;
        NodeStatus expected;
    };
    const Case cases[] = {
        { "two sides", 2, TurnCounterStage::Playing, NodeStatus::Succeeded },
        { "three sides", 3, TurnCounterStage::Playing, NodeStatus::Failed },
        { "before the game", 2, TurnCounterStage::Pregame, NodeStatus::Failed },
    };
    behaviours::ResignAction node(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A finished game leaves the stage at Over and a winner set, so every row starts from a
        // new map.
        reloadMap({});
        add<components::BehaviourTreeComponent>(kCounter);
        // A third entity with a SideComponent is enough to make it a three-sided game, in which
        // resigning names no winner and is refused.
        if (c.sides == 3) {
            unit(4);
            add<components::SideComponent>(4);
        }
        counter().stage = c.stage;
        // The side whose turn it is resigns, so the win must go to kSideB.
        counter().phasingSide = kSideA;
        tree(kCounter).order = std::make_shared<orders::ResignOrder>(kCounter);
        heard.clear();
        listen({ EventId::GameOver });

        EXPECT_EQ(run(node, kCounter), c.expected);
        stopListening();
        // A refused order is removed as well; left in place it would be met again on the next
        // update.
        EXPECT_EQ(tree(kCounter).order, nullptr);
        const bool over = c.expected == NodeStatus::Succeeded;
        // On refusal the stage must be what the row set, not merely something other than Over.
        EXPECT_EQ(counter().stage, over ? TurnCounterStage::Over : c.stage);
        EXPECT_EQ(heard.size(), over ? 1u : 0u);
        if (over) {
            EXPECT_EQ(counter().winner, kSideB);
        }
    }
}

// The chance to return decides. With 30 the unit is taken off as undeployed but kept as an entity;
// the second unit, with no chance set, is removed from the game.
TEST_F(GameFlowActionsTest, AReinforcementThatMayReturnStaysWhenItLeaves)
{
    behaviours::LeaveGameAction node(1);
    mover(10, kSideA, 20, 4.0f);
    add<components::DeploymentComponent>(10).returnChance = 30;
    entities.get<components::DeploymentComponent>(10)->deployed = true;
    entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), 10);
    // Set to something other than zero so that the check below can show the node stopping the
    // unit.
    entities.get<components::MoveComponent>(10)->velocity = { 1.0f, 2.0f, 0.0f };
    mover(11, kSideA, 21, 4.0f);
    add<components::DeploymentComponent>(11).deployed = true;
    listen({ EventId::EntityRemoved });

    EXPECT_EQ(run(node, 10), NodeStatus::Succeeded);
    // An assertion, because the next lines dereference the unit's components.
    ASSERT_TRUE(entities.exists(10));
    EXPECT_FALSE(entities.get<components::DeploymentComponent>(10)->deployed);
    EXPECT_EQ(entities.get<components::MoveComponent>(10)->velocity.x, 0.0f);
    EXPECT_TRUE(heard.empty());

    // The same listener is still active, so the list at the end also proves that the first unit
    // raised no EntityRemoved.
    EXPECT_EQ(run(node, 11), NodeStatus::Succeeded);
    EXPECT_FALSE(entities.exists(11));
    EXPECT_EQ(heard, (std::vector<std::string> { "EntityRemoved" }));
}

TEST_F(GameFlowActionsTest, DeployingToAPointNamedDeployTakesItsFacing)
{
    std::string json = testsupport::flatWorldJson(12, 12);
    // Drops the closing brace of the world object so that a deployment point can be appended as
    // one more member; the added text closes the object again.
    json.pop_back();
    json += R"(, "dep": [{"id": 1, "n": "deploy-west", "pos": [4, 2], "f": [-1, 0], "al": 2}]})";
    // Loading a world replaces the one the fixture set up, so the sides and the counter's tree
    // have to be made again below.
    graph.loadWorld(graph.worldBuilder.build(json.c_str(), "flat.json"));
    graph.systemManager.scenarioLoaded(world(), nullptr);
    setUpSides();
    add<components::BehaviourTreeComponent>(kCounter);
    const int32_t pointHex = world().getHexAt({ 4.0f, 2.0f })->getIndex();
    behaviours::DeploymentAction node(1);
    struct Case {
        const char* what;
        int32_t hex;
        float facingX;
    };
    // Any hex but the point's own will do: 77, or 78 should the point happen to lie on 77.
    const int32_t elsewhere = pointHex == 77 ? 78 : 77;
    // At the point the unit takes the point's facing, x = -1. Elsewhere it ends facing +x.
    const Case cases[] = { { "at the point", pointHex, -1.0f }, { "elsewhere", elsewhere, 1.0f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mover(10, kSideA, 5, 4.0f);
        add<components::DeploymentComponent>(10);
        tree(10).order = std::make_shared<orders::DeploymentOrder>(10, static_cast<uint32_t>(c.hex), 0);
        heard.clear();
        listen({ EventId::Deployment });
        EXPECT_EQ(run(node, 10), NodeStatus::Succeeded);
        stopListening();
        EXPECT_EQ(graph.positionInfo.getHexIndex(10), c.hex);
        EXPECT_EQ(entities.get<components::FacingComponent>(10)->x, c.facingX);
        EXPECT_TRUE(entities.get<components::DeploymentComponent>(10)->deployed);
        EXPECT_EQ(tree(10).order, nullptr);
        EXPECT_EQ(heard, (std::vector<std::string> { "Deployment" }));
        // The next row creates its unit under the same id, so this one has to go first.
        entities.destroyEntity(10, state::RemovalReason::ScriptRemoved);
    }
    // An order of another kind is refused, yet it is still taken off the tree.
    tree(kCounter).order = std::make_shared<orders::ResignOrder>(kCounter);
    EXPECT_EQ(run(node, kCounter), NodeStatus::Failed) << "not a deployment order";
    EXPECT_EQ(tree(kCounter).order, nullptr);
}

TEST_F(GameFlowActionsTest, ThePregameDeploymentIsSetFromTheStateOnEveryDevice)
{
    struct Case {
        const char* what;
        uint32_t local;
        // Turn 0 is deployment before the game. With the only unit due on turn 2 there is nothing
        // to open, and the node stays Idle.
        int32_t deployTurn;
        NodeStatus expected;
        bool told;
    };
    const Case cases[] = {
        { "the deploying player's device", kSideA, 0, NodeStatus::Succeeded, true },
        // Told too: the deploying side's sight opens on every device alike.
        { "the other player's device", kSideB, 0, NodeStatus::Succeeded, true },
        { "nobody to deploy before the game", kSideA, 2, NodeStatus::Idle, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reloadMap({});
        add<components::BehaviourTreeComponent>(kCounter);
        mover(10, kSideA, 20, 4.0f);
        add<components::DeploymentComponent>(10).turn = c.deployTurn;
        // The local player is the one difference between the first two rows, and both expect the
        // same counter state and the same event.
        graph.playerManager.setLocalPlayerId(c.local);
        behaviours::PreGameDeploymentAction node(1, &graph.playerManager, graph.eventManager);
        heard.clear();
        listen({ EventId::EnterDeployment });

        EXPECT_EQ(run(node, kCounter), c.expected);
        stopListening();
        const bool entered = c.expected == NodeStatus::Succeeded;
        EXPECT_EQ(counter().deploying, entered);
        EXPECT_EQ(counter().deploymentStep, entered ? 1 : 0);
        EXPECT_EQ(heard.size(), c.told ? 1u : 0u);
        // The second run comes after listening has stopped, so the event count above covers the
        // first run alone.
        EXPECT_EQ(run(node, kCounter), NodeStatus::Idle) << "once only";
    }
}

TEST_F(GameFlowActionsTest, APlanOrderSetsTheTurnsHexAndAnnouncesIt)
{
    behaviours::PlanAction node(1);
    mover(10, kSideA, 20, 4.0f);
    auto& plan = add<components::PlanComponent>(10);
    // Pairs of turn and hex: hex 5 for turn 3 and hex 6 for turn 4.
    plan.entries = { { 3, 5 }, { 4, 6 } };
    listen({ EventId::Plan });
    struct Case {
        int32_t turn;
        NodeStatus expected;
    };
    // The order for turn 4 finds its entry and changes the hex from 6 to 99. Turn 7 has no entry,
    // so the order fails and none is added.
    for (const Case& c : { Case { 4, NodeStatus::Succeeded }, Case { 7, NodeStatus::Failed } }) {
        tree(10).order = std::make_shared<orders::PlanOrder>(10, c.turn, 99);
        EXPECT_EQ(run(node, 10), c.expected);
        EXPECT_EQ(tree(10).order, nullptr);
    }
    EXPECT_EQ(plan.entries[0].hex, 5);
    EXPECT_EQ(plan.entries[1].hex, 99);
    // One event for two orders: the refused one is not announced.
    EXPECT_EQ(heard, (std::vector<std::string> { "Plan" }));
}

} // namespace
