// Turns frames into simulation steps of a sixth of a second: the "game-speed"
// setting and the computer opponent's fast mode decide how many steps run in a
// frame. After each step the step timers tick, and once per frame the frame
// timers, also on frames that run no step. Ticked once per frame by the in-game
// input (and once by the window manager when it returns to the map).
#pragma once

#include <cstdint>
#include <string_view>

namespace core
{

class Config;
class SteppedSimulation;

class SpeedController
{
public:
    // The length of one simulation step, in seconds.
    static constexpr float kStepSeconds = 0.16666667f;

    // Reads "game-speed" and listens to its changes until destroyed.
    SpeedController(SteppedSimulation& simulation, Config& settings);
    ~SpeedController();
    SpeedController(const SpeedController&) = delete;
    SpeedController& operator=(const SpeedController&) = delete;

    // Takes a new "game-speed" clamped to 0..3; a value outside is written back
    // clamped, so that the settings window shows what is used.
    void onConfigChanged(std::string_view key);

    // One frame: the steps this frame's speed asks for when runSteps is true,
    // then the frame timers in every case.
    void update(bool runSteps);

    void setAccelerated(bool accelerated);
    bool isAccelerated() const { return accelerated_; }
    int32_t getSpeedMode() const { return speedMode_; }
    // Steps started since the controller was made (the running one included):
    // the clock of a game without a window, which must not depend on how fast
    // the machine runs.
    uint64_t getStepCount() const { return stepCount_; }
    // That count in milliseconds of game time, each step a whole kStepClockMilliseconds:
    // a time measured on this clock and carried through a saved game into a new
    // process (whose count starts at 0) reads the same whatever step it began at,
    // which a sixth of a second rounded down would not.
    int64_t getStepMilliseconds() const;
    static constexpr int64_t kStepClockMilliseconds = 167;

private:
    int stepsThisFrame();

    SteppedSimulation& simulation_;
    Config& settings_;
    bool accelerated_ = false;
    int32_t speedMode_ = 2;
    // Speed 0 runs a step on every second frame only.
    bool skipToggle_ = false;
    uint64_t stepCount_ = 0;
};

} // namespace core
