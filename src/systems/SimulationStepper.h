// The simulation as the speed controller steps it: every system, then the step timers,
// once per step; the frame timers once per frame. Built by the composition root.
#pragma once

#include "core/SteppedSimulation.h"
#include "scripting/Timer.h"
#include "systems/SystemManager.h"

namespace systems
{

class SimulationStepper final : public core::SteppedSimulation
{
public:
    SimulationStepper(SystemManager& systems, scripting::Timer& timer)
        : systems_(systems)
        , timer_(timer)
    {
    }

    void step(bool moreStepsFollow, float dt) override { systems_.update(moreStepsFollow, dt); }
    void tickStepTimers() override { timer_.tickStep(); }
    void tickFrameTimers() override { timer_.tickFrame(); }

private:
    SystemManager& systems_;
    scripting::Timer& timer_;
};

} // namespace systems
