// The computer player's turn: when it acts at all, the walk over its units and
// where the next decision starts, the end of the phase or turn and the guard
// that keeps a turn from ending too early, the thinking-time report and its log
// line, and what it does when nothing it issues is accepted.
#include "ai/AIPlayerFixture.h"

#include "behaviours/HaveOrderCondition.h"
#include "behaviours/PrioritySelector.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "simtypes/BehaviourTree.h"
#include "staticmodel/HexGeometry.h"
#include "support/LogCapture.h"
#include "systems/ReplaySystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using orders::OrderType;
using testai::AIPlayerFixture;

namespace
{

class AIPlayerTurnTest : public testing::Test, protected AIPlayerFixture
{
protected:
    // An aircraft of side A that must keep flying and has not moved this turn.
    void aircraft(uint32_t id, int32_t hexIndex)
    {
        soldier(id, kSideA, hexIndex);
        tree(id).tree = &circlingTree_;
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.setMovementAbility(&graph.airMovement, graph.airMovement.getKind());
        mobility.fwom = true;
        const engine::Vec2 vector = staticmodel::vectorFromFacing(1);
        auto& facing = add<components::FacingComponent>(id);
        facing.x = vector.x;
        facing.y = vector.y;
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
    }

private:
    behaviours::HaveOrderCondition pathMoveCondition_ { 1, orders::OrderType::PathMove };
    behaviours::PrioritySelector circlingRoot_ { 0 };
    bool rooted_ = (circlingRoot_.addChild(&pathMoveCondition_), true);
    behaviours::BehaviourTree circlingTree_ { &circlingRoot_, nullptr, "circling" };
};

TEST_F(AIPlayerTurnTest, WithoutATurnCounterTheSideNeverActs)
{
    active = { kFirst };
    offers[kFirst] = { rangedOffer(kFirst) };
    entities.removeComponent(kCounter, components::ComponentType::TurnCounter);
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    player.actionCompleted();
    EXPECT_EQ(player.getPendingTimer(), scripting::Timer::kNoTimer);
    // Even a decision run by hand does nothing.
    player.giveOrder();
    steps(40);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_TRUE(selections.empty());
    EXPECT_TRUE(reported.empty());
}

TEST_F(AIPlayerTurnTest, ASideThatDoesNotPhaseWaits)
{
    active = { kFirst };
    offers[kFirst] = { rangedOffer(kFirst) };
    counter().phasingSide = kSideB;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(5);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    EXPECT_TRUE(selections.empty());
    // Its turn comes: the next completed action starts it, two steps later.
    counter().phasingSide = kSideA;
    player.actionCompleted();
    steps(1);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    steps(1);
    EXPECT_EQ(typeOf(kFirst), OrderType::RangedAttack);
}

TEST_F(AIPlayerTurnTest, EndTurnWaitsUntilTheTurnHasLastedASecond)
{
    gameClock = 0;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    gameClock = 500;
    steps(1);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_NE(player.getPendingTimer(), scripting::Timer::kNoTimer);

    // 999 ms is still too early; the decision comes back after 32 steps.
    gameClock = 999;
    steps(31);
    EXPECT_EQ(reported.size(), 1u);
    steps(1);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(orderOf(kCounter), nullptr);

    gameClock = 1000;
    steps(31);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    steps(1);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
}

TEST_F(AIPlayerTurnTest, TheTurnStartsAtTheFirstCompletedActionOfTheSidesTurn)
{
    counter().phasingSide = kSideB;
    ai::AIPlayer& player = makeAI();
    gameClock = 100;
    player.scenarioLoaded();
    // Side A's turn begins at 5000: later completed actions do not move its start.
    counter().phasingSide = kSideA;
    gameClock = 5000;
    player.actionCompleted();
    gameClock = 5900;
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    gameClock = 6000;
    steps(32);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
}

TEST_F(AIPlayerTurnTest, TheNextDecisionStartsAtTheLastOrderedUnit)
{
    gameClock = 0;
    active = { kFirst, kSecond };
    offers[kFirst] = { rangedOffer(kFirst) };
    offers[kSecond] = { rangedOffer(kSecond) };
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(1);
    // The first unit is nearer the foe: it comes first in the queue.
    EXPECT_EQ(typeOf(kFirst), OrderType::RangedAttack);
    EXPECT_EQ(selections, (std::vector<uint32_t> { kFirst }));
    EXPECT_EQ(player.getResumePosition(), 0u);

    // The first unit has acted; the walk begins with it again, skips it without
    // looking at its orders, and orders the second.
    clearOrders();
    selections.clear();
    active = { kSecond };
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(typeOf(kSecond), OrderType::RangedAttack);
    EXPECT_EQ(selections, (std::vector<uint32_t> { kSecond }));
    EXPECT_EQ(player.getResumePosition(), 1u);

    // Both can act again: the walk starts at the second, the last one ordered.
    clearOrders();
    selections.clear();
    active = { kFirst, kSecond };
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(selections, (std::vector<uint32_t> { kSecond }));
    EXPECT_EQ(typeOf(kSecond), OrderType::RangedAttack);
    EXPECT_EQ(orderOf(kFirst), nullptr);

    // A new game turn starts the walk at the head of the queue.
    clearOrders();
    selections.clear();
    counter().gameTurn = 2;
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(selections, (std::vector<uint32_t> { kFirst }));
    EXPECT_EQ(typeOf(kFirst), OrderType::RangedAttack);
}

TEST_F(AIPlayerTurnTest, AWalkWithoutAnOrderEndsAtTheLastUnitExamined)
{
    gameClock = 0;
    active = { kFirst, kSecond };
    // Only the stay candidate: neither unit has anything to do.
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(1);
    EXPECT_EQ(selections, (std::vector<uint32_t> { kFirst, kSecond }));
    EXPECT_EQ(player.getResumePosition(), 1u);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    EXPECT_EQ(orderOf(kSecond), nullptr);
}

TEST_F(AIPlayerTurnTest, TheDeploymentPhaseEndsWithoutTheTurnGuard)
{
    // The last side of the deployment ends the phase; the end-turn guard does not hold it back.
    counter().stage = components::TurnCounterStage::Pregame;
    counter().deploying = true;
    counter().deploymentStep = 1;
    counter().firstSide = kSideB;
    gameClock = 0;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(1);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndPhase);

