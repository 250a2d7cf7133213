/*
 * Decides how many simulation steps each frame runs, from the game-speed setting and the
 * acceleration switch, and keeps the clock that counts those steps.
 */
#include "core/SpeedController.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "core/SteppedSimulation.h"

namespace core
{

SpeedController::SpeedController(SteppedSimulation& simulation, Config& settings)
    : simulation_(simulation)
    , settings_(settings)
{
    // Read before the listener is added, so a value corrected here does not call back.
    onConfigChanged(SETTING_GAME_SPEED);
    settings_.addListener(SETTING_GAME_SPEED,
        Config::Listener { this, [this](std::string_view key) { onConfigChanged(key); } });
}

SpeedController::~SpeedController()
{
    // The settings outlive the game's objects.
    settings_.removeListener(SETTING_GAME_SPEED, this);
}

void SpeedController::onConfigChanged(std::string_view key)
{
    if (key != SETTING_GAME_SPEED)
        return;
    int value = settings_.getInt(SETTING_GAME_SPEED);
    // Writing back notifies again, which lands here with the clamped value.
    if (value < 0) {
        value = 0;
        settings_.setInt(SETTING_GAME_SPEED, value);
    } else if (value > 3) {
        value = 3;
        settings_.setInt(SETTING_GAME_SPEED, value);
    }
    speedMode_ = value;
}

void SpeedController::setAccelerated(bool accelerated)
{
    accelerated_ = accelerated;
}

int SpeedController::stepsThisFrame()
{
    // The slowest speed runs one step every second frame, the toggle remembering whose turn it is.
    if (speedMode_ == 0 && !accelerated_) {
        const bool run = skipToggle_;
        skipToggle_ = !skipToggle_;
        return run ? 1 : 0;
    }
    // The next slow stretch thus begins with a skipped frame.
    skipToggle_ = false;
    // Acceleration is four times the normal rate at each speed: half a step becomes 2, then 1, 2
    // and 4 become 4, 8 and 16.
    switch (speedMode_) {
    case 0:
        return 2;
    case 2:
        return accelerated_ ? 8 : 2;
    case 3:
        return accelerated_ ? 16 : 4;
    default:
        return accelerated_ ? 4 : 1;
    }
}

int64_t SpeedController::getStepMilliseconds() const
{
    return static_cast<int64_t>(stepCount_) * kStepClockMilliseconds;
}

void SpeedController::update(bool runSteps)
{
    if (runSteps) {
        const int steps = stepsThisFrame();
        for (int i = 0; i < steps; ++i) {
            // Counted first: what the step does reads the clock of the step it is in.
            ++stepCount_;
            // The flag is true for all but the frame's last step.
            simulation_.step(i < steps - 1, kStepSeconds);
            simulation_.tickStepTimers();
        }
    }
    // Frame timers tick even when no step runs.
    simulation_.tickFrameTimers();
}

} // namespace core
