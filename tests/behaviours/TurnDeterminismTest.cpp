// Turns pass the same everywhere: a two-side game played for several turns
// from a fixed die state gives the same state hash after every step when
// played twice, and when saved and loaded between turns; and both devices of
// a network game agree on the state while the pre-game deployment starts.
#include "app/HeadlessSimulation.h"
#include "components/DeploymentComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/EndTurnOrder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
constexpr int kStepsPerTurn = 6;
constexpr int kTurns = 6;
constexpr float kStepTurnDeterminism = 1.0f / 6.0f;

std::string root()
{
    return testsupport::binaryDir().string() + "/";
}

std::unique_ptr<app::HeadlessSimulation> startCrossroads()
{
    auto sim = std::make_unique<app::HeadlessSimulation>(root());
    EXPECT_TRUE(sim->loadFile(root() + kCrossroads, kCrossroads, true));
    sim->objects().systemManager.scenarioLoaded(*sim->objects().getWorld(), nullptr);
    sim->die().setStateText("20261214");
    return sim;
}

uint32_t counterEntity(app::HeadlessSimulation& sim)
{
    const auto& counters = sim.entities().getComponents(components::ComponentType::TurnCounter);
    EXPECT_FALSE(counters.empty());
    return counters.empty() ? 0 : counters.begin()->first;
}

components::TurnCounterComponent& counter(app::HeadlessSimulation& sim)
{
    return *sim.entities().get<components::TurnCounterComponent>(counterEntity(sim));
}

// Steps the game, hashing after each step.
void play(app::HeadlessSimulation& sim, int steps, std::vector<uint64_t>& hashes)
{
    for (int step = 0; step < steps; ++step) {
        sim.objects().systemManager.update(false, kStepTurnDeterminism);
        hashes.push_back(sim.stateHash());
    }
}

// The phasing side ends its turn, then the game runs on.
void endTurn(app::HeadlessSimulation& sim, std::vector<uint64_t>& hashes)
{
    const uint32_t side = counter(sim).phasingSide;
    EXPECT_TRUE(sim.objects().orderDispatcher.dispatchNow(
        std::make_shared<orders::EndTurnOrder>(counterEntity(sim)), side, 0));
    play(sim, kStepsPerTurn, hashes);
}

} // namespace

TEST(TurnDeterminismTest, TurnsHashTheSameTwiceOverAndThroughASaveAndLoad)
{
    std::vector<uint64_t> first;
    std::vector<std::string> saved;
    // A local saved game leaves the die out; a network game carries it, as here.
    std::vector<std::string> dice;
    {
        auto sim = startCrossroads();
        play(*sim, kStepsPerTurn, first);
        EXPECT_EQ(counter(*sim).stage, components::TurnCounterStage::Playing) << "the game started";
        const int32_t startTurn = counter(*sim).gameTurn;
        for (int turn = 0; turn < kTurns; ++turn) {
            saved.push_back(sim->writeText());
            dice.push_back(sim->die().getStateText());
            endTurn(*sim, first);
        }
        EXPECT_EQ(counter(*sim).gameTurn, startTurn + kTurns / 2) << "two sides: a game turn per two ends";
    }

    std::vector<uint64_t> second;
    {
        auto sim = startCrossroads();
        play(*sim, kStepsPerTurn, second);
        for (int turn = 0; turn < kTurns; ++turn)
            endTurn(*sim, second);
    }
    EXPECT_EQ(second, first);

    // Saved before each end of turn, loaded in a fresh game and played on: the same hashes.
    for (int turn = 0; turn < kTurns; ++turn) {
        SCOPED_TRACE("loaded before end of turn " + std::to_string(turn));
        app::HeadlessSimulation sim(root());
        ASSERT_TRUE(sim.loadText(saved[static_cast<size_t>(turn)], "saved.json", kCrossroads,
            root() + "data/scenarios/crossroads/", false));
        sim.objects().systemManager.scenarioLoaded(*sim.objects().getWorld(), nullptr);
        sim.die().setStateText(dice[static_cast<size_t>(turn)]);
        std::vector<uint64_t> resumed(first.begin(), first.begin() + kStepsPerTurn * (turn + 1));
        for (int next = turn; next < kTurns; ++next)
            endTurn(sim, resumed);
        EXPECT_EQ(resumed, first);
    }
}

TEST(TurnDeterminismTest, BothDevicesOfANetworkGameAgreeWhenThePregameDeploymentStarts)
{
    std::map<uint32_t, std::vector<uint64_t>> byDevice;
    for (uint32_t local : { 0u, 1u }) {
        SCOPED_TRACE("device of side " + std::to_string(local));
        auto sim = startCrossroads();
        app::SimulationObjects& graph = sim->objects();
        graph.playerManager.setPlayers({}, { { 0u, "blue" }, { 1u, "red" } }, "instance");
        graph.playerManager.setLocalPlayerId(local);
        ASSERT_TRUE(graph.playerManager.isNetworkGame());
        // A unit of each side waits to be placed before the game.
        for (uint32_t unit : { 10u, 20u })
            sim->entities().addComponent(std::make_unique<components::DeploymentComponent>(), unit);
        play(*sim, kStepsPerTurn, byDevice[local]);
        EXPECT_EQ(counter(*sim).deploymentStep, 1) << "deploying on every device";
        EXPECT_EQ(counter(*sim).stage, components::TurnCounterStage::Pregame);
    }
    EXPECT_EQ(byDevice[0], byDevice[1]);
}
