// The model drawing update over the crossroads with 500 more model entities (trucks
// and tanks, a tenth of them walking, a tenth playing an action, every tenth an
// aircraft with a shadow), as one frame of the map draws it (goal: under 2 ms, within
// the 60 frames per second of the map). "redrawn" counts the models whose frame was
// chosen anew per update; every added model must end with a sprite showing a frame.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "art/Frames.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "drawing/DrawSystem.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "state/SpawnType.h"
#include "staticmodel/Hex.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/World.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace
{

// Scene loads the crossroads headless, builds a DrawSystem over it and adds the models, setting
// its ready flag only when all of that has worked. The benchmark then starts the actions and runs
// one untimed update that makes the sprites. In each pass the clock is stopped while some models
// are marked as changed, so only the update itself is measured. The counters are reported only
// after a check that the models really have frames.
constexpr uint32_t kModels = 500;
// The added models take ids 1000 to 1499, so model i is found again at kFirst + i.
constexpr uint32_t kFirst = 1000;
constexpr float kStep = 1.0f / 6.0f;

struct Scene {
    Scene()
    {
        const std::string root = t2d::utils::getExecutableDirectory();
        // The order matters: without a mod the load is not tried, and either failure leaves system
        // null and ready false.
        if (!sim.isModLoaded()
            || !sim.loadFile(
                root + "data/scenarios/crossroads/state.json", "data/scenarios/crossroads/state.json", true))
            return;
        app::SimulationObjects& g = sim.objects();
        g.systemManager.scenarioLoaded(*g.getWorld(), nullptr);
        g.playerManager.setLocalPlayerId(0);
        system = std::make_unique<drawing::DrawSystem>(g.entityManager, g.mod, *layer, g.playerManager,
            g.eventManager, sim.settings(), g.artInfo, frames, g.weaponSpecs, g.combatInfo, g.positionInfo,
            nullptr, g.visionInfo);
        system->setMoveSystem(g.moveSystem);
        system->scenarioLoaded(*g.getWorld());
        // Even indices take the truck and odd ones the tank. The resources are looked up once and
        // shared by 250 models each.
        const art::ModelResources* models[]
            = { g.modelResources.getModelResources(*g.modelSpecs.get("truck")),
                  g.modelResources.getModelResources(*g.modelSpecs.get("medium-tank")) };
        const staticmodel::World& world = *g.getWorld();
        // A fixed start value keeps the layout the same from run to run, so timings can be
        // compared.
        uint32_t seed = 7;
        for (uint32_t i = 0; i < kModels; ++i) {
            const uint32_t id = kFirst + i;
            g.entityManager.createEntity(id, state::SpawnType::ScriptSpawn);
            // The remainder keeps the index between 0 and getHexCount() - 1. Two models may land
            // on the same hex.
            const auto* hex = world.getHex(static_cast<int32_t>(
                benchsupport::nextSeed(seed) % static_cast<uint32_t>(world.getHexCount())));
            const engine::Vec2 at = hex->getPosition();
            // The last digit of i sets the role: 3 walks, 5 acts, 9 flies. The roles therefore
            // never overlap, and as these digits are odd, all three groups use the tank model.
            const bool aircraft = i % 10 == 9;
            g.entityManager.addComponent(
                std::make_unique<components::PositionComponent>(at.x, at.y, aircraft ? 2.0f : 0.0f), id);
            auto facing = std::make_unique<components::FacingComponent>();
            // Degrees become radians: 90 gives about 1.5708, so the facing is close to (0, 1).
            // Cosine and sine keep its length at 1.
            const float angle = static_cast<float>(benchsupport::nextSeed(seed) % 360) * 0.0174533f;
            facing->x = std::cos(angle);
            facing->y = std::sin(angle);
            g.entityManager.addComponent(std::move(facing), id);
            auto draw = std::make_unique<components::ModelDrawComponent>();
            draw->model = models[i % 2];
            g.entityManager.addComponent(std::move(draw), id);
            if (i % 10 == 3) {
                auto move = std::make_unique<components::MoveComponent>(1.0f);
                move->velocity = engine::Vec3(0.5f, 0.2f, 0.0f);
                g.entityManager.addComponent(std::move(move), id);
            }
            if (aircraft) {
                auto mobility = std::make_unique<components::MobilityComponent>();
                mobility->setMovementAbility(&g.airMovement, g.airMovement.getKind());
                g.entityManager.addComponent(std::move(mobility), id);
                // Asked for last, when the entity already has its position, facing, model and air
                // mobility.
                system->ensureShadow(id);
            }
        }
        ready = true;
    }

    benchsupport::QuietLogger quiet;
    // The members below depend on this one: frames holds its sprite frame cache, and system refers
    // to its objects, to layer and to frames. Being declared last, system is destroyed first,
    // while they still exist.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    art::Frames frames { sim.spriteFrames(), 1.0f, 1.0f };
    std::unique_ptr<drawing::DrawSystem> system;
    bool ready = false;
};

void BM_DrawUpdateWith500Models(benchmark::State& run)
{
    Scene scene;
    if (!scene.ready) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& g = scene.sim.objects();
    // Every tenth plays an action; the first update makes the sprites.
    for (uint32_t i = 5; i < kModels; i += 10)
        scene.system->setActionState(kFirst + i, { 3, 0.0f, 1 });
    // Kept out of the loop so that making some 500 sprites does not count towards the first
    // measured pass.
    scene.system->update(false, kStep);
    size_t redrawn = 0;
    for (auto _ : run) {
        run.PauseTiming();
        // What the move system and the events leave: the walkers and the actors are flagged.
        for (uint32_t i = 0; i < kModels; ++i) {
            auto* draw = g.entityManager.get<components::ModelDrawComponent>(kFirst + i);
            // Digits 3 and 5 give 50 walkers and 50 actors, so redrawn grows by 100 a pass and its
            // counter should read 100.
            if (i % 10 == 3 || i % 10 == 5) {
                draw->modelChanged = true;
                // The distance grows on each pass, so the draw state differs from the one the last
                // update saw.
                draw->drawState.setDistanceMoved(draw->drawState.distanceMoved() + 0.05f);
                ++redrawn;
            }
            // An action that has run out is started again, which holds the number of actors at 50
            // however many passes are made.
            if (i % 10 == 5 && !scene.system->getActionState(kFirst + i))
                scene.system->setActionState(kFirst + i, { 3, 0.0f, 1 });
        }
        run.ResumeTiming();
        scene.system->update(false, kStep);
    }
    uint32_t framed = 0;
    for (uint32_t i = 0; i < kModels; ++i)
        if (const engine::Sprite* sprite = scene.system->getModelSprite(kFirst + i);
            sprite && sprite->getSpriteFrame())
            ++framed;
    // A missing sprite and a sprite without a frame both fail the run. A redrawn of 0 means the
    // loop never ran, and there would be no average to report.
    if (framed != kModels || redrawn == 0) {
        run.SkipWithError("the update did not draw every model");
        return;
    }
    run.counters["redrawn"]
        = benchmark::Counter(static_cast<double>(redrawn) / static_cast<double>(run.iterations()));
    run.counters["sprites"] = benchmark::Counter(static_cast<double>(scene.system->getSpriteCount()));
}
BENCHMARK(BM_DrawUpdateWith500Models)->Unit(benchmark::kMillisecond);

} // namespace