    // The first side hands the deployment on with an end of turn, which waits for the guard.
    clearOrders();
    counter().firstSide = kSideA;
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    gameClock = 1000;
    steps(32);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
}

TEST_F(AIPlayerTurnTest, ThinkingTimeIsReportedAndALongFruitlessDecisionIsLogged)
{
    struct Case {
        const char* name;
        int64_t thinking;
        bool unitOrder;
        std::string line;
    };
    for (const Case& c : {
             Case { "99 ms, nothing issued", 99, false, "" },
             Case { "100 ms, nothing issued", 100, false, "AI 2 not issuing an order (thinking time 100ms)" },
             Case { "a unit order", 120, true, "AI 2 issuing order " },
         }) {
        clearOrders();
        reported.clear();
        active.clear();
        offers.clear();
        if (c.unitOrder) {
            active = { kFirst };
            offers[kFirst] = { rangedOffer(kFirst) };
        }
        thinkingStep = c.thinking;
        gameClock = 0;
        ai::AIPlayer& player = makeAI();
        player.scenarioLoaded();
        testsupport::LogCapture log;
        steps(1);
        EXPECT_EQ(reported, (std::vector<int> { static_cast<int>(c.thinking) })) << c.name;
        bool issuing = false;
        bool notIssuing = false;
        for (const std::string& line : log.lines()) {
            issuing = issuing || line.find("issuing order") != std::string::npos;
            notIssuing = notIssuing || line.find("not issuing an order") != std::string::npos;
        }
        if (c.line.empty()) {
            EXPECT_FALSE(issuing) << c.name;
            EXPECT_FALSE(notIssuing) << c.name;
        } else {
            EXPECT_TRUE(log.contains(c.line)) << c.name;
        }
        if (c.unitOrder) {
            EXPECT_TRUE(log.contains("(thinking time 120ms)")) << c.name;
        }
    }
}

