/*
 * Checks how the game speed setting and the fast mode turn into simulation steps per frame. The
 * controller under test drives a real stepper, system manager and timer, while a probe system and
 * self-renewing timers write one character each into a shared string. The tests read both the
 * number and the order of events from that string. Setting changes reach a controller through the
 * config for as long as it lives, so several tests limit its lifetime with a block.
 */
#include "core/SpeedController.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SettingsKeys.h"
#include "scripting/Timer.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"
#include "systems/SimulationStepper.h"
#include "systems/System.h"
#include "systems/SystemManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Writes each step it is given into the shared trace: "S" for a step that more
// steps follow within the frame, "s" for the frame's last one.
class StepProbe : public systems::System
{
public:
    explicit StepProbe(std::string& trace)
        : trace_(trace)
    {
    }
    void update(bool moreStepsFollow, float dt) override
    {
        // One character for each step, so the length of the trace is also the step count.
        trace_ += moreStepsFollow ? "S" : "s";
        lastDt = dt;
    }
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }

    float lastDt = 0;

private:
    // Not owned: the string must outlive the probe, which is why the fixture declares it first.
    std::string& trace_;
};

class SpeedControllerTest : public testing::Test
{
protected:
    SpeedControllerTest()
    {
        // The probe is registered once and sees the steps of whichever controller a test creates.
        systems.addSystem(probe);
        config.setInt(core::SETTING_GAME_SPEED, 2);
    }

    // Keeps a step timer ("t") and a frame timer ("|") renewing themselves, so
    // the trace shows when each list ticks against the steps.
    void watchTimers()
    {
        // A callback fires once, so each adds itself again. Both functions are members because
        // they run long after this method has returned.
        stepTimer = [this]() {
            trace += "t";
            timer.addStepCallback(1, stepTimer);
        };
        frameTimer = [this]() {
            trace += "|";
            timer.addFrameCallback(1, frameTimer);
        };
        timer.addStepCallback(1, stepTimer);
        timer.addFrameCallback(1, frameTimer);
    }

