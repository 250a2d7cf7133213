/*
 * Checks the timer that runs callables or command texts after a given number of steps or frames,
 * with the two clocks driven by hand through tickStep and tickFrame. A test builds a fixture, adds
 * entries, ticks, and compares what ran. Apart from the first test, which counts calls, results
 * are read from the fixture's fired list, filled by closures from note or by registered commands,
 * so its order is the firing order.
 */
#include "scripting/Timer.h"

#include "scripting/CommandManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace scripting;
using testsupport::ConsoleCapture;

namespace
{

// Lets a test move the id counter near its end without adding four billion timers.
class TimerWithIdCounter : public Timer
{
public:
    using Timer::Timer;
    void setNextId(uint32_t id) { nextId_ = id; }
};

struct FixtureTimer {
    ScriptMethodFactory factory;
    // Declaration order matters: the command manager is built on the factory and the timer on the
    // command manager, and they are destroyed in reverse.
    CommandManager commands { factory };
    TimerWithIdCounter timer { commands };
    std::vector<std::string> fired;

    // The closure copies the text but keeps a plain pointer to the fixture, so the fixture must
    // stay in place until the last tick.
    std::function<void()> note(const std::string& what)
    {
        return [this, what] { fired.push_back(what); };
    }
};

} // namespace

TEST(Timer, FiresOnTheRightStepOrFrame)
{
    struct Case {
        int count;
        int firesAtTick;
    };
    // Counts below one act like one, down to the smallest int, which cannot be lowered further
    // without overflow.
    for (const Case& c : { Case { 1, 1 }, Case { 3, 3 }, Case { 0, 1 }, Case { -5, 1 },
             Case { std::numeric_limits<int>::min(), 1 } }) {
        FixtureTimer f;
        int steps = 0, frames = 0;
        f.timer.addStepCallback(c.count, [&] { ++steps; });
        f.timer.addFrameCallback(c.count, [&] { ++frames; });
        for (int tick = 1; tick <= 4; ++tick) {
            // Frames do not move step timers, nor steps frame timers.
            f.timer.tickFrame();
            EXPECT_EQ(frames, tick >= c.firesAtTick ? 1 : 0) << c.count << " frame " << tick;
            // The step clock is one tick behind here, hence the strict comparison: with count 3,
            // at tick 3 the frame entry has fired but the step entry waits for the tickStep below.
            EXPECT_EQ(steps, tick > c.firesAtTick ? 1 : 0) << c.count << " frame " << tick;
            f.timer.tickStep();
            EXPECT_EQ(steps, tick >= c.firesAtTick ? 1 : 0) << c.count << " step " << tick;
        }
    }
}

TEST(Timer, EntriesDueTogetherFireInOrderAdded)
{
    FixtureTimer f;
    f.timer.addFrameCallback(2, f.note("a"));
    f.timer.addFrameCallback(1, f.note("b"));
    f.timer.addFrameCallback(0, f.note("c"));
    f.timer.addFrameCallback(2, f.note("d"));
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "b", "c" }));
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "b", "c", "a", "d" }));
}

TEST(Timer, IdsAreSharedAndWrapPastTheNoneValue)
{
    FixtureTimer f;
    EXPECT_EQ(f.timer.addStepCallback(1, nullptr), 0u);
    EXPECT_EQ(f.timer.addFrameCallback(1, nullptr), 1u);
    EXPECT_EQ(f.timer.addFrameScript(1, ""), 2u);

    f.timer.setNextId(4294967293u);
    EXPECT_EQ(f.timer.addStepCallback(1, f.note("a")), 4294967293u);
    EXPECT_EQ(f.timer.addStepCallback(1, f.note("b")), 4294967294u);
    uint32_t wrapped = f.timer.addStepCallback(1, f.note("c"));
    // After 4294967294 the next id is 1, so both 4294967295 and 0 are passed over.
    EXPECT_EQ(wrapped, 1u);
    EXPECT_NE(wrapped, Timer::kNoTimer);
    EXPECT_EQ(f.timer.addFrameCallback(1, nullptr), 2u);
    // Entries with neither a callable nor a text do nothing when due.
    f.timer.tickFrame();
    f.timer.tickStep();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "a", "b", "c" }));
}

