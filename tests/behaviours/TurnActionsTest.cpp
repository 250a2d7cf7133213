/*
 * Drives the nodes that start the game, end a turn and end a phase, and checks the stage, side,
 * turn number and events they leave behind. Each test prepares the turn counter, puts an order
 * into its behaviour tree where the node needs one, and calls update itself, so no other system
 * steps in between. Events named in listen are collected in heard in the order they were raised.
 * Calls within a test build on each other, because the counter keeps the side and turn left by the
 * previous one.
 */
#include "behaviours/TurnActions.h"
#include "behaviours/EndOfTurnRules.h"
#include "behaviours/MoveActionFixture.h"
#include "components/AirSupportComponent.h"
#include "components/CameraComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MoveComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/tables/Die.h"
#include "orders/EndPhaseOrder.h"
#include "orders/EndTurnOrder.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using components::TurnCounterStage;
using scripting::EventId;

// The first die state from 1 on for which the rolls of a scratch die satisfy the test.
std::string dieStateWhere(const std::function<bool(gamerules::Die&)>& test)
{
    // Each candidate is tried on a new die, and the state is returned as it was before the rolls.
    // Setting a real die to it therefore repeats the rolls that satisfied the test.
    for (uint32_t state = 1; state < 100000; ++state) {
        gamerules::Die scratch;
        scratch.setStateText(std::to_string(state));
        if (test(scratch))
            return std::to_string(state);
    }
    // This failure does not stop the test, so a usable state still has to be returned.
    ADD_FAILURE() << "no die state found";
    return "1";
}

class TurnActionsTest : public testing::Test, protected testbehaviours::MoveActionFixture
{
protected:
    // The nodes work on the counter's behaviour tree, which has to be added here, and again by a
    // test that reloads the map.
    TurnActionsTest() { add<components::BehaviourTreeComponent>(kCounter); }

    components::BehaviourTreeComponent& counterTree() { return tree(kCounter); }
    components::TurnCounterComponent& counter()
    {
        // Looked up on every call, so it stays correct after the map is reloaded.
        return *entities.get<components::TurnCounterComponent>(kCounter);
    }

    // Gives a new order each time, because the node clears it once the turn has ended. To carry on
    // with a turn that is still running, call endTurnNode.update directly instead.
    NodeStatus endTurn()
    {
        counterTree().order = std::make_shared<orders::EndTurnOrder>(kCounter);
        return endTurnNode.update(counterTree(), context(), kCounter, kStep);
    }
    // Needs a new order for each call too: the node drops it even when it refuses to end the
    // phase.
    NodeStatus endPhase()
    {
        counterTree().order = std::make_shared<orders::EndPhaseOrder>(kCounter);
        return endPhaseNode.update(counterTree(), context(), kCounter, kStep);
    }

    // Enters play without running the start-game node. With side A as the first side, it is the
    // end of side B's turn that completes a game turn.
    void playing(int32_t gameTurn = 1)
    {
        counter().stage = TurnCounterStage::Playing;
        counter().firstSide = kSideA;
        counter().gameTurn = gameTurn;
    }

    static constexpr float kStep = 1.0f / 60.0f;
    behaviours::StartGameAction startNode { 1, nullptr };
    // Shares the graph's die, so a test can fix the node's rolls by setting that die's state
    // beforehand.
    behaviours::EndTurnAction endTurnNode { 2, graph.mod, graph.spawner, graph.blueprintManager, graph.die,
        graph.gameLog };
    behaviours::EndPhaseAction endPhaseNode { 3, graph.spawner, graph.blueprintManager, graph.mod, graph.die,
        nullptr };
};

