// The moves offered on the sample scenario, kept as a recorded list: every unit
// of either side that can move, each hex it is offered with the cost, whether
// the attached leader lends his hex and whether the move is strategic. A change
// in the move rules, the map or the scenario shows here as the lines it moves.
// Run with TESSEL_RECORD_GOLDEN=1 to write the list again after checking it.
#include "app/HeadlessSimulation.h"
#include "components/ActionPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleMoves.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";

std::string offeredMoves(app::HeadlessSimulation& sim)
{
    app::SimulationObjects& graph = sim.objects();
    const staticmodel::World& world = *graph.getWorld();
    const auto& counters = graph.entityManager.getComponents(components::ComponentType::TurnCounter);
    EXPECT_EQ(counters.size(), 1u);
    if (counters.empty())
        return {};
    auto& counter = static_cast<components::TurnCounterComponent&>(*counters.begin()->second);
    std::ostringstream out;
    for (uint32_t side : { 0u, 1u }) {
        counter.phasingSide = side;
        // As after the turn's roll for action points: enough for every move on offer.
        components::ActionPointsComponent* points = graph.entityManager.getSideActionPoints(side);
        EXPECT_NE(points, nullptr) << "side " << side;
        if (points)
            points->points = 3;
        std::set<uint32_t> movers;
        orders::collectMovableEntities(movers, graph.entityManager, world, graph.combatInfo, graph.entityInfo,
            graph.replaySystem, graph.mod);
        EXPECT_FALSE(movers.empty()) << "side " << side;
        for (uint32_t unit : movers) {
            std::vector<std::shared_ptr<orders::PossibleOrder>> offers;
            orders::addPossibleMoves(unit, graph.entityManager, world, offers, graph.entityInfo,
                graph.combatInfo, graph.positionInfo, graph.moveInfo, graph.mod, graph.replaySystem);
            const int32_t own = graph.positionInfo.getHexIndex(unit);
            // Sorted by hex, so that the list does not depend on the order of the search.
            std::map<uint32_t, std::string> lines;
            for (const auto& offer : offers) {
                // The records are read by their order's type.
                EXPECT_EQ(offer->order->type(), orders::OrderType::Move) << "unit " << unit;
                if (offer->order->type() != orders::OrderType::Move)
                    continue;
                const auto* move = static_cast<const orders::PossibleMove*>(offer.get());
                const auto* order = static_cast<const orders::MoveOrder*>(move->order.get());
                EXPECT_NE(static_cast<int32_t>(order->getHex()), own)
                    << "unit " << unit << " is offered its own hex";
                std::ostringstream line;
                line << "side " << side << " unit " << unit << " hex " << order->getHex() << " cost "
                     << order->getActionPoints() << (order->isLeaderAssisted() ? " leader" : "")
                     << (move->strategic ? " strategic" : "") << (move->forfeitsFire ? " nofire" : "")
                     << " kind " << move->moveKind << "\n";
                EXPECT_TRUE(lines.emplace(order->getHex(), line.str()).second)
                    << "unit " << unit << " is offered hex " << order->getHex() << " twice";
            }
            for (const auto& [hex, line] : lines)
                out << line;
        }
    }
    return out.str();
}

} // namespace

TEST(CrossroadsMovesGoldenTest, TheOfferedMovesAreTheRecordedOnes)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.loadFile(testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
    const std::string moves = offeredMoves(sim);
    ASSERT_FALSE(moves.empty());
    const auto golden = testsupport::fixturePath("golden/crossroads-moves.txt");
    if (std::getenv("TESSEL_RECORD_GOLDEN")) {
        testsupport::writeFile(
            testsupport::sourceDir() / "tests/fixtures/golden/crossroads-moves.txt", moves);
        GTEST_SKIP() << "recorded";
    }
    EXPECT_EQ(moves, testsupport::readFile(golden));
}