    // The steps of each of the next frames.
    std::vector<int> stepsPerFrame(core::SpeedController& speed, int frames)
    {
        std::vector<int> counts;
        for (int i = 0; i < frames; ++i) {
            // Counts steps by how much the trace grows. That holds only while the timers of
            // watchTimers are not running, as they write to the same string.
            const size_t before = trace.size();
            // True lets the frame run its steps; with false it would run none.
            speed.update(true);
            counts.push_back(static_cast<int>(trace.size() - before));
        }
        return counts;
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Its own settings, which no other controller listens to.
    core::LaunchOptions options;
    core::Config config { options };
    // Refers into the sample above, and the stepper below takes both this and the systems. Members
    // are built in the order of declaration, so these lines cannot be swapped freely.
    scripting::Timer& timer = sample.timer;
    systems::SystemManager systems;
    systems::SimulationStepper stepper { systems, timer };
    std::string trace;
    StepProbe probe { trace };
    std::function<void()> stepTimer;
    std::function<void()> frameTimer;
};

TEST_F(SpeedControllerTest, StepsPerFrameFollowTheSpeedAndTheFastMode)
{
    struct Case {
        int speed;
        bool accelerated;
        std::vector<int> steps; // of four frames in a row
    };
    // The speeds 0 to 3 stand for a half, 1, 2 and 4 steps a frame, the half being a step in every
    // second frame. The fast mode multiplies by four, so speed 0 gives 2 steps in each frame and
    // speed 3 gives 16.
    for (const Case& c : { Case { 0, false, { 0, 1, 0, 1 } }, Case { 1, false, { 1, 1, 1, 1 } },
             Case { 2, false, { 2, 2, 2, 2 } }, Case { 3, false, { 4, 4, 4, 4 } },
             Case { 0, true, { 2, 2, 2, 2 } }, Case { 1, true, { 4, 4, 4, 4 } },
             Case { 2, true, { 8, 8, 8, 8 } }, Case { 3, true, { 16, 16, 16, 16 } } }) {
        config.setInt(core::SETTING_GAME_SPEED, c.speed);
        core::SpeedController speed(stepper, config);
        speed.setAccelerated(c.accelerated);
        EXPECT_EQ(speed.isAccelerated(), c.accelerated);
        trace.clear();
        EXPECT_EQ(stepsPerFrame(speed, 4), c.steps) << "speed " << c.speed << " fast " << c.accelerated;
    }
}

TEST_F(SpeedControllerTest, OnlyTheLastStepOfAFrameHasNoStepsFollowing)
{
    for (const auto& [mode, expected] :
        std::vector<std::pair<int, std::string>> { { 1, "s" }, { 2, "Ss" }, { 3, "SSSs" } }) {
        config.setInt(core::SETTING_GAME_SPEED, mode);
        core::SpeedController speed(stepper, config);
        trace.clear();
        speed.update(true);
        EXPECT_EQ(trace, expected) << "speed " << mode;
        // A step covers a sixth of a second at each of these speeds: the speed changes how many
        // steps run, not how long they are.
        EXPECT_FLOAT_EQ(probe.lastDt, 1.0f / 6.0f);
    }
    config.setInt(core::SETTING_GAME_SPEED, 3);
    core::SpeedController speed(stepper, config);
    speed.setAccelerated(true);
    trace.clear();
    speed.update(true);
    // 4 steps times 4 make 16, of which 15 have another one following.
    EXPECT_EQ(trace, std::string(15, 'S') + "s");
}

TEST_F(SpeedControllerTest, StepTimersTickAfterEveryStepAndFrameTimersEveryFrame)
{
    config.setInt(core::SETTING_GAME_SPEED, 2);
    core::SpeedController speed(stepper, config);
    watchTimers();
    speed.update(true);
    // Each step is followed at once by its step timers, and the frame timers come once after the
    // last step.
    EXPECT_EQ(trace, "Stst|");

    // No steps: the frame timers still count, the steps' do not.
    trace.clear();
    speed.update(false);
    speed.update(false);
    EXPECT_EQ(trace, "||");

    // Speed 0's off frame runs no step, but still ticks the frame.
    config.setInt(core::SETTING_GAME_SPEED, 0);
    trace.clear();
    speed.update(true);
    speed.update(true);
    EXPECT_EQ(trace, "|st|");
}

TEST_F(SpeedControllerTest, GameSpeedOutsideItsRangeIsStoredBackClamped)
{
    struct Case {
        int set;
        const char* stored;
        int mode;
        std::vector<int> steps; // two frames, then two fast ones
    };
    const std::vector<Case> cases { { 7, "3", 3, { 4, 4, 16, 16 } }, { -2, "0", 0, { 0, 1, 2, 2 } },
        { 3, "3", 3, { 4, 4, 16, 16 } }, { 0, "0", 0, { 0, 1, 2, 2 } }, { 1, "1", 1, { 1, 1, 4, 4 } } };
    {
        core::SpeedController speed(stepper, config);
        for (const Case& c : cases) {
            // The controller hears this change and writes the clamped value back before the call
            // returns, so 7 already reads as "3" on the next line.
            config.setInt(core::SETTING_GAME_SPEED, c.set);
            EXPECT_EQ(config.getString(core::SETTING_GAME_SPEED), c.stored) << c.set;
            EXPECT_EQ(speed.getSpeedMode(), c.mode) << c.set;
            // A fast frame leaves speed 0's alternation at its start, an off frame.
            speed.setAccelerated(true);
            speed.update(true);
            speed.setAccelerated(false);
            trace.clear();
            std::vector<int> steps = stepsPerFrame(speed, 2);
            speed.setAccelerated(true);
            for (int n : stepsPerFrame(speed, 2))
                steps.push_back(n);
            speed.setAccelerated(false);
            EXPECT_EQ(steps, c.steps) << c.set;
        }
    }
    // A value found at construction is clamped and stored back too.
    for (const Case& c : cases) {
        // No controller is alive here, so the value stays out of range until the constructor below
        // corrects it.
        config.setInt(core::SETTING_GAME_SPEED, c.set);
        core::SpeedController speed(stepper, config);
        EXPECT_EQ(speed.getSpeedMode(), c.mode) << c.set;
        EXPECT_EQ(config.getString(core::SETTING_GAME_SPEED), c.stored) << c.set;
    }
}

TEST_F(SpeedControllerTest, OtherKeysAndAGoneControllerChangeNothing)
{
    config.setInt(core::SETTING_GAME_SPEED, 1);
    {
        core::SpeedController speed(stepper, config);
        // Unheard, so that only the calls below can change the mode.
        config.removeListener(core::SETTING_GAME_SPEED, &speed);
        config.setInt(core::SETTING_GAME_SPEED, 3);
        // The stored speed is already 3, so a controller that reread it for a wrong key would show
        // up as leaving mode 1.
        for (const char* key : { core::SETTING_SYMBOL_VIEW, "game-speed ", "" })
            speed.onConfigChanged(key);
        EXPECT_EQ(speed.getSpeedMode(), 1);
        // With the right key, the controller fetches the new value from the config itself, as the
        // call carries none.
        speed.onConfigChanged(core::SETTING_GAME_SPEED);
        EXPECT_EQ(speed.getSpeedMode(), 3);
    }
    {
        core::SpeedController speed(stepper, config);
        config.setInt(core::SETTING_GAME_SPEED, 2);
        EXPECT_EQ(speed.getSpeedMode(), 2);
    }
    // The destroyed controller no longer listens: neither clamps nor is called.
    config.setInt(core::SETTING_GAME_SPEED, 9);
    EXPECT_EQ(config.getString(core::SETTING_GAME_SPEED), "9");
}

TEST_F(SpeedControllerTest, TheFastModeOnAndOffRestartsSpeedZeroWithAnOffFrame)
{
    config.setInt(core::SETTING_GAME_SPEED, 0);
    core::SpeedController speed(stepper, config);
    EXPECT_EQ(stepsPerFrame(speed, 3), (std::vector<int> { 0, 1, 0 }));
    speed.setAccelerated(true);
    EXPECT_EQ(stepsPerFrame(speed, 1), (std::vector<int> { 2 }));
    speed.setAccelerated(false);
    // The first three frames ended on an off frame, so without a restart this row would begin with
    // a step.
    EXPECT_EQ(stepsPerFrame(speed, 3), (std::vector<int> { 0, 1, 0 }));
}

} // namespace

