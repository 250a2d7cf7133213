// The cost of the step loop itself: a frame of 16 steps (the fastest speed with
// the computer's fast mode) over the game's 22 systems doing nothing, with the
// step and frame timers ticked as in the game. What is left per step is the
// manager's loop and one virtual call per system (goal: under 1 microsecond a
// step). "allocations" counts what a step allocates after a first frame (goal: none).
#include "BenchSupport.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "core/SpeedController.h"
#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "systems/SimulationStepper.h"
#include "systems/System.h"
#include "systems/SystemManager.h"

#include <array>
#include <benchmark/benchmark.h>

namespace
{

class EmptySystem : public systems::System
{
public:
    void update(bool, float) override { }
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
};

void BM_FrameOf16StepsOver22EmptySystems(benchmark::State& state)
{
    core::LaunchOptions options;
    core::Config settings(options);
    scripting::ScriptMethodFactory factory;
    scripting::CommandManager commands(factory);
    scripting::Timer timer(commands);
    systems::SystemManager manager;
    std::array<EmptySystem, systems::kGameSystemCount> empty;
    for (size_t i = 0; i < empty.size(); ++i)
        manager.addSystem(empty[i], static_cast<systems::SystemSlot>(i));
    settings.setInt(core::SETTING_GAME_SPEED, 3);
    systems::SimulationStepper stepper(manager, timer);
    core::SpeedController speed(stepper, settings);
    speed.setAccelerated(true);
    speed.update(true);
    const size_t before = benchsupport::allocationCount();
    for (auto _ : state)
        speed.update(true);
    const double steps = static_cast<double>(state.iterations()) * 16;
    state.counters["allocations"]
        = benchmark::Counter(static_cast<double>(benchsupport::allocationCount() - before) / steps);
    // One item per step: the rate shown is steps per second.
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_FrameOf16StepsOver22EmptySystems);

} // namespace