// Only units with hit points that are not marked uncounted enter a side's initial totals.
TEST_F(TurnActionsTest, StartingTheGameCountsTheSidesAddsCamerasAndEntersDeployment)
{
    struct Unit {
        uint32_t id;
        uint32_t side;
        bool hitPoints;
        bool uncounted;
        float victoryPoints;
    };
    // Units 10 and 11 count for side A. Unit 12 is marked uncounted and unit 13 has no hit points;
    // their 50 points would show at once in the total if either slipped in.
    for (const Unit& u : { Unit { 10, kSideA, true, false, 2.6f }, Unit { 11, kSideA, true, false, 3.7f },
             Unit { 12, kSideA, true, true, 50.0f }, Unit { 13, kSideA, false, false, 50.0f },
             Unit { 14, kSideB, true, false, 1.0f } }) {
        soldier(u.id, u.side, 20);
        if (u.hitPoints)
            add<components::HitPointsComponent>(u.id).current = 3;
        entities.get<components::AllegianceComponent>(u.id)->uncounted = u.uncounted;
        add<components::VictoryPointsComponent>(u.id).value = u.victoryPoints;
    }
    // One unit on each side still waits to deploy, which is why EnterDeployment follows StartGame
    // and the deployment step becomes 1.
    add<components::DeploymentComponent>(11).turn = 1;
    // Side B is phasing, to show that the first side is taken from the phasing side and is not
    // simply side A.
    counter().phasingSide = kSideB;
    add<components::DeploymentComponent>(14).turn = 1;
    listen({ EventId::StartGame, EventId::EnterDeployment });

    EXPECT_EQ(startNode.update(counterTree(), context(), kCounter, kStep), NodeStatus::Succeeded);

    EXPECT_EQ(counter().stage, TurnCounterStage::Playing);
    EXPECT_EQ(counter().firstSide, kSideB);
    EXPECT_EQ(counter().deploymentStep, 1);
    EXPECT_EQ(heard, (std::vector<std::string> { "StartGame", "EnterDeployment" }));
    const auto* a = entities.get<components::SideComponent>(kSideA);
    EXPECT_EQ(a->initialUnitCount, 2);
    // 2.6 becomes 2, then 2 + 3.7 = 5.7 becomes 5. Truncating only the final sum of 6.3 would give
    // 6.
    EXPECT_EQ(a->initialUnitVictoryPoints, 5) << "truncated after each addition: 2 then 5";
    EXPECT_EQ(entities.get<components::SideComponent>(kSideB)->initialUnitCount, 1);
    EXPECT_TRUE(entities.get<components::AllegianceComponent>(10)->inInitialCount);
    EXPECT_FALSE(entities.get<components::AllegianceComponent>(12)->inInitialCount);
    std::set<uint32_t> cameraSides;
    // The cameras are created by the node under ids the test does not know, so they are found by
    // component and matched to a side through their allegiance.
    for (const auto& entry : entities.getComponents(components::ComponentType::Camera)) {
        cameraSides.insert(entities.get<components::AllegianceComponent>(entry.first)->side);
        EXPECT_EQ(entities.get<components::CameraComponent>(entry.first)->value, 1.0f);
    }
    EXPECT_EQ(cameraSides, (std::set<uint32_t> { kSideA, kSideB }));
}

TEST_F(TurnActionsTest, StartingTheGameIsRefusedOutsideThePregameOrWhileASideDeploys)
{
    struct Case {
        const char* what;
        TurnCounterStage stage;
        int32_t deploymentStep;
        NodeStatus expected;
    };
    // Before the game, step 1 blocks the start while step 2 lets it through.
    const Case cases[] = {
        { "already playing", TurnCounterStage::Playing, 0, NodeStatus::Failed },
        { "game over", TurnCounterStage::Over, 0, NodeStatus::Failed },
        { "a side deploying", TurnCounterStage::Pregame, 1, NodeStatus::Failed },
        { "deployment complete", TurnCounterStage::Pregame, 2, NodeStatus::Succeeded },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one counter, so each sets every field that the check depends on.
        counter().stage = c.stage;
        counter().deploymentStep = c.deploymentStep;
        // Belongs to neither side, so a refused start is seen to leave the field alone, while a
        // successful one replaces it with the phasing side.
        counter().firstSide = 77;
        EXPECT_EQ(startNode.update(counterTree(), context(), kCounter, kStep), c.expected);
        EXPECT_EQ(counter().firstSide, c.expected == NodeStatus::Succeeded ? kSideA : 77u);
    }
}

TEST_F(TurnActionsTest, TwoSidesTakeTurnsAndTheSecondEndsTheGameTurn)
{
    playing(4);
    listen({ EventId::EndTurn, EventId::EndGameTurn, EventId::StartGameTurn, EventId::StartTurn });

    // Side A was first, so its end of turn only passes play to side B and the game turn stays at
    // 4.
    EXPECT_EQ(endTurn(), NodeStatus::Succeeded);
    EXPECT_EQ(heard, (std::vector<std::string> { "EndTurn", "StartTurn" }));
    EXPECT_EQ(counter().phasingSide, kSideB);
    EXPECT_EQ(counter().gameTurn, 4);
    EXPECT_EQ(counterTree().order, nullptr);

    // The list keeps growing otherwise, and the next comparison expects only the second turn's
    // events.
    heard.clear();
    EXPECT_EQ(endTurn(), NodeStatus::Succeeded);
    // The old game turn closes and the new one opens before side A's turn starts.
    EXPECT_EQ(heard, (std::vector<std::string> { "EndTurn", "EndGameTurn", "StartGameTurn", "StartTurn" }));
    EXPECT_EQ(counter().phasingSide, kSideA);
    EXPECT_EQ(counter().gameTurn, 5);
}

TEST_F(TurnActionsTest, BeforeTheGameTurnsPassWithoutRulesAndTheLastSideMustEndThePhase)
{
    mover(10, kSideA, 20, 4.0f);
    // A mark to watch: were the end-of-turn rules applied, it would not survive.
    entities.get<components::MobilityComponent>(10)->movedThisTurn = components::MovedThisTurn::Normal;
    listen({ EventId::EndTurn, EventId::StartTurn, EventId::EndGameTurn });

    EXPECT_EQ(endTurn(), NodeStatus::Succeeded);
    EXPECT_EQ(heard, (std::vector<std::string> { "EndTurn", "StartTurn" }));
    EXPECT_EQ(counter().phasingSide, kSideB);
    EXPECT_EQ(
        entities.get<components::MobilityComponent>(10)->movedThisTurn, components::MovedThisTurn::Normal)
        << "no end-of-turn rules before the game";

    heard.clear();
    // Starts after the first, valid end of turn, so the message must come from the second attempt.
    testsupport::LogCapture log;
    // Side B is the last side, so the call must change nothing: no event, the same side and still
    // turn 0.
    endTurn();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(counter().phasingSide, kSideB);
    EXPECT_EQ(counter().gameTurn, 0);
    EXPECT_TRUE(log.contains("EndPhase should have been used in this situation"));
}

