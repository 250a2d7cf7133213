// Rebuilding the zones of control, minefields and fixed obstacles after an action
// with 500 units of two sides on a 100 x 100 map (goal: under 200 microseconds), a
// tenth of them units that cover their neighbour hexes.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "logic/MoveInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

constexpr int kSideZoneRebuild = 100;
constexpr uint32_t kUnitsZoneRebuild = 500;
// Unit ids start at 10 so that they stay clear of the side entities, which take ids 1 and 2.
constexpr uint32_t kFirstUnit = 10;

using benchsupport::QuietLogger;

// Fills the simulation's graph in its constructor and leaves moves null if the mod or the world
// did not load, so the benchmark tests that one pointer.
struct Armies {
    Armies()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        state::EntityManager& entities = graph.entityManager;
        for (uint32_t side : { 1u, 2u }) {
            entities.createEntity(side, state::SpawnType::ScenarioStart);
            entities.addComponent(std::make_unique<components::SideComponent>(), side);
        }
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(kSideZoneRebuild, kSideZoneRebuild).c_str(), "generated.json"));
        world = graph.getWorld();
        if (!world)
            return;
        uint32_t seed = 11;
        for (uint32_t id = kFirstUnit; id < kFirstUnit + kUnitsZoneRebuild; ++id) {
            // The unsigned product wraps, and the fixed start value gives the same layout on every
            // run. The first step from 11 yields 1032213998; shifted right by 8 that is 4032085,
            // and modulo 10000 it puts unit 10 on hex 2085. Nothing stops two units from drawing
            // the same hex.
            seed = seed * 1664525u + 1013904223u;
            const int32_t hex = static_cast<int32_t>((seed >> 8) % (kSideZoneRebuild * kSideZoneRebuild));
            benchsupport::addZocUnitAt(entities, *world, id, hex);
            // Ids run from 10 to 509, so 50 of the 500 units get an obstruction.
            if (id % 10 == 0) {
                auto obstruction = std::make_unique<components::ObstructionComponent>();
                obstruction->occupiedNeighbours = 1;
                entities.addComponent(std::move(obstruction), id);
            }
        }
        moves = &graph.moveInfo;
    }

    // Declared before sim, so it is constructed first and destroyed last.
    QuietLogger quiet;
    // The simulation's graph over the sample mod, holding the generated world.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    const staticmodel::World* world = nullptr;
    logic::MoveInfo* moves = nullptr;
};

void BM_ZoneOfControlRebuild500Units(benchmark::State& run)
{
    // Static, so repeated calls by the benchmark library reuse one set of armies and setup stays
    // out of the timed loop.
    static Armies armies;
    if (!armies.moves) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    for (auto _ : run) {
        // Reset and query are timed together, so the rebuild counts whichever of the two does it.
        armies.moves->reset();
        benchmark::DoNotOptimize(armies.moves->isHexInEnemyZoneOfControl(1, kSideZoneRebuild * kSideZoneRebuild / 2));
    }
}
BENCHMARK(BM_ZoneOfControlRebuild500Units);

} // namespace