TEST(Timer, RemoveCancelsBeforeDue)
{
    FixtureTimer f;
    uint32_t step = f.timer.addStepCallback(2, f.note("step"));
    uint32_t frame = f.timer.addFrameCallback(2, f.note("frame"));
    f.timer.addFrameCallback(2, f.note("kept"));
    // One tick on each clock leaves the entries one tick short of firing, so the removals come at
    // the last moment.
    f.timer.tickStep();
    f.timer.tickFrame();
    f.timer.remove(step);
    f.timer.remove(frame);
    // Removing an unknown id or kNoTimer is harmless and leaves the other entries waiting.
    f.timer.remove(12345);
    f.timer.remove(Timer::kNoTimer);
    f.timer.tickStep();
    f.timer.tickFrame();
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "kept" }));
}

TEST(Timer, CallbacksMayAddAndRemoveTimers)
{
    FixtureTimer f;
    // Both ids are captured by reference because they are known only once the add calls return,
    // after the closure is made.
    uint32_t b = 0;
    auto state = std::make_shared<std::string>("alive");
    uint32_t self = 0;
    // A removes B, due in the same tick: B still fires. A also cancels itself (already gone) and reads
    // its captured state afterwards.
    self = f.timer.addFrameCallback(1, [&f, &b, &self, state] {
        f.timer.remove(b);
        f.timer.remove(self);
        f.fired.push_back("A " + *state);
        f.timer.addFrameCallback(1, f.note("added by A"));
    });
    b = f.timer.addFrameCallback(1, f.note("B"));
    // Leaves the closure as the only owner of the string, so reading it after remove(self) shows
    // that a running callable is kept alive.
    state.reset();
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "A alive", "B" }));
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "A alive", "B", "added by A" }));
}

TEST(Timer, CommandTextsRunThroughTheCommandManager)
{
    FixtureTimer f;
    f.commands.addCommand("showWindow", [&](const std::string& w) { f.fired.push_back("show " + w); });
    f.commands.addCommand("fps", [&] { f.fired.push_back("fps"); });
    f.timer.addFrameScript(2, "showWindow(\"objectives\"); fps();");
    // The valid fps() must not run either, since the text fails to parse as a whole. Column 18,
    // counted from one, is the final opening parenthesis.
    f.timer.addFrameScript(1, "fps(); showWindow(");
    f.timer.addFrameScript(1, "");
    {
        ConsoleCapture capture;
        f.timer.tickFrame();
        EXPECT_TRUE(capture.contains(
            "Can't parse timer callback: Line 1, col 18: Command: not enough closing parentheses.\n"))
            << capture.text();
    }
    EXPECT_TRUE(f.fired.empty());
    f.timer.tickFrame();
    EXPECT_EQ(f.fired, (std::vector<std::string> { "show objectives", "fps" }));
}

TEST(Timer, AStepEntryTellsHowManyStepsItStillWaits)
{
    // A timer re-armed with the steps it still waited fires at the same step as the
    // one it stands for: what a resumed game relies on.
    for (const int count : { 1, 2, 5 }) {
        FixtureTimer f;
        const uint32_t id = f.timer.addStepCallback(count, f.note("original"));
        const uint32_t frameOnly = f.timer.addFrameCallback(3, f.note("frame"));
        // Only step entries report a remainder; a waiting frame entry gives -1, just as an unknown
        // id does.
        EXPECT_EQ(f.timer.getStepsLeft(frameOnly), -1) << count;
        f.timer.tickStep();
        f.timer.tickFrame();
        const int32_t left = f.timer.getStepsLeft(id);
        if (count == 1) {
            EXPECT_EQ(left, -1) << "fired and gone";
            continue;
        }
        EXPECT_EQ(left, count - 1);
        // With count 5, one step leaves 4, so both entries come due on the fourth further step and
        // fire in the order added. Firing any earlier would put "re-armed" first.
        f.timer.addStepCallback(left, f.note("re-armed"));
        for (int tick = 0; tick < count; ++tick)
            f.timer.tickStep();
        EXPECT_EQ(f.fired, (std::vector<std::string> { "original", "re-armed" })) << count;
    }
    FixtureTimer f;
    EXPECT_EQ(f.timer.getStepsLeft(12345), -1);
    EXPECT_EQ(f.timer.getStepsLeft(Timer::kNoTimer), -1);
}
