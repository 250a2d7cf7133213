// The input scripts of the whole-game tests: what each line parses to, the line number and
// reason of a line that does not parse, the jumps of "if", "else" and "end", and the events a
// runner hands its driver for the steps that need no game.
#include "support/InputScript.h"

#include "support/InputScriptRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using testsupport::InputCondition;
using testsupport::InputScript;
using testsupport::InputStep;
using testsupport::InputTarget;
using Op = InputStep::Op;
using Cond = InputCondition::Kind;
using Target = InputTarget::Kind;

// Table-driven: every case is parsed alone as a one-step script and each field of the step is
// compared, including those its command does not use. A new field that the parser fills by default
// therefore shows up in all cases, not just in those of the command that needs it.
TEST(InputScript, EachKindOfLineParsesToItsStep)
{
    // The fields a command leaves alone are still listed, with the parser's defaults: count 0,
    // KEY_NONE, a Pixel target at 0,0 with ordinal 1, and a plain Idle condition with no argument.
    struct Case {
        const char* line;
        Op op;
        // Shared by several commands: frames for "wait" and "hold", signed notches for "wheel" (-2
        // stays -2), and the limit given by "within" for the "until" forms.
        int count;
        engine::KeyCode key;
        Target target;
        std::string name;
        float x;
        float y;
        // Counted from 1, so "unit truck" and "unit truck 1" mean the same; "longpress unit
        // medium-tank 2" gives 2.
        int ordinal;
        Cond condition;
        std::string argument;
        bool negated;
    };
    using K = engine::KeyCode;
    // Some rows pin defaults: without "within", "wait until" gets 3600 and "key ... until" gets
    // 10, and "wheel" without "at" turns at 640,400. Others pin the reading of words: "key d"
    // gives KEY_D, text after # is dropped, and a quoted status keeps its spaces as one argument.
    const std::vector<Case> cases = {
        { "wait 12", Op::Wait, 12, K::KEY_NONE, Target::Pixel, "", 0, 0, 1, Cond::Idle, "", false },
        { "wait until own-turn", Op::WaitUntil, 3600, K::KEY_NONE, Target::Pixel, "", 0, 0, 1, Cond::OwnTurn,
            "", false },
        { "wait until not shown panelDeployment within 120", Op::WaitUntil, 120, K::KEY_NONE, Target::Pixel,
            "", 0, 0, 1, Cond::Shown, "panelDeployment", true },
        { "wait until computer-turn-over within 9000", Op::WaitUntil, 9000, K::KEY_NONE, Target::Pixel, "", 0,
            0, 1, Cond::ComputerTurnOver, "", false },
        { "key Space", Op::Key, 0, K::KEY_SPACE, Target::Pixel, "", 0, 0, 1, Cond::Idle, "", false },
        { "key Enter  # ends the turn", Op::Key, 0, K::KEY_ENTER, Target::Pixel, "", 0, 0, 1, Cond::Idle, "",
            false },
        { "key d", Op::Key, 0, K::KEY_D, Target::Pixel, "", 0, 0, 1, Cond::Idle, "", false },
        { "key 7", Op::Key, 0, K::KEY_7, Target::Pixel, "", 0, 0, 1, Cond::Idle, "", false },
        { "key Space until selected medium-tank within 6", Op::KeyUntil, 6, K::KEY_SPACE, Target::Pixel, "",
            0, 0, 1, Cond::Selected, "medium-tank", false },
        { "key Backspace until selected none", Op::KeyUntil, 10, K::KEY_BACKSPACE, Target::Pixel, "", 0, 0, 1,
            Cond::Selected, "none", false },
        { "hold a 20", Op::Hold, 20, K::KEY_A, Target::Pixel, "", 0, 0, 1, Cond::Idle, "", false },
        { "wheel -2", Op::Wheel, -2, K::KEY_NONE, Target::Pixel, "", 640, 400, 1, Cond::Idle, "", false },
        { "wheel 1 at 10 20", Op::Wheel, 1, K::KEY_NONE, Target::Pixel, "", 10, 20, 1, Cond::Idle, "",
            false },
        { "click 300 200", Op::Click, 0, K::KEY_NONE, Target::Pixel, "", 300, 200, 1, Cond::Idle, "", false },
        { "click unit truck", Op::Click, 0, K::KEY_NONE, Target::OwnUnit, "truck", 0, 0, 1, Cond::Idle, "",
            false },
        { "longpress unit medium-tank 2", Op::LongPress, 0, K::KEY_NONE, Target::OwnUnit, "medium-tank", 0, 0,
            2, Cond::Idle, "", false },
        { "click move nearest-enemy", Op::Click, 0, K::KEY_NONE, Target::MoveNearestEnemy, "", 0, 0, 1,
            Cond::Idle, "", false },
        { "click move nearest-flag", Op::Click, 0, K::KEY_NONE, Target::MoveNearestFlag, "", 0, 0, 1,
            Cond::Idle, "", false },
        { "click target first", Op::Click, 0, K::KEY_NONE, Target::FirstTarget, "", 0, 0, 1, Cond::Idle, "",
            false },
        { "click control endDeploymentButton", Op::Click, 0, K::KEY_NONE, Target::Control,
            "endDeploymentButton", 0, 0, 1, Cond::Idle, "", false },
        { "check status \"Your enemy is playing...\"", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1,
            Cond::Status, "Your enemy is playing...", false },
        { "check turn 3", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1, Cond::Turn, "", false },
        { "check not offered target", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1,
            Cond::OfferedTarget, "", true },
        { "check offered move", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1, Cond::OfferedMove, "",
            false },
        { "check window-closed objectives", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1,
            Cond::WindowClosed, "objectives", false },
        { "check setting combat-analysis-enabled", Op::Check, 0, K::KEY_NONE, Target::Pixel, "", 0, 0, 1,
            Cond::Setting, "combat-analysis-enabled", false },
    };
    for (const Case& c : cases) {
        const InputScript script = InputScript::parse(std::string("\n  ") + c.line + "\n");
        // An ASSERT, like the one on the size below, because steps[0] is read next and a failed
        // parse leaves no steps.
        ASSERT_EQ(script.error, "") << c.line;
        ASSERT_EQ(script.steps.size(), 1u) << c.line;
        const InputStep& s = script.steps[0];
        EXPECT_EQ(s.line, 2) << c.line;
        EXPECT_EQ(s.op, c.op) << c.line;
        EXPECT_EQ(s.count, c.count) << c.line;
        EXPECT_EQ(s.key, c.key) << c.line;
        // A wheel step keeps its place in from, while the other commands in the table use to. Only
        // a drag fills both, which is why it is tested apart from the table.
        const InputTarget& target = c.op == Op::Wheel ? s.from : s.to;
        EXPECT_EQ(target.kind, c.target) << c.line;
        EXPECT_EQ(target.name, c.name) << c.line;
        EXPECT_FLOAT_EQ(target.pixel.x, c.x) << c.line;
        EXPECT_FLOAT_EQ(target.pixel.y, c.y) << c.line;
        EXPECT_EQ(target.ordinal, c.ordinal) << c.line;
        EXPECT_EQ(s.condition.kind, c.condition) << c.line;
        EXPECT_EQ(s.condition.argument, c.argument) << c.line;
        EXPECT_EQ(s.condition.negated, c.negated) << c.line;
    }
    // A drag has both ends.
    const InputScript drag = InputScript::parse("drag 640 400 to 700 -20");
    ASSERT_EQ(drag.steps.size(), 1u);
    EXPECT_EQ(drag.steps[0].from.pixel, engine::Vec2(640, 400));
    // A negative y is accepted, so a drag may end outside the window.
    EXPECT_EQ(drag.steps[0].to.pixel, engine::Vec2(700, -20));
    // The turn number goes into condition.number, which the table has no column for; its row for
    // the same line sees only an empty argument.
    EXPECT_EQ(InputScript::parse("check turn 3").steps[0].condition.number, 3);
}