TEST_F(TurnActionsTest, OnlyTheLastSideEndsThePregamePhase)
{
    struct Case {
        const char* what;
        TurnCounterStage stage;
        uint32_t phasing;
        bool withSides;
        NodeStatus expected;
        const char* warning;
    };
    // Only the first row meets all the conditions: before the game, sides present and the last of
    // them phasing. Each other row breaks one and names the warning it should log.
    const Case cases[] = {
        { "last side", TurnCounterStage::Pregame, kSideB, true, NodeStatus::Succeeded, nullptr },
        { "another side", TurnCounterStage::Pregame, kSideA, true, NodeStatus::Failed,
            "EndTurn should have happened" },
        { "in play", TurnCounterStage::Playing, kSideB, true, NodeStatus::Failed, "not yet implemented" },
        { "no sides", TurnCounterStage::Pregame, kSideB, false, NodeStatus::Failed,
            "no side to end the phase" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous row changed, including the removed sides; the counter's tree
        // must then be added again.
        reloadMap({});
        add<components::BehaviourTreeComponent>(kCounter);
        if (!c.withSides)
            for (uint32_t side : { kSideA, kSideB })
                entities.removeComponent(side, components::ComponentType::Side);
        mover(10, kSideA, 20, 4.0f);
        // Disabled beforehand, so that a successful end of phase can be seen to enable the unit's
        // orders again.
        tree(10).ordersDisabled = true;
        counter().stage = c.stage;
        counter().firstSide = kSideA;
        counter().phasingSide = c.phasing;
        testsupport::LogCapture log;

        EXPECT_EQ(endPhase(), c.expected);
        // Step 2 is the value with which the start-game node accepts the deployment as complete.
        EXPECT_EQ(counter().deploymentStep, c.expected == NodeStatus::Succeeded ? 2 : 0);
        EXPECT_EQ(tree(10).ordersDisabled, c.expected != NodeStatus::Succeeded);
        EXPECT_EQ(counterTree().order, nullptr);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning));
        }
    }
}

TEST_F(TurnActionsTest, ADepartingAircraftKeepsTheEndTurnRunningUntilItIsAlone)
{
    playing();
    const uint32_t aircraft = 10;
    mover(aircraft, kSideA, 20, 4.0f);
    entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), aircraft);
    auto& air = add<components::AirSupportComponent>(aircraft);
    air.availability = components::AirSupportAvailability::Dedicated;
    air.hasAttacked = true;
    // Departs on 5 or 6; the next roll is the wait before it may come back.
    graph.die.setStateText(dieStateWhere([](gamerules::Die& die) { return die.rollD6() >= 5; }));
    // Foretells the wait by replaying the same state on a second die: the first roll decides the
    // departure and is discarded, the second is the wait. The state must be copied before endTurn,
    // which advances the real die.
    gamerules::Die expected;
    expected.setStateText(graph.die.getStateText());
    expected.rollD6();
    const int32_t wait = expected.rollD6();
    listen({ EventId::AirSupportDeparture, EventId::EndTurn });

    // The departure is announced, but EndTurn is held back and side A stays phasing.
    EXPECT_EQ(endTurn(), NodeStatus::Running);
    EXPECT_EQ(heard, (std::vector<std::string> { "AirSupportDeparture" }));
    EXPECT_EQ(air.rc, wait);
    EXPECT_FALSE(air.hasAttacked);
    EXPECT_EQ(counter().phasingSide, kSideA);

    // Filled in by hand to stand for an aircraft still on its way out. The node is then updated
    // directly, since endTurn would hand it a new order.
    counter().activeEntities = { kCounter, aircraft };
    EXPECT_EQ(endTurnNode.update(counterTree(), context(), kCounter, kStep), NodeStatus::Running);
    EXPECT_EQ(counter().phasingSide, kSideA);

    // With only the counter itself active, nothing is left to wait for and the turn can pass.
    counter().activeEntities = { kCounter };
    EXPECT_EQ(endTurnNode.update(counterTree(), context(), kCounter, kStep), NodeStatus::Succeeded);
    EXPECT_EQ(counter().phasingSide, kSideB);
    // AirSupportDeparture appears once although the node ran three times, so the waiting updates
    // do not repeat the departure.
    EXPECT_EQ(heard, (std::vector<std::string> { "AirSupportDeparture", "EndTurn" }));
}

} // namespace
