// Rebuilding the position index after a move with 500 units on a 100 x 100
// map (goal: under 20 microseconds), a tenth of them obstructions that also
// cover a neighbouring hex, and the list query that follows it.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include "engine/Math.h"
#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
constexpr uint32_t kUnits = 500;

using benchsupport::QuietLogger;

struct Units {
    Units()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(kSide, kSide).c_str(), "generated.json"));
        world = graph.getWorld();
        if (!world)
            return;
        entities = &graph.entityManager;
        positions = &graph.positionInfo;
        uint32_t seed = 7;
        for (uint32_t id = 1; id <= kUnits; ++id) {
            seed = seed * 1664525u + 1013904223u;
            const int32_t hex = static_cast<int32_t>((seed >> 8) % (kSide * kSide));
            const engine::Vec2 centre = world->getHex(hex)->getPosition();
            entities->createEntity(id, state::SpawnType::ScenarioStart);
            entities->addComponent(
                std::make_unique<components::PositionComponent>(centre.x, centre.y, 0.0f), id);
            if (id % 10 == 0) {
                auto obstruction = std::make_unique<components::ObstructionComponent>();
                obstruction->occupiedNeighbours = 1;
                entities->addComponent(std::move(obstruction), id);
                entities->addComponent(std::make_unique<components::FacingComponent>(), id);
            }
        }
    }

    QuietLogger quiet;
    // The simulation's graph over the sample mod, holding the generated world.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::World* world = nullptr;
    state::EntityManager* entities = nullptr;
    logic::PositionInfo* positions = nullptr;
};

void BM_PositionIndexRebuild500Units(benchmark::State& run)
{
    static Units units;
    if (!units.world) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    std::vector<uint32_t> out;
    const int32_t probe = units.positions->getHexIndex(kUnits);
    for (auto _ : run) {
        units.positions->invalidate();
        out.clear();
        // The first list query after a move rebuilds every list.
        units.positions->getEntitiesInHexIndex(probe, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PositionIndexRebuild500Units);

} // namespace