// Pins both the wording and the line of each parse error, since a script's author has only these
// to find the mistake.
TEST(InputScript, ALineThatDoesNotParseStopsTheScriptWithItsNumber)
{
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    for (const Case& c : {
             Case { "wait 3\nclck 10 10\n", 2, "unknown command 'clck'" },
             Case { "wait\n", 1, "expected a frame count or 'until'" },
             Case { "wait 3x\n", 1, "expected a frame count or 'until', got '3x'" },
             Case { "# a comment\n\nkey Tab\n", 3, "unknown key 'Tab'" },
             Case { "key\n", 1, "expected a key name" },
             Case { "key Space when idle\n", 1, "expected 'until', got 'when'" },
             Case { "hold d\n", 1, "expected a frame count" },
             Case { "wheel 1 by 3 4\n", 1, "expected 'at', got 'by'" },
             Case { "drag 1 2 3 4\n", 1, "expected 'to'" },
             Case { "drag 1 2 to 3\n", 1, "expected a window y" },
             Case { "click\n", 1, "expected a target" },
             Case { "click 5\n", 1, "expected a window y" },
             Case { "click unit\n", 1, "'unit' needs a name after it" },
             Case { "click unit truck 0\n", 1, "units are counted from 1" },
             Case { "click move somewhere\n", 1, "unknown target 'move somewhere'" },
             Case { "click 1 2 3\n", 1, "unexpected '3'" },
             Case { "check\n", 1, "expected a condition" },
             Case { "check not\n", 1, "expected a condition after 'not'" },
             Case { "check sunny\n", 1, "unknown condition 'sunny'" },
             Case { "check offered tea\n", 1, "'offered' takes 'target' or 'move'" },
             Case { "check turn two\n", 1, "expected a number, got 'two'" },
             Case { "check status \"open\n", 1, "a quote is not closed" },
             Case { "wait until idle within\n", 1, "expected a frame count" },
             Case { "check computer-turn-over\n", 1, "'computer-turn-over' is only for 'wait until'" },
             Case { "wait 1\nelse\n", 2, "'else' without its 'if'" },
             Case { "if idle\nelse\nelse\nend\n", 3, "'else' without its 'if'" },
             Case { "end\n", 1, "'end' without its 'if'" },
             Case { "wait 1\nif idle\n  wait 2\n", 2, "'if' without its 'end'" },
             Case { "wait 99999999999\n", 1, "expected a frame count or 'until', got '99999999999'" },
         }) {
        const InputScript script = InputScript::parse(c.text);
        EXPECT_EQ(script.errorLine, c.line) << c.text;
        // The message repeats the line in front of the reason, for example "2: unknown command
        // 'clck'", so it can be shown without errorLine.
        EXPECT_EQ(script.error, std::to_string(c.line) + ": " + c.reason) << c.text;
        // Steps parsed before the bad line are dropped too: "wait 3" ahead of "clck" leaves
        // nothing that could be run by mistake.
        EXPECT_TRUE(script.steps.empty()) << c.text;
    }
    // A file that cannot be read reports through the same error field as a bad line, and parseFile
    // returns normally. Only part of the message is compared.
    const InputScript missing
        = InputScript::parseFile((testsupport::fixturePath("play") / "nowhere.input").string());
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
}

