// The sound system's step with 100 moving units on OpenAL's loopback device (mixing only
// when asked, so no sound card): every unit has the sample tank's engine with a
// speed-bound pitch and a stop delay, eight of them hold the real sources and the rest
// stay silent, and each step one unit stops and another starts, as the move system
// reports them (goal: under 0.1 ms a step). "move sources" is how many units sounded at
// the end; "allocations" what a step allocates.
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/SoundComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "platform/AudioDevice.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "sound/SoundManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "systems/MoveSystem.h"
#include "drawing/SoundSystem.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"

#include "support/GeneratedWorlds.h"
#include "engine/Math.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int kSideSoundSystem = 20;
constexpr uint32_t kUnitsSoundSystem = 100;
constexpr uint32_t kFirstUnitSoundSystem = 100;
constexpr float kStepSoundSystem = 0.16666667f;

struct SceneSoundSystem {
    SceneSoundSystem()
    {
        if (!sim.isModLoaded() || !device.isOpen())
            return;
        app::SimulationObjects& graph = sim.objects();
        const staticmodel::World* world
            = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kSideSoundSystem, kSideSoundSystem));
        if (!world || sounds->getDefinitions().count("tank-engine") == 0)
            return;
        state::EntityManager& entities = graph.entityManager;
        entities.createEntity(1, state::SpawnType::ScenarioStart);
        entities.addComponent(std::make_unique<components::TurnCounterComponent>(), 1);
        for (uint32_t i = 0; i < kUnitsSoundSystem; ++i) {
            const uint32_t id = kFirstUnitSoundSystem + i;
            const staticmodel::Hex& hex = *world->getHex(static_cast<int32_t>(i * 3 % (kSideSoundSystem * kSideSoundSystem)));
            entities.createEntity(id, state::SpawnType::ScenarioStart);
            entities.addComponent(std::make_unique<components::PositionComponent>(
                                      hex.getPosition().x, hex.getPosition().y, hex.getHeight()),
                id);
            auto move = std::make_unique<components::MoveComponent>(1.0f);
            move->maxSpeed = 2.5f;
            move->velocity = engine::Vec3(0.1f * static_cast<float>(i % 25), 0.5f, 0.0f);
            entities.addComponent(std::move(move), id);
            auto sound = std::make_unique<components::SoundComponent>();
            sound->moveSounds = { t2d::utils::internString("tank-engine") };
            sound->vm = true;
            sound->moveSoundEndDelay = 500.0f;
            entities.addComponent(std::move(sound), id);
            graph.moveSystem.getStartedMovingQueue().push(id);
        }
        system = std::make_unique<drawing::SoundSystem>(
            entities, *sounds, graph.moveSystem, graph.eventManager, graph.weaponSpecs);
        system->update(false, kStepSoundSystem);
    }
    ~SceneSoundSystem()
    {
        system.reset();
        if (sim.isModLoaded())
            sim.objects().unloadWorld();
    }

    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation sim { t2d::utils::getExecutableDirectory() };
    scripting::ScriptMethodFactory scriptMethods;
    scripting::CommandManager commands { scriptMethods };
    platform::AudioDevice device { platform::AudioDevice::Kind::Loopback };
    std::unique_ptr<sound::SoundManager> sounds = std::make_unique<sound::SoundManager>(
        sim.settings(), commands, device, false, t2d::utils::getExecutableDirectory());
    std::unique_ptr<drawing::SoundSystem> system;
};

void BM_SoundSystemStepWith100MovingUnits(benchmark::State& run)
{
    SceneSoundSystem s;
    if (!s.system) {
        run.SkipWithError("no loopback device or no sample sounds beside the executable");
        return;
    }
    systems::MoveSystem& moves = s.sim.objects().moveSystem;
    uint32_t turn = 0;
    const size_t before = benchsupport::allocationCount();
    for (auto _ : run) {
        // One unit stops, the one before it starts again while its old sound runs out.
        const uint32_t stopping = kFirstUnitSoundSystem + turn % kUnitsSoundSystem;
        const uint32_t starting = kFirstUnitSoundSystem + (turn + kUnitsSoundSystem - 1) % kUnitsSoundSystem;
        ++turn;
        moves.getStoppedMovingQueue().push(stopping);
        moves.getStartedMovingQueue().push(starting);
        s.system->update(false, kStepSoundSystem);
    }
    const size_t allocations = benchsupport::allocationCount() - before;
    size_t sounding = 0;
    for (uint32_t i = 0; i < kUnitsSoundSystem; ++i)
        sounding += s.system->getMoveSource(kFirstUnitSoundSystem + i) ? 1 : 0;
    // Every unit but the one stopped last has its movement sound.
    if (sounding != kUnitsSoundSystem - 1) {
        run.SkipWithError("the units did not all sound");
        return;
    }
    run.counters["move sources"] = benchmark::Counter(static_cast<double>(sounding));
    run.counters["stop delays"] = benchmark::Counter(static_cast<double>(s.system->getStopDelayCount()));
    run.counters["allocations"]
        = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(run.iterations()));
}
BENCHMARK(BM_SoundSystemStepWith100MovingUnits)->Unit(benchmark::kMicrosecond);

} // namespace
