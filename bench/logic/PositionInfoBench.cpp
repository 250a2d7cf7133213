// Rebuilding the position index after a move with 500 units on a 100 x 100
// map (goal: under 20 microseconds), a tenth of them obstructions that also
// cover a neighbouring hex, and the list query that follows it.
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "logic/PositionInfo.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/SystemManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kSide = 100;
constexpr uint32_t kUnits = 500;

std::string flatWorld()
{
    std::string json = R"({"map": {"baseterrain": "green", "cols": )" + std::to_string(kSide)
        + R"(, "rows": )" + std::to_string(kSide) + R"(, "hexes": [)";
    for (int i = 0; i < kSide * kSide; ++i)
        json += i ? ", {}" : "{}";
    return json + "]}}";
}

// The mod logs what it misses (art); only errors matter here.
struct QuietLogger {
    QuietLogger()
    {
        logger_initConsoleLogger(stderr);
        logger_setLevel(4);
    }
};

struct Units {
    Units()
    {
        files.setSearchPaths({ "art/sd" });
        if (!mod.isLoaded())
            return;
        world = builder.build(flatWorld().c_str(), "generated.json");
        if (!world)
            return;
        entities.setWorld(*world);
        positions.setWorld(*world);
        uint32_t seed = 7;
        for (uint32_t id = 1; id <= kUnits; ++id) {
            seed = seed * 1664525u + 1013904223u;
            const int32_t hex = static_cast<int32_t>((seed >> 8) % (kSide * kSide));
            const engine::Vec2 centre = world->getHex(hex)->getPosition();
            entities.createEntity(id, state::SpawnType::ScenarioStart);
            entities.addComponent(
                std::make_unique<components::PositionComponent>(centre.x, centre.y, 0.0f), id);
            if (id % 10 == 0) {
                auto obstruction = std::make_unique<components::ObstructionComponent>();
                obstruction->occupiedNeighbours = 1;
                entities.addComponent(std::move(obstruction), id);
                entities.addComponent(std::make_unique<components::FacingComponent>(), id);
            }
        }
    }

    QuietLogger quiet;
    engine::FileUtils files { t2d::utils::getExecutableDirectory() };
    core::LaunchOptions options;
    core::Config config { options };
    staticmodel::SideSpecList sides { files };
    staticmodel::Mod mod { files, sides, false, config, 1.0f, 1.0f };
    staticmodel::StaticItemSpecManager staticItems { files };
    staticmodel::WorldBuilder builder { mod, staticItems };
    systems::SystemManager systems;
    state::EntityFactory factory;
    state::EntityManager entities { systems, factory };
    logic::PositionInfo positions { entities, mod };
    std::unique_ptr<staticmodel::World> world;
};

void BM_PositionIndexRebuild500Units(benchmark::State& run)
{
    static Units units;
    if (!units.world) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    std::vector<uint32_t> out;
    const int32_t probe = units.positions.getHexIndex(kUnits);
    for (auto _ : run) {
        units.positions.invalidate();
        out.clear();
        // The first list query after a move rebuilds every list.
        units.positions.getEntitiesInHexIndex(probe, 0, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PositionIndexRebuild500Units);

} // namespace