// Jumps are indices into steps, not line numbers. The script nests an "if" inside a branch and has
// an empty branch, so a parser that paired an "else" or "end" with the wrong "if" would give other
// numbers.
TEST(InputScript, IfElseAndEndJumpPastTheBranchNotTaken)
{
    const InputScript script = InputScript::parse("if idle\n" // 0
                                                  "  wait 1\n" // 1
                                                  "  if turn 2\n" // 2
                                                  "    wait 2\n" // 3
                                                  "  end\n" // 4
                                                  "else\n" // 5
                                                  "  wait 3\n" // 6
                                                  "end\n" // 7
                                                  "if not idle\n" // 8
                                                  "end\n" // 9
                                                  "wait 4\n"); // 10
    ASSERT_EQ(script.error, "");
    // "else" and "end" are steps of their own, so the eleven lines give eleven steps and the
    // numbers beside the lines above are their indices.
    ASSERT_EQ(script.steps.size(), 11u);
    // A false "if" goes past its "else"; a true one runs on and its "else" skips to past the "end".
    EXPECT_EQ(script.steps[0].jump, 6u);
    // Without an "else" a false "if" lands just past its own "end": the inner one at 2 ends at 4
    // and goes to 5, the outer "else", not past the outer "end".
    EXPECT_EQ(script.steps[2].jump, 5u);
    EXPECT_EQ(script.steps[5].jump, 8u);
    // An empty branch still jumps past its "end", from 8 over 9 to 10.
    EXPECT_EQ(script.steps[8].jump, 10u);
}