TEST_F(AIPlayerTurnTest, ADispatcherRefusingEveryUnitOrderEndsTheTurnWithAWarning)
{
    // The offered order names the foe, so the dispatcher refuses it (wrong side).
    gameClock = 5000;
    active = { kFirst };
    offers[kFirst] = { rangedOffer(kFirst, 1.0f, kFoe) };
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    gameClock = 7000;
    testsupport::LogCapture log;
    steps(1);
    EXPECT_EQ(orderOf(kFoe), nullptr);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_NE(player.getPendingTimer(), scripting::Timer::kNoTimer);
    steps(32);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_FALSE(log.contains("no order accepted"));
    steps(31);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    steps(1);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
    EXPECT_TRUE(log.contains("AI 2: no order accepted in 3 decisions in a row; issuing"));
}

TEST_F(AIPlayerTurnTest, NothingOfferedWhileAnActionRunsIsTriedAgainLater)
{
    // An action of the side is still running: nothing is offered, not even the end of the turn.
    gameClock = 5000;
    counter().activeEntities.insert(kSecond);
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    gameClock = 7000;
    steps(1);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_NE(player.getPendingTimer(), scripting::Timer::kNoTimer);
    // Its end went unannounced; the side still ends its turn once the action is over.
    counter().activeEntities.clear();
    steps(32);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
}

TEST_F(AIPlayerTurnTest, WhileANetworkGameCatchesUpTheSideDecidesNothingAndKeepsItsTurn)
{
    // Replay mode 1 refuses every order: the side waits instead of counting refusals
    // and giving its turn away, and plays once the game has caught up.
    gameClock = 5000;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    gameClock = 7000;
    graph.client.setCurrentChallenge(std::make_shared<net::Challenge>());
    graph.replaySystem.setCaughtUp(false);
    ASSERT_EQ(graph.replaySystem.getReplayMode(), 1);
    testsupport::LogCapture log;
    steps(1 + 32 * 6);
    EXPECT_EQ(orderOf(kCounter), nullptr);
    EXPECT_FALSE(log.contains("no order accepted"));
    EXPECT_NE(player.getPendingTimer(), scripting::Timer::kNoTimer);
    graph.replaySystem.setCaughtUp(true);
    steps(32);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
    graph.client.setCurrentChallenge(nullptr);
}

TEST_F(AIPlayerTurnTest, AfterTheGameNothingIsTriedAgain)
{
    struct Case {
        const char* name;
        components::TurnCounterStage stage;
        bool retried;
    };
    for (const Case& c : {
             Case { "while playing", components::TurnCounterStage::Playing, true },
             Case { "once the game is over", components::TurnCounterStage::Over, false },
         }) {
        // Nothing is offered: an action still runs, or the game has ended.
        counter().stage = c.stage;
        counter().activeEntities = { kSecond };
        ai::AIPlayer& player = makeAI();
        player.scenarioLoaded();
        steps(1);
        EXPECT_EQ(player.getPendingTimer() != scripting::Timer::kNoTimer, c.retried) << c.name;
        EXPECT_EQ(orderOf(kCounter), nullptr) << c.name;
    }
}

TEST_F(AIPlayerTurnTest, AnIdleAircraftHoldsTheEndOfTheTurnBackOncePerTurn)
{
    constexpr uint32_t kPlane = 0x60u;
    constexpr uint32_t kOtherPlane = 0x61u;
    aircraft(kPlane, hex(6, 6));
    gameClock = 0;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    gameClock = 2000;
    steps(1);
    // The aircraft circles instead of the turn ending.
    EXPECT_EQ(typeOf(kPlane), OrderType::PathMove);
    EXPECT_EQ(orderOf(kCounter), nullptr);

    // Its flight ended and it is idle again: it does not hold the turn back twice.
    tree(kPlane).order.reset();
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(orderOf(kPlane), nullptr);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);

    // Another aircraft still gets its one flight.
    clearOrders();
    aircraft(kOtherPlane, hex(8, 8));
    tree(kPlane).tree = nullptr;
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(typeOf(kOtherPlane), OrderType::PathMove);
    EXPECT_EQ(orderOf(kCounter), nullptr);

    // A new turn: the first aircraft may circle again.
    tree(kPlane).tree = tree(kOtherPlane).tree;
    tree(kOtherPlane).tree = nullptr;
    graph.eventManager.raise(scripting::EventData(scripting::EventId::EndTurn));
    player.actionCompleted();
    steps(2);
    EXPECT_EQ(typeOf(kPlane), OrderType::PathMove);
    EXPECT_EQ(orderOf(kCounter), nullptr);
}

