// One step of the entity link system over the crossroads with 50 marked units of
// six figures each, every figure walking to its spot and turning with the unit
// (goal: under 200 microseconds a step). After the run every figure must stand
// on its spot.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "art/FormationLayout.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "engine/Math.h"
#include "staticmodel/World.h"
#include "systems/EntityLinkSystem.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace
{

// Times entityMoved for all units followed by one update of the link system, then checks the
// result geometrically. The scene gives each unit a random hex and heading and links it to its own
// figures, whose places come from the shared layout kRanks. Link k, figure id k and
// kRanks.figures[k] must stay in step, because the final check works out each figure's expected
// place from that index. The random numbers start from a fixed seed, so every run builds the same
// scene.
constexpr uint32_t kUnits = 50;
constexpr uint32_t kFigures = 6;
constexpr uint32_t kFirstEntityLink = 2000;
constexpr float kStepEntityLink = 1.0f / 6.0f;

// Two ranks of three.
const FormationLayout kRanks({ FormationFigure { engine::Vec3(-0.2f, 0.1f, 0.0f), true },
                                 FormationFigure { engine::Vec3(0.0f, 0.1f, 0.0f), true },
                                 FormationFigure { engine::Vec3(0.2f, 0.1f, 0.0f), false },
                                 FormationFigure { engine::Vec3(-0.2f, -0.1f, 0.0f), false },
                                 FormationFigure { engine::Vec3(0.0f, -0.1f, 0.0f), false },
                                 FormationFigure { engine::Vec3(0.2f, -0.1f, 0.0f), false } },
    "ranks", "ranks", false);

// Figure ids follow directly after the unit ids 2000 to 2049, six in a row for each unit: unit 0
// has 2050 to 2055, and figure 3 of unit 2 is 2000 + 50 + 12 + 3 = 2065. The last is 2349, so no
// two ids collide.
uint32_t figureId(uint32_t unit, uint32_t k)
{
    return kFirstEntityLink + kUnits + unit * kFigures + k;
}

struct SceneEntityLink {
    SceneEntityLink()
    {
        const std::string root = t2d::utils::getExecutableDirectory();
        // On either failure ready stays false, and the benchmark must not touch the scene.
        if (!sim.isModLoaded()
            || !sim.loadFile(
                root + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true))
            return;
        app::SimulationObjects& g = sim.objects();
        g.systemManager.scenarioLoaded(*g.getWorld(), nullptr);
        const staticmodel::World& world = *g.getWorld();
        uint32_t seed = 11;
        for (uint32_t i = 0; i < kUnits; ++i) {
            const uint32_t id = kFirstEntityLink + i;
            benchsupport::addUnitAt(g.entityManager, world, id, 0,
                static_cast<int32_t>(
                    benchsupport::nextSeed(seed) % static_cast<uint32_t>(world.getHexCount())));
            auto facing = std::make_unique<components::FacingComponent>();
            const float angle = static_cast<float>(benchsupport::nextSeed(seed) % 360) * 0.0174533f;
            // Cosine and sine give a heading of length 1. The check at the end uses it as a
            // rotation, so another length would stretch the expected formation.
            facing->x = std::cos(angle);
            facing->y = std::sin(angle);
            g.entityManager.addComponent(std::move(facing), id);
            g.entityManager.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
            auto links = std::make_unique<components::ChildLinksComponent>();
            // The component keeps a plain pointer; kRanks is a constant of the whole program and
            // so outlives every scene.
            links->formationLayout = &kRanks;
            for (uint32_t k = 0; k < kFigures; ++k) {
                links->links.push_back({ figureId(i, k), static_cast<int32_t>(k), { 0.0f, 1.0f }, true });
                g.entityManager.createEntity(figureId(i, k), state::SpawnType::GameLoad);
                // Scattered a little, so that each walks to its spot.
                const engine::Vec3 at = g.positionInfo.getPosition(id);
                // The start is shifted from the unit by 0, 0.3 or 0.6 in x and by -0.3 in y, so
                // figures k and k + 3 begin on the same point.
                g.entityManager.addComponent(std::make_unique<components::PositionComponent>(
                                                 at.x + 0.3f * static_cast<float>(k % 3), at.y - 0.3f, 0.0f),
                    figureId(i, k));
                g.entityManager.addComponent(std::make_unique<components::FacingComponent>(), figureId(i, k));
            }
            // Moved only after the loop, which still adds to links; the pointer is null from here
            // on.
            g.entityManager.addComponent(std::move(links), id);
        }
        ready = true;
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    bool ready = false;
};

void BM_LinkStepWith50MarkedUnitsOf6Figures(benchmark::State& run)
{
    SceneEntityLink scene;
    if (!scene.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& g = scene.sim.objects();
    systems::EntityLinkSystem& links = g.entityLinkSystem;
    // The loop reports the units as moved but does not change their positions, so the figures'
    // targets stay the same from pass to pass.
    for (auto _ : run) {
        for (uint32_t i = 0; i < kUnits; ++i)
            links.entityMoved(kFirstEntityLink + i);
        links.update(false, kStepEntityLink);
    }
    // By now every figure has reached its spot (the farthest needs a few steps).
    for (int i = 0; i < 10; ++i)
        links.update(false, kStepEntityLink);
    // The ten steps above add 10 / 6, about 1.67, of step time outside the measurement. They
    // matter when the benchmark library asks for very few iterations, as the timed loop alone may
    // then end with figures still walking.
    for (uint32_t i = 0; i < kUnits; ++i) {
        const engine::Vec3 unit = g.positionInfo.getPosition(kFirstEntityLink + i);
        const auto* facing = g.entityManager.get<components::FacingComponent>(kFirstEntityLink + i);
        for (uint32_t k = 0; k < kFigures; ++k) {
            // With a heading of (0, 1) the layout is used unturned. With (1, 0) the first figure's
            // (-0.2, 0.1) becomes an offset of (0.1, 0.2) from the unit.
            float x = kRanks.figures[k].pos.x;
            float y = kRanks.figures[k].pos.y;
            // The layout's (x, y) turned by the unit's heading minus a right angle.
            const float spotX = unit.x + x * facing->y + y * facing->x;
            const float spotY = unit.y - x * facing->x + y * facing->y;
            const engine::Vec3 figure = g.positionInfo.getPosition(figureId(i, k));
            // The tolerance is far below the 0.2 between neighbouring figures, so one standing on
            // another's spot fails too.
            if (std::hypot(figure.x - spotX, figure.y - spotY) > 1e-3f) {
                run.SkipWithError("a figure did not reach its spot");
                return;
            }
        }
    }
    // One item is one step, so the reported rate is steps per second.
    run.SetItemsProcessed(run.iterations());
}
BENCHMARK(BM_LinkStepWith50MarkedUnitsOf6Figures)->Unit(benchmark::kMicrosecond);

} // namespace