// The events a runner hands its driver, as text; a step that would need the game throws.
class RecordingDriver : public testsupport::InputDriver
{
public:
    // Frames are only counted here, so a run of them becomes one entry such as "frames 40" rather
    // than forty.
    void frame() override { ++framesSinceEvent_; }
    void mouseMove(engine::Vec2 p) override { record("move " + at(p)); }
    void mouseDown(engine::Vec2 p) override { record("down " + at(p)); }
    void mouseUp(engine::Vec2 p) override { record("up " + at(p)); }
    void wheel(int notches) override { record("wheel " + std::to_string(notches)); }
    void keyDown(engine::KeyCode key) override { record("keydown " + std::to_string(static_cast<int>(key))); }
    void keyUp(engine::KeyCode key) override { record("keyup " + std::to_string(static_cast<int>(key))); }
    app::GameObjects& game() override { throw std::logic_error("no game here"); }
    engine::Application& application() override { throw std::logic_error("no application here"); }

    // Lacks the frames run since the last input until flush() is called.
    std::vector<std::string> events;

    // Writes the pending frames as one entry and restarts the count; with none pending it adds
    // nothing. Public because a test must call it once after the run, as no later event will do so
    // for the final frames.
    void flush()
    {
        if (framesSinceEvent_ > 0)
            events.push_back("frames " + std::to_string(framesSinceEvent_));
        framesSinceEvent_ = 0;
    }

private:
    static std::string at(engine::Vec2 p)
    {
        // The cast cuts off fractions, so whole pixels are needed for an exact match; the drag in
        // the test below is chosen to give them.
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    void record(const std::string& event)
    {
        // The frames came before this event, so they must be written first to keep the order.
        flush();
        events.push_back(event);
    }
    int framesSinceEvent_ = 0;
};

// Covers the steps that need neither game nor application; the driver throws if the runner asks
// for either.
TEST(InputScript, TheRunnerHandsItsDriverTheEventsOfEachStepAndAFrameAfterEach)
{
    const InputScript script = InputScript::parse("wait 3\n"
                                                  "key Space\n"
                                                  "hold d 2\n"
                                                  "wheel -1 at 5 6\n"
                                                  "drag 0 0 to 8 -4\n"
                                                  "click 30 40\n"
                                                  "longpress 7 9\n");
    ASSERT_EQ(script.error, "");
    RecordingDriver driver;
    testsupport::InputScriptRunner runner(driver);
    std::vector<int> linesRun;
    runner.setAfterStep([&linesRun](const InputStep& step) { linesRun.push_back(step.line); });
    ASSERT_TRUE(runner.run(script)) << runner.failure();
    // The script ends with the frame after the long press, which would otherwise be missing from
    // events.
    driver.flush();
    const std::string space = std::to_string(static_cast<int>(engine::KeyCode::KEY_SPACE));
    const std::string d = std::to_string(static_cast<int>(engine::KeyCode::KEY_D));
    // Reading the timing: "wait 3" is exactly three frames with none added. A key press goes down
    // and up with no frame between, "hold d 2" has two there, a click one and a long press 40. The
    // drag moves to its start, presses, then goes a quarter of the way per frame: from 0,0 to 8,-4
    // that is 2,-1, then 4,-2, 6,-3 and 8,-4, and it is released a frame later.
    const std::vector<std::string> expected = { "frames 3", "keydown " + space, "keyup " + space, "frames 1",
        "keydown " + d, "frames 2", "keyup " + d, "frames 1", "move 5,6", "wheel -1", "frames 1", "move 0,0",
        "down 0,0", "frames 1", "move 2,-1", "frames 1", "move 4,-2", "frames 1", "move 6,-3", "frames 1",
        "move 8,-4", "frames 1", "up 8,-4", "frames 1", "move 30,40", "down 30,40", "frames 1", "up 30,40",
        "frames 1", "move 7,9", "down 7,9", "frames 40", "up 7,9", "frames 1" };
    EXPECT_EQ(driver.events, expected);
    EXPECT_EQ(linesRun, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7 }));
    EXPECT_EQ(runner.transcript().size(), 7u);
}

// The whole script is refused, not just the part from the bad line on: the two good waits ahead of
// "flip" must not run either.
TEST(InputScript, TheRunnerRefusesAScriptThatDidNotParseWithItsLine)
{
    RecordingDriver driver;
    testsupport::InputScriptRunner runner(driver);
    EXPECT_FALSE(runner.run(InputScript::parse("wait 1\nwait 2\nflip\n")));
    EXPECT_EQ(runner.failure(), "the script does not parse, line 3: unknown command 'flip'");
    // Needed before the check below: waits leave only a frame count and no event, so without it
    // events would be empty even if they had run.
    driver.flush();
    EXPECT_TRUE(driver.events.empty());
}

} // namespace
