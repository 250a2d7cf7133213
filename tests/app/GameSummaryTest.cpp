// The game's summary line: orders counted by side and kind, the turns in which a
// side gave its units orders against those in which it could, losses and control
// points read from the state, captures, the result; a new game starts the counts afresh.
#include "app/GameSummary.h"

#include "components/ActionPointsComponent.h"
#include "components/SideComponent.h"
#include "app/SessionTestSupport.h"
#include "orders/EndTurnOrder.h"
#include "orders/MoveOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using sessiontest::SessionHarness;

// Crossroads' first blue rifle squad, and a hex beside it.
constexpr uint32_t kBlueSquad = 10;

class GameSummaryTest : public testing::Test
{
protected:
    GameSummaryTest() { started = h.start(sessiontest::kCrossroads); }

    uint32_t counterId() const
    {
        return h.sim.entityManager.getComponents(components::ComponentType::TurnCounter).begin()->first;
    }

    // The side's turn begins as the turn counter would begin it, with that many action points.
    void startTurn(uint32_t side, int32_t points)
    {
        h.turnCounter().stage = components::TurnCounterStage::Playing;
        h.turnCounter().phasingSide = side;
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartTurn));
        h.sim.entityManager.getSideActionPoints(side)->points = points;
    }

    bool endTurn(uint32_t side)
    {
        return h.sim.orderDispatcher.dispatchNow(
            std::make_shared<orders::EndTurnOrder>(counterId()), side, 0);
    }

    SessionHarness h;
    bool started = false;
};

TEST_F(GameSummaryTest, CountsOrdersTurnsLossesPointsAndTheResult)
{
    ASSERT_TRUE(started);
    app::GameSummary summary(h.sim);

    // Blue moves a squad, then ends its turn: a turn in which it gave an order.
    startTurn(0, 3);
    const int32_t hex = h.sim.positionInfo.getHexIndex(kBlueSquad);
    ASSERT_GE(hex, 0);
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(
        std::make_shared<orders::MoveOrder>(kBlueSquad, static_cast<uint32_t>(hex) + 1), 0, 0));
    ASSERT_TRUE(endTurn(0));
    // Red ends its turn at once while its units could move: a turn it could have used.
    startTurn(1, 3);
    ASSERT_TRUE(endTurn(1));
    // Without action points nobody can act: the turn does not count.
    startTurn(0, 0);
    ASSERT_TRUE(endTurn(0));
    // A turn cut short by the game's end counts by what it had: red moved before it.
    startTurn(1, 3);
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::MoveOrder>(20, 0), 1, 0));

    h.sim.eventManager.raise(scripting::EventArgsUU(scripting::EventId::ControlPointCapture, 31, kBlueSquad));
    h.sim.entityManager.get<components::SideComponent>(1)->lossesCount = 2;
    h.turnCounter().stage = components::TurnCounterStage::Over;
    h.turnCounter().winner = 0;
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::GameOver));

    EXPECT_EQ(summary.getSides().at(0).turnsActed, 1);
    EXPECT_EQ(summary.getSides().at(0).turnsAble, 1);
    EXPECT_EQ(summary.getSides().at(1).turnsActed, 1);
    EXPECT_EQ(summary.getSides().at(1).turnsAble, 2);
    EXPECT_EQ(summary.getCaptureCount(), 1);
    EXPECT_EQ(summary.line(),
        "summary: side 0 blue orders Move 1 EndTurn 2 acted 1/1 losses 0; side 1 red orders Move 1 EndTurn 1 "
        "acted 1/2 losses 2; points 30 none 31 none 32 red; captures 1; winner 0 blue turns 1");

    // A new game counts afresh; the state still says what it says.
    h.turnCounter().stage = components::TurnCounterStage::Playing;
    h.sim.eventManager.raise(scripting::EventData(scripting::EventId::StartGame));
    EXPECT_TRUE(summary.getSides().empty());
    EXPECT_EQ(summary.line(),
        "summary: side 0 blue orders acted 0/0 losses 0; side 1 red orders acted 0/0 losses 2; "
        "points 30 none 31 none 32 red; captures 0; unfinished turns 1");
}

TEST(GameSummary, SaysNothingWithoutAGameAndNamesADraw)
{
    SessionHarness h;
    app::GameSummary summary(h.sim);
    EXPECT_EQ(summary.line(), "");
    EXPECT_EQ(app::GameSummary::resultText(h.sim), "");
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    h.turnCounter().winner = components::kNoSide;
    EXPECT_EQ(app::GameSummary::resultText(h.sim), "draw turns 1");
    h.turnCounter().winner = 1;
    EXPECT_EQ(app::GameSummary::resultText(h.sim), "winner 1 red turns 1");
}

} // namespace