// Reads the controller's step clock from inside each step.
class ClockProbe : public systems::System
{
public:
    // Reads during the step, which shows whether the clock moves before or after the systems run.
    void update(bool, float) override { readings.push_back(speed->getStepMilliseconds()); }
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }

    // Must be set before the first step, as update uses it unchecked.
    core::SpeedController* speed = nullptr;
    std::vector<int64_t> readings;
};

TEST_F(SpeedControllerTest, TheStepClockCountsEveryStepStartedInWholeMilliseconds)
{
    struct Case {
        int speed;
        bool accelerated;
        int frames;
        std::vector<int64_t> readings;
    };
    for (const Case& c : {
             // A sixth of a second is about 166.7 ms and counts as 167, so six steps give 1002 and
             // not 1000. The first reading is 167 rather than 0 because a step is counted before
             // its systems run. Speed 0 runs two steps in four frames, hence two readings.
             Case { 0, false, 4, { 167, 334 } },
             Case { 1, false, 3, { 167, 334, 501 } },
             Case { 2, false, 3, { 167, 334, 501, 668, 835, 1002 } },
             Case { 1, true, 1, { 167, 334, 501, 668 } },
         }) {
        config.setInt(core::SETTING_GAME_SPEED, c.speed);
        core::SpeedController speed(stepper, config);
        speed.setAccelerated(c.accelerated);
        ClockProbe clock;
        clock.speed = &speed;
        systems.addSystem(clock);
        EXPECT_EQ(speed.getStepMilliseconds(), 0);
        for (int i = 0; i < c.frames; ++i)
            speed.update(true);
        // A frame that runs no steps leaves the clock alone.
        speed.update(false);
        // The probe is local to this loop while the manager belongs to the fixture, so it has to
        // be taken out before it is destroyed.
        systems.removeSystem(clock);
        EXPECT_EQ(clock.readings, c.readings) << "speed " << c.speed;
        EXPECT_EQ(speed.getStepCount(), c.readings.size()) << "speed " << c.speed;
        EXPECT_EQ(speed.getStepMilliseconds(), c.readings.back()) << "speed " << c.speed;
    }
}
