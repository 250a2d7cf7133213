// A move replays the same everywhere: dispatched after loading a saved game,
// in this process and in a fresh one, it gives the same state hash after
// every step.
#include "app/HeadlessSimulation.h"
#include "components/MoveComponent.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "staticmodel/Hex.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const std::string kCrossroadsMoveDeterminism = "data/scenarios/crossroads/state.json";
// Set for the fresh process: the saved game to load; it prints its hashes and stops.
const char* const kSavedGameVariable = "TESSEL_MOVE_DETERMINISM_SAVE";
// A rifle squad that faces east; without a model it cannot turn, so it goes straight on.
constexpr uint32_t kUnitMoveDeterminism = 13;
constexpr int kSteps = 90;

// Loads the saved game, moves the unit two hexes on and hashes the state after every step.
std::vector<uint64_t> moveAndHash(const std::string& savedGame)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    EXPECT_TRUE(sim.loadFile(savedGame, kCrossroadsMoveDeterminism, false));
    app::SimulationObjects& graph = sim.objects();
    // As the session tells the systems of a loaded game.
    graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
    const staticmodel::Hex* from = graph.positionInfo.getHex(kUnitMoveDeterminism);
    EXPECT_NE(from, nullptr);
    if (!from)
        return {};
    int ahead = 0;
    for (int direction = 1; direction < 6; ++direction) {
        const staticmodel::Hex* next = from->getNeighbour(direction);
        const staticmodel::Hex* best = from->getNeighbour(ahead);
        if (next && (!best || next->getPosition().x > best->getPosition().x))
            ahead = direction;
    }
    const staticmodel::Hex* next = from->getNeighbour(ahead);
    const staticmodel::Hex* to = next ? next->getNeighbour(ahead) : nullptr;
    EXPECT_NE(to, nullptr);
    if (!to)
        return {};
    const uint32_t side = 0;
    EXPECT_TRUE(graph.orderDispatcher.dispatchNow(
        std::make_shared<orders::MoveOrder>(kUnitMoveDeterminism, static_cast<uint32_t>(to->getIndex())), side, 0));
    std::vector<uint64_t> hashes;
    for (int step = 0; step < kSteps; ++step) {
        graph.systemManager.update(false, 1.0f / 6.0f);
        hashes.push_back(sim.stateHash());
    }
    EXPECT_EQ(graph.positionInfo.getHexIndex(kUnitMoveDeterminism), to->getIndex()) << "the unit got there";
    return hashes;
}

} // namespace

TEST(MoveDeterminismTest, AMoveAfterALoadHashesTheSameInAFreshProcess)
{
    if (const char* saved = std::getenv(kSavedGameVariable)) {
        for (uint64_t hash : moveAndHash(saved))
            std::printf("step-hash %llu\n", static_cast<unsigned long long>(hash));
        return;
    }
    testsupport::TempDir folder;
    const std::string saved = folder.str() + "/saved.json";
    {
        app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
        ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + kCrossroadsMoveDeterminism, kCrossroadsMoveDeterminism, true));
        // Quicker than the sample's infantry, so that it changes hexes while the hashes are taken.
        auto* move = sim.entities().get<components::MoveComponent>(kUnitMoveDeterminism);
        ASSERT_NE(move, nullptr);
        move->maxSpeed = 1.0f;
        move->maxAcceleration = 4.0f;
        testsupport::writeFile(saved, sim.writeText());
    }
    const std::vector<uint64_t> here = moveAndHash(saved);
    ASSERT_EQ(here.size(), static_cast<size_t>(kSteps));
    EXPECT_NE(here.front(), here.back()) << "the move changes the state";

    std::string output;
    const int status = testsupport::runCommand(std::string(kSavedGameVariable) + "='" + saved + "' /proc/"
            + std::to_string(getpid())
            + "/exe --gtest_filter=MoveDeterminismTest.AMoveAfterALoadHashesTheSameInAFreshProcess 2>&1",
        &output);
    ASSERT_EQ(status, 0) << output;
    std::vector<uint64_t> there;
    std::istringstream lines(output);
    std::string word;
    while (lines >> word)
        if (word == "step-hash") {
            unsigned long long hash = 0;
            lines >> hash;
            there.push_back(hash);
        }
    EXPECT_EQ(there, here);
}
