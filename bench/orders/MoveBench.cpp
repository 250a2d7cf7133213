// Moves on a 100 x 100 map under the sample mod beside the executable: the
// possible moves of one infantry unit among 100 (goal: under 0.5 ms), and one
// simulation step of the behaviour-tree and move systems with 20 units on
// their way (goal: under 0.3 ms).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleMoves.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include "engine/Math.h"
#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

constexpr int kSide = 100;
constexpr uint32_t kCounter = 1;
constexpr uint32_t kFirstUnit = 0x100;
constexpr float kStep = 1.0f / 6.0f;

struct MoveMap {
    explicit MoveMap(int units)
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(kSide, kSide).c_str(), "bench.json"));
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addCounterAndSidesSeeingAll(entities, kCounter, 2, 3, kSide * kSide);
        for (uint32_t side : { 2u, 3u }) {
            auto points = std::make_unique<components::ActionPointsComponent>();
            points->points = 1000000;
            entities.addComponent(std::move(points), side);
            // A side's points are found through its own allegiance.
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = side;
            entities.addComponent(std::move(allegiance), side);
        }
        for (int i = 0; i < units; ++i)
            addUnit(kFirstUnit + static_cast<uint32_t>(i), i % 2 ? 3u : 2u, hexOf(i));
        graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
    }
    ~MoveMap()
    {
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    // Units in rows of ten, four hexes apart.
    static int32_t hexOf(int i) { return (10 + (i / 10) * 8) * kSide + 10 + (i % 10) * 8; }

    void addUnit(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        benchsupport::addUnitAt(entities, *graph.getWorld(), id, side, hexIndex);
        auto tree = std::make_unique<components::BehaviourTreeComponent>();
        tree->tree = graph.behaviourTrees.getTree("ground-unit");
        entities.addComponent(std::move(tree), id);
        auto mobility = std::make_unique<components::MobilityComponent>();
        mobility->allowance = 4.0f;
        mobility->setMovementAbility(&graph.landMovement, graph.landMovement.getKind());
        entities.addComponent(std::move(mobility), id);
        auto obstruction = std::make_unique<components::ObstructionComponent>();
        obstruction->interpenetrationType = graph.mod.getInterpenetrationTypeList().get("infantry");
        entities.addComponent(std::move(obstruction), id);
        auto hitPoints = std::make_unique<components::HitPointsComponent>();
        hitPoints->current = 4;
        entities.addComponent(std::move(hitPoints), id);
        auto facing = std::make_unique<components::FacingComponent>();
        facing->x = 1.0f;
        entities.addComponent(std::move(facing), id);
        auto move = std::make_unique<components::MoveComponent>(1.0f);
        move->maxSpeed = 1.0f;
        entities.addComponent(std::move(move), id);
        entities.addComponent(std::make_unique<components::SymbolDrawComponent>(), id);
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
};

void BM_PossibleMovesOfOneUnitAmong100(benchmark::State& state)
{
    MoveMap map(100);
    if (!map.sim.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = map.sim.objects();
    std::vector<std::shared_ptr<orders::PossibleOrder>> out;
    size_t offered = 0;
    for (auto _ : state) {
        out.clear();
        orders::addPossibleMoves(kFirstUnit + 44, graph.entityManager, *graph.getWorld(), out,
            graph.entityInfo, graph.combatInfo, graph.positionInfo, graph.moveInfo, graph.mod,
            graph.replaySystem);
        offered = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["moves"] = static_cast<double>(offered);
    if (offered == 0)
        state.SkipWithError("no move was offered: the figure would time an early return");
}
// A fixed count: the map of 100 units is built again for every trial of a count chosen by time.
BENCHMARK(BM_PossibleMovesOfOneUnitAmong100)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_StepWith20UnitsMoving(benchmark::State& state)
{
    MoveMap map(20);
    if (!map.sim.isModLoaded()) {
        state.SkipWithError("the sample mod did not load");
        return;
    }
    app::SimulationObjects& graph = map.sim.objects();
    state::EntityManager& entities = graph.entityManager;
    // Each unit sets off on a move of four hexes east; all are under way again after each lap.
    auto setOff = [&] {
        for (uint32_t i = 0; i < 20; ++i) {
            const uint32_t id = kFirstUnit + i;
            const int32_t home = MoveMap::hexOf(static_cast<int>(i));
            const engine::Vec2 at = graph.getWorld()->getHex(home)->getPosition();
            auto* position = entities.get<components::PositionComponent>(id);
            position->x = at.x;
            position->y = at.y;
            entities.get<components::MobilityComponent>(id)->movedThisTurn = components::MovedThisTurn::No;
            // An order to a unit closes every other unit of its side that has acted.
            entities.get<components::BehaviourTreeComponent>(id)->ordersDisabled = false;
        }
        graph.positionInfo.invalidate();
        for (uint32_t i = 0; i < 20; ++i) {
            const uint32_t id = kFirstUnit + i;
            const int32_t home = MoveMap::hexOf(static_cast<int>(i));
            if (!graph.orderDispatcher.dispatchNow(
                    std::make_shared<orders::MoveOrder>(id, static_cast<uint32_t>(home + 4)), i % 2 ? 3u : 2u,
                    0))
                state.SkipWithError("a move order was refused");
        }
        // The orders are turned into paths before the timing starts.
        graph.systemManager.update(false, kStep);
    };
    // Units that left their hex during a lap: a figure without movers would time nothing.
    auto countMoved = [&] {
        int moved = 0;
        for (uint32_t i = 0; i < 20; ++i) {
            const engine::Vec2 home
                = graph.getWorld()->getHex(MoveMap::hexOf(static_cast<int>(i)))->getPosition();
            const auto* position = entities.get<components::PositionComponent>(kFirstUnit + i);
            moved += position->x != home.x || position->y != home.y ? 1 : 0;
        }
        return moved;
    };
    setOff();
    int steps = 0;
    int moved = 0;
    for (auto _ : state) {
        graph.systemManager.update(false, kStep);
        if (++steps == 20) {
            state.PauseTiming();
            moved = countMoved();
            steps = 0;
            setOff();
            state.ResumeTiming();
        }
    }
    // A short run may end before its first lap does: finish the lap untimed.
    if (moved == 0) {
        for (; steps < 20; ++steps)
            graph.systemManager.update(false, kStep);
        moved = countMoved();
    }
    state.counters["moved"] = moved;
    if (moved == 0)
        state.SkipWithError("no unit moved: the figure would time idle steps");
}
BENCHMARK(BM_StepWith20UnitsMoving)->Unit(benchmark::kMicrosecond);

} // namespace
