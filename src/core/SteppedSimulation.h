// What the speed controller drives each frame: the simulation's steps, and the timers
// ticked after each step and once per frame. Declared here so the speed controller
// needs nothing of the systems or the scripts; systems::SimulationStepper answers over
// the system manager and the script timers.
#pragma once

namespace core
{

class SteppedSimulation
{
public:
    virtual ~SteppedSimulation() = default;
    // One simulation step of dt seconds; moreStepsFollow is false for the frame's last.
    virtual void step(bool moreStepsFollow, float dt) = 0;
    virtual void tickStepTimers() = 0;
    virtual void tickFrameTimers() = 0;
};

} // namespace core
