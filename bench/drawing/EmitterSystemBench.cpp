// One emitter-system step with 100 units driving round small circles, each trailing the
// sample's exhaust smoke (sprite particles placed along the path and fading), and 20
// one-shot burning effects from destroyed units (goal: under 0.5 ms a step). "particles"
// is how many sprite particles were fading at the end.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/ParticleSystemManager.h"
#include "art/SpriteParticleManager.h"
#include "components/EmittersComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "engine/Node.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "drawing/EmitterSystem.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"

#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// The scene puts movers and wrecks on a flat world, then builds the sprite particle manager, the
// particle system manager and the emitter system, each on top of the one before. A pass moves the
// movers round their circles, runs one step and lights wrecks again if fewer than 20 effects are
// left. All of this is inside the measured time, as the clock is never stopped. Afterwards the
// trails, the one-shot effects and the live particles are counted, and a run where something was
// missing is reported as an error.
constexpr int kSideEmitterSystem = 20;
constexpr uint32_t kMovers = 100;
constexpr uint32_t kFirstMover = 100;
constexpr uint32_t kWrecks = 20;
constexpr uint32_t kFirstWreck = 300;
constexpr float kStepEmitterSystem = 0.16666667f;

components::Emitter emitter(const char* file, components::EmitterActivation activation)
{
    components::Emitter e;
    e.file = t2d::utils::internString(file);
    e.activation = activation;
    return e;
}

// A setup that fails returns early and leaves system null, which is what the benchmark tests;
// there is no separate flag.
struct SceneEmitterSystem {
    SceneEmitterSystem()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        const staticmodel::World* world
            = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kSideEmitterSystem, kSideEmitterSystem));
        if (!world)
            return;
        state::EntityManager& entities = graph.entityManager;
        // Gives a unit what movers and wrecks have in common: a position on its hex, a facing
        // along y and a single emitter. The caller adds what sets the two apart.
        auto add = [&](uint32_t id, const staticmodel::Hex& hex, components::Emitter entry) {
            entities.createEntity(id, state::SpawnType::ScenarioStart);
            entities.addComponent(std::make_unique<components::PositionComponent>(
                                      hex.getPosition().x, hex.getPosition().y, hex.getHeight()),
                id);
            auto facing = std::make_unique<components::FacingComponent>();
            facing->x = 0.0f;
            facing->y = 1.0f;
            entities.addComponent(std::move(facing), id);
            auto emitters = std::make_unique<components::EmittersComponent>();
            emitters->emitters.push_back(entry);
            entities.addComponent(std::move(emitters), id);
        };
        for (uint32_t i = 0; i < kMovers; ++i) {
            const uint32_t id = kFirstMover + i;
            // The product is taken before the remainder. The largest is 99 * 3 = 297, below the
            // 400 hexes, so each mover has a hex of its own.
            const staticmodel::Hex& hex = *world->getHex(static_cast<int32_t>(i * 3 % (kSideEmitterSystem * kSideEmitterSystem)));
            add(id, hex, emitter("exhaust-smoke.json", components::EmitterActivation::Moving));
            // Pushed in mover order, because drive() pairs centres[i] with the unit kFirstMover +
            // i.
            centres.push_back(hex.getPosition());
            auto move = std::make_unique<components::MoveComponent>(1.0f);
            // Nothing here moves the unit by this velocity: the moves come from drive(), which
            // writes the positions itself.
            move->velocity = engine::Vec3(0.0f, 0.5f, 0.0f);
            entities.addComponent(std::move(move), id);
        }
        for (uint32_t i = 0; i < kWrecks; ++i) {
            const uint32_t id = kFirstWreck + i;
            // Wrecks stand on hexes 0, 7, 14 up to 133, and some share one with a mover: hex 21
            // holds mover 7 and wreck 3.
            add(id, *world->getHex(static_cast<int32_t>(i * 7 % (kSideEmitterSystem * kSideEmitterSystem))),
                emitter("effects/burning.plist", components::EmitterActivation::Destruction));
            entities.addComponent(std::make_unique<components::HitPointsComponent>(), id);
        }
        // The order is fixed by the references: particles takes sprites, and system takes
        // particles.
        sprites = std::make_unique<art::SpriteParticleManager>(
            graph.mod, *particleLayer, frames, graph.frameAnimations, sim.files());
        particles = std::make_unique<art::ParticleSystemManager>(
            *unitLayer, entities, *sprites, sim.files(), sim.textures());
        system = std::make_unique<drawing::EmitterSystem>(graph.mod, entities, *unitLayer, *particles,
            graph.eventManager, graph.weaponSpecs, graph.playerManager, graph.frameAnimations, frames);
        system->update(false, kStepEmitterSystem);
    }
    ~SceneEmitterSystem()
    {
        // Taken down in the reverse of the order they were built, and before the world is
        // unloaded, so that none of them outlives what it refers to.
        system.reset();
        particles.reset();
        sprites.reset();
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    // Destroyed units whose burning has stopped burn again, so 20 one-shot effects run.
    void rekindle()
    {
        // The number of hits equals the shortfall: with 18 effects running, i takes 18 and 19.
        // With 20 or more the loop does nothing.
        for (uint32_t i = static_cast<uint32_t>(system->getOneShotCount()); i < kWrecks; ++i)
            system->onHit(0, kFirstWreck + i, "tank-gun", 0, {});
    }
    // Every mover drives on by one step, round a circle of its own.
    void drive()
    {
        state::EntityManager& entities = sim.objects().entityManager;
        angle += 0.1f;
        // One offset serves all movers, so they circle in step. A pass turns them by 0.1 radians
        // on a radius of 0.4, a path of about 0.04, and a full round takes about 63 passes.
        const engine::Vec2 offset(0.4f * std::cos(angle), 0.4f * std::sin(angle));
        for (uint32_t i = 0; i < kMovers; ++i) {
            auto* position = entities.get<components::PositionComponent>(kFirstMover + i);
            // Positions are worked out from the fixed centre rather than from the last position,
            // so rounding errors do not add up over a long run.
            const engine::Vec2 centre = centres[i];
            position->x = centre.x + offset.x;
            position->y = centre.y + offset.y;
        }
    }
    std::vector<engine::Vec2> centres;
    float angle = 0.0f;

    benchsupport::QuietLogger quiet;
    // Must come before frames, which is built from its sprite frame cache.
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    art::Frames frames { sim.spriteFrames(), 1.0f, 1.0f };
    engine::RefPtr<engine::Node> unitLayer = engine::Node::create();
    engine::RefPtr<engine::Node> particleLayer = engine::Node::create();
    std::unique_ptr<art::SpriteParticleManager> sprites;
    std::unique_ptr<art::ParticleSystemManager> particles;
    std::unique_ptr<drawing::EmitterSystem> system;
};