namespace
{

// A replayed step given again (a retry of a step that did not start, or the steps after a
// state loaded from the server that this device had already played) is one order; a local
// order counts whatever the step.
TEST_F(GameSummaryTest, AReplayedStepCountsOnceHoweverOftenItIsGiven)
{
    ASSERT_TRUE(started);
    app::GameSummary summary(h.sim);
    startTurn(0, 3);
    const auto endTurns = [&summary] {
        const auto side = summary.getSides().find(0);
        if (side == summary.getSides().end())
            return 0;
        const auto kind = side->second.orders.find(orders::OrderType::EndTurn);
        return kind == side->second.orders.end() ? 0 : kind->second;
    };
    struct Step {
        const char* what;
        int32_t stepIndex;
        int replayed;
        int counted;
    };
    for (const Step& s : {
             Step { "a replayed step", 5, 1, 1 },
             Step { "the same step retried", 5, 1, 1 },
             Step { "the next step", 6, 1, 2 },
             Step { "an earlier step after a reload", 4, 1, 2 },
             Step { "a local order at an earlier step", 4, 0, 3 },
         }) {
        h.turnCounter().stepIndex = s.stepIndex;
        ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(
            std::make_shared<orders::EndTurnOrder>(counterId()), 0, s.replayed))
            << s.what;
        EXPECT_EQ(endTurns(), s.counted) << s.what;
    }
}

} // namespace

namespace
{

using sessiontest::writeSavedGame;

// A network game's counts travel in its states: a device that loads the other's state (a
// resynchronisation, a download) sums up as that device did, then counts only the orders after
// it; a state without counts (an older peer's) leaves a device's own as they are.
TEST_F(GameSummaryTest, KeptCountsTravelInTheStateAndOnlyLaterStepsAddToThem)
{
    ASSERT_TRUE(started);
    std::string text;
    std::string line;
    {
        app::GameSummary played(h.sim);
        played.keepInSavedGames();
        startTurn(0, 3);
        h.turnCounter().stepIndex = 4;
        const int32_t hex = h.sim.positionInfo.getHexIndex(kBlueSquad);
        ASSERT_GE(hex, 0);
        ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(
            std::make_shared<orders::MoveOrder>(kBlueSquad, static_cast<uint32_t>(hex) + 1), 0, 1));
        h.turnCounter().stepIndex = 5;
        ASSERT_TRUE(
            h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::EndTurnOrder>(counterId()), 0, 1));
        h.sim.eventManager.raise(
            scripting::EventArgsUU(scripting::EventId::ControlPointCapture, 31, kBlueSquad));
        startTurn(1, 3);
        h.turnCounter().stepIndex = 6;
        text = h.stateText();
        line = played.line();
    }
    ASSERT_NE(text.find("\"summary\":\"1 5 1 1 1 0 1 0 1 1 2 0 1 2 1\""), std::string::npos) << text;

    app::GameSummary loading(h.sim);
    loading.keepInSavedGames();
    const auto load = [this](const std::string& name, const std::string& bytes) {
        writeSavedGame(name, bytes);
        bool ok = false;
        h.session.loadSavedGame(name, [&ok](bool result) { ok = result; });
        h.runFrames();
        return ok;
    };
    ASSERT_TRUE(load("summed.json", text));
    // Step 5 given again after the load was counted in the state already; step 6 is new.
    h.turnCounter().stepIndex = 5;
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::MoveOrder>(20, 0), 1, 1));
    EXPECT_EQ(loading.line(), line);
    h.turnCounter().stepIndex = 6;
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::EndTurnOrder>(counterId()), 1, 1));
    EXPECT_EQ(loading.getSides().at(0).orders.at(orders::OrderType::EndTurn), 1);
    EXPECT_EQ(loading.getSides().at(1).orders.at(orders::OrderType::EndTurn), 1);
    EXPECT_EQ(loading.getSides().at(1).turnsAble, 1);
    EXPECT_EQ(loading.getCaptureCount(), 1);

    // Without counts in the state the run keeps its own.
    ASSERT_TRUE(load("older.json", sessiontest::withMember(text, "summary", "\"\"")));
    h.turnCounter().stepIndex = 7;
    ASSERT_TRUE(h.sim.orderDispatcher.dispatchNow(std::make_shared<orders::EndTurnOrder>(counterId()), 1, 1));
    EXPECT_EQ(loading.getSides().at(1).orders.at(orders::OrderType::EndTurn), 2);
}

TEST(GameSummary, ReadsBackOnlyCountsItWrote)
{
    SessionHarness h;
    ASSERT_TRUE(h.start(sessiontest::kCrossroads));
    app::GameSummary summary(h.sim);
    const std::string kept = "1 5 1 1 1 0 1 0 1 1 2 0 1 2 1";
    ASSERT_TRUE(summary.readState(kept));
    EXPECT_EQ(summary.writeState(), kept);
    for (const char* bad :
        { "", "2 5 1 1 1 0 1 0 1 1 2 0 1 2 1", "1 5 1 2 1 0 1 0 1 1 2 0 1 2 1", "1 5 1 1 1 0 1 0 1 1 2 0 1 2",
            "1 5 1 1 1 0 1 0 1 1 2 0 1 2 1 9", "1 5 1 1 1 0 1 0 1 1 1 99 1", "1 5 1 1 1 0 one" }) {
        EXPECT_FALSE(summary.readState(bad)) << bad;
        EXPECT_EQ(summary.writeState(), kept) << bad;
    }
}

} // namespace