TEST_F(AIPlayerTurnTest, TheSameSeedOverTheSameStateChoosesTheSameOrders)
{
    // Casual play: the units' luck decides which of them fire this turn.
    entities.get<components::SideComponent>(kSideA)->aiDifficulty = components::AIDifficulty::Casual;
    std::vector<uint32_t> units;
    for (uint32_t id = 0x40; id < 0x50; ++id) {
        soldier(
            id, kSideA, hex(static_cast<int32_t>(id - 0x40) % 12, 6 + static_cast<int32_t>(id - 0x40) / 12));
        units.push_back(id);
    }
    auto decide = [&](uint64_t seed) {
        makeAI(seed);
        std::vector<std::string> chosen;
        for (int round = 0; round < 2; ++round) {
            for (uint32_t id : units) {
                sideA().selectEntity(static_cast<int32_t>(id));
                auto order = ai().decideUnit(id, graph.positionInfo.getHexIndex(id), { rangedOffer(id) });
                chosen.push_back(std::to_string(id) + (order ? " fires" : " holds"));
            }
        }
        return chosen;
    };
    const std::vector<std::string> first = decide(11);
    EXPECT_EQ(decide(11), first);
    // Luck lasts the turn: the second round repeats the first.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 16, first.begin() + 16));
}

TEST_F(AIPlayerTurnTest, AnOrderWhoseActionNeverCompletesIsFollowedByAnotherDecision)
{
    gameClock = 0;
    active = { kFirst };
    offers[kFirst] = { rangedOffer(kFirst) };
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(1);
    ASSERT_EQ(typeOf(kFirst), OrderType::RangedAttack);

    // While the action runs the side waits for its completion, however long it takes.
    clearOrders();
    counter().activeEntities.insert(kFirst);
    steps(ai::AIPlayer::kRetrySteps);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    EXPECT_EQ(reported.size(), 1u);

    // It ended and nobody announced it: the side decides again rather than wait for ever.
    counter().activeEntities.clear();
    steps(ai::AIPlayer::kRetrySteps - 1);
    EXPECT_EQ(orderOf(kFirst), nullptr);
    steps(1);
    EXPECT_EQ(typeOf(kFirst), OrderType::RangedAttack);
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(AIPlayerTurnTest, ALoadWhileAnActionRunsLetsItsCompletionStartTheTurn)
{
    // The game was saved as the side's turn began, before the end of the last
    // turn's action was announced: the side plays as it would have unsaved.
    counter().activeEntities.insert(kCounter);
    gameClock = 0;
    ai::AIPlayer& player = makeAI();
    player.scenarioLoaded();
    steps(2);
    EXPECT_TRUE(reported.empty()) << "no decision while the saved action runs";

    counter().activeEntities.clear();
    gameClock = 5000;
    player.actionCompleted();
    gameClock = 5900;
    steps(2);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(orderOf(kCounter), nullptr) << "the turn counts from the completion, not from the load";
    gameClock = 6001;
    steps(ai::AIPlayer::kRetrySteps);
    EXPECT_EQ(typeOf(kCounter), OrderType::EndTurn);
}

TEST_F(AIPlayerTurnTest, ATurnDrawsTheSameLuckWhetherThePlayerPlayedBeforeOrWasJustLoaded)
{
    std::vector<uint32_t> units;
    for (uint32_t id = 0x40; id < 0x50; ++id)
        units.push_back(id);
    auto luck = [&units](ai::AIPlayer& player) {
        std::vector<float> drawn;
        for (uint32_t id : units)
            drawn.push_back(player.luckOf(id));
        return drawn;
    };

    // A player that played the side's first turn, then comes to its second.
    ai::AIPlayer& played = makeAI(11);
    played.scenarioLoaded();
    const std::vector<float> firstTurn = luck(played);
    graph.eventManager.raise(scripting::EventData(scripting::EventId::EndTurn));
    counter().phasingSide = kSideB;
    played.actionCompleted();
    counter().gameTurn = 2;
    counter().phasingSide = kSideA;
    played.actionCompleted();
    const std::vector<float> secondTurn = luck(played);
    EXPECT_NE(secondTurn, firstTurn) << "each turn draws anew";

    // One made as the game is loaded again at the start of that second turn.
    ai::AIPlayer& loaded = makeAI(11);
    loaded.scenarioLoaded();
    EXPECT_EQ(luck(loaded), secondTurn);
}

} // namespace