void BM_EmitterSystemStepWith100TrailsAnd20OneShots(benchmark::State& run)
{
    SceneEmitterSystem s;
    if (!s.system) {
        run.SkipWithError("the sample mod did not load beside the executable");
        return;
    }
    // Brings the one-shot effects up before the clock starts.
    s.rekindle();
    for (auto _ : run) {
        s.drive();
        s.system->update(false, kStepEmitterSystem);
        // Checked after the step, since effects end during it; this is also why the count can be a
        // full 20 when the loop is over.
        if (s.system->getOneShotCount() < kWrecks)
            s.rekindle();
    }
    size_t trails = 0;
    for (uint32_t i = 0; i < kMovers; ++i) {
        const auto* slots = s.system->getEntityEmitters(kFirstMover + i);
        // A mover counts when its first emitter slot is filled. The list may be null or empty, so
        // both are tested before the slot is read.
        trails += slots && !slots->empty() && (*slots)[0] ? 1 : 0;
    }
    const size_t particles = s.sprites->getLiveCount();
    // A step with trails or effects missing would look faster than it is, so no figure is given
    // for it.
    if (trails != kMovers || s.system->getOneShotCount() != kWrecks || particles == 0) {
        run.SkipWithError("the trails or the one-shot effects did not run");
        return;
    }
    run.counters["particles"] = benchmark::Counter(static_cast<double>(particles));
}
BENCHMARK(BM_EmitterSystemStepWith100TrailsAnd20OneShots)->Unit(benchmark::kMicrosecond);

} // namespace
