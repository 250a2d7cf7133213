/*
 * Drives a CommandManager with command strings, parsed step lists and hand-built calls, and checks
 * which callables run, with which values, and what is reported. Lambdas registered as commands
 * note their calls in local variables, which are then compared with the expected notes. Strings go
 * through run(), which parses the whole text before it calls anything; hand-built calls skip the
 * parser and go to execute(). Warnings are read back through a console or log capture, which has
 * to exist before the call that causes them.
 */
#include "scripting/CommandManager.h"

#include "events/EventManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/SilentGameLog.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace scripting;
using testsupport::ConsoleCapture;

namespace
{

// An argument that notes when and how it was evaluated.
class TracingExpr : public Expr
{
public:
    // Keeps a reference to trace, so the vector has to outlive the expression.
    TracingExpr(std::string name, double number, std::vector<std::string>& trace)
        : name_(std::move(name))
        , number_(number)
        , trace_(trace)
    {
    }
    bool evaluateBool(const EvaluationContext&) const override { return false; }
    double evaluateNumber(const EvaluationContext&) const override
    {
        trace_.push_back(name_ + " as number");
        return number_;
    }
    std::string evaluateString(const EvaluationContext&) const override
    {
        trace_.push_back(name_ + " as text");
        return name_;
    }

private:
    std::string name_;
    double number_;
    std::vector<std::string>& trace_;
};

// Builds the call without the parser, which lets a test pass NaN or infinity directly. Arguments
// are named by position: { 1, 2 } becomes e0 with 1 and e1 with 2.
ScriptMethod call(
    const std::string& name, std::vector<std::string>& trace, std::initializer_list<double> numbers)
{
    std::vector<std::unique_ptr<Expr>> arguments;
    int k = 0;
    for (double n : numbers)
        arguments.push_back(std::make_unique<TracingExpr>("e" + std::to_string(k++), n, trace));
    return ScriptMethod(name, std::move(arguments));
}

// factory has to stay above commands: members are initialised in the order of declaration, and
// commands is built from factory.
struct Fixture {
    ScriptMethodFactory factory;
    CommandManager commands { factory };
    EvaluationContext context;
};

} // namespace

// run() reports only whether the text could be parsed, so it returns true for an unknown command
// and for one with missing arguments. Neither calls anything: calls is still 0 at the end.
TEST(CommandManager, UnknownCommandAndTooFewArguments)
{
    Fixture f;
    int calls = 0;
    f.commands.addCommand(
        "set", [&](const std::string&, const std::string&) { ++calls; },
        "set(\"key\", \"value\") changes a setting", &f);
    f.commands.addCommand("fps", [&] { ++calls; });
    {
        ConsoleCapture capture;
        EXPECT_TRUE(f.commands.run("nosuch(1);"));
        EXPECT_TRUE(capture.contains("Unhandled command: nosuch\n")) << capture.text();
    }
    {
        ConsoleCapture capture;
        EXPECT_TRUE(f.commands.run("set(\"game-speed\");"));
        EXPECT_TRUE(capture.contains("Command 'set': needed 2 parameters, had 1\n")) << capture.text();
        EXPECT_TRUE(capture.contains("set(\"key\", \"value\") changes a setting\n")) << capture.text();
    }
    {
        // A command without help text logs only the warning; help text is never a format.
        f.commands.addCommand(
            "percent", [&](unsigned) { ++calls; }, "100%s %n of %d", &f);
        ConsoleCapture capture;
        f.commands.run("percent();");
        EXPECT_TRUE(capture.contains("warning : Command 'percent': needed 1 parameters, had 0\n"));
        EXPECT_TRUE(capture.contains("info : 100%s %n of %d\n")) << capture.text();
    }
    EXPECT_EQ(calls, 0);
}

// The parameter types of the lambda decide the conversion. Whole numbers round to the nearest,
// with halves going to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values out of range
// stop at the nearest limit: -1 as unsigned gives 0, 5000000000 gives 4294967295.
TEST(CommandManager, ConvertsNumbersByLetter)
{
    Fixture f;
    std::vector<unsigned> us;
    std::vector<int> is;
    std::vector<float> fs;
    f.commands.addCommand("u", [&](unsigned v) { us.push_back(v); });
    f.commands.addCommand("i", [&](unsigned, int v) { is.push_back(v); });
    f.commands.addCommand("f", [&](float v) { fs.push_back(v); });
    f.commands.run("u(2.5); u(3.5); u(-1); u(0.5); u(1.5); u(4294967295); u(5000000000);");
    f.commands.run("i(0, 2.5); i(0, -2.5); i(0, -3.5); i(0, 3000000000); i(0, -3000000000);");
    f.commands.run("f(2.5); f(-0.1);");
    EXPECT_EQ(us, (std::vector<unsigned> { 2, 4, 0, 0, 2, 4294967295u, 4294967295u }));
    EXPECT_EQ(is, (std::vector<int> { 2, -2, -4, 2147483647, std::numeric_limits<int>::min() }));
    EXPECT_EQ(fs, (std::vector<float> { 2.5f, -0.1f }));

    // Not-a-number gives 0 for whole-number letters.
    std::vector<std::string> trace;
    f.commands.execute(call("u", trace, { std::nan("") }), f.context);
    f.commands.execute(call("i", trace, { 1, std::nan("") }), f.context);
    EXPECT_EQ(us.back(), 0u);
    EXPECT_EQ(is.back(), 0);
}

// Text parameters are evaluated first, from left to right, then the numbers from left to right.
// For isu this gives e1, then e0, then e2.
TEST(CommandManager, EvaluatesTextsFirstAndIgnoresExtraArguments)
{
    Fixture f;
    struct Case {
        const char* name;
        std::vector<std::string> order;
    };
    f.commands.addCommand("isu", [](int, const std::string&, unsigned) {});
    f.commands.addCommand("isus", [](int, const std::string&, unsigned, const std::string&) {});
    f.commands.addCommand("us", [](unsigned, const std::string&) {});
    f.commands.addCommand("sf", [](const std::string&, float) {});
    f.commands.addCommand("uff", [](unsigned, float, float) {});
    for (const Case& c : {
             Case { "isu", { "e1 as text", "e0 as number", "e2 as number" } },
             Case { "isus", { "e1 as text", "e3 as text", "e0 as number", "e2 as number" } },
             Case { "us", { "e1 as text", "e0 as number" } },
             Case { "sf", { "e0 as text", "e1 as number" } },
             Case { "uff", { "e0 as number", "e1 as number", "e2 as number" } },
         }) {
        std::vector<std::string> trace;
        // One argument more than needed: it is never evaluated.
        f.commands.execute(call(c.name, trace, { 1, 2, 3, 4, 5 }), f.context);
        EXPECT_EQ(trace, c.order) << c.name;
    }
}

// Both owners may register the same name. The earlier registration answers until its owner is
// removed, then the next one takes over, here B after A; with both gone the name is unhandled.
TEST(CommandManager, FirstRegistrationRunsUntilItsOwnerGoes)
{
    Fixture f;
    int ownerA = 0, ownerB = 0;
    std::vector<std::string> got;
    f.commands.addCommand(
        "showWindow", [&](const std::string& w) { got.push_back("A " + w); }, "", &ownerA);
    f.commands.addCommand(
        "showWindow", [&](const std::string& w) { got.push_back("B " + w); }, "", &ownerB);
    f.commands.addCommand(
        "showTooltip", [&] {}, "", &ownerA);
    f.commands.addCommand(
        "ShowAll", [&] {}, "", &ownerA);
    f.commands.addCommand(
        "shout", [&] {}, "", &ownerB);
    f.commands.run("showWindow(\"objectives\");");
    f.commands.removeCommands(&ownerA);
    f.commands.run("showWindow(\"objectives\");");
    f.commands.removeCommands(&ownerB);
    ConsoleCapture capture;
    f.commands.run("showWindow(\"objectives\");");
    EXPECT_TRUE(capture.contains("Unhandled command: showWindow")) << capture.text();
    EXPECT_EQ(got, (std::vector<std::string> { "A objectives", "B objectives" }));

    // Names stay listed after their owners are gone, although the commands no longer run;
    // removeCommand() below does take a name off the list. The list comes back sorted, showTooltip
    // first even though showWindow was registered earlier, and the prefix is case-sensitive, so
    // ShowAll is left out.
    EXPECT_EQ(f.commands.getCommandNamesStartingWith("show"),
        (std::vector<std::string> { "showTooltip", "showWindow" }));
    EXPECT_EQ(f.commands.getCommandNamesStartingWith("Show"), (std::vector<std::string> { "ShowAll" }));
    f.commands.removeCommand("showWindow");
    EXPECT_EQ(f.commands.getCommandNamesStartingWith("show"), (std::vector<std::string> { "showTooltip" }));
    EXPECT_EQ(f.commands.getCommandNamesStartingWith("sh").size(), 2u);
}

// Of the three ways to run commands used here, only executeUserCommands() obeys the gate. While it
// is closed the whole list is refused: 0 runs after the refusal, 3 after two steps and one string
// by the other ways, 5 once the gate is open again.
TEST(CommandManager, UserCommandGate)
{
    Fixture f;
    int runs = 0;
    f.commands.addCommand("press", [&] { ++runs; });
    std::string error;
    ScriptStepList steps = f.factory.parse("press(); press();", error);
    ASSERT_EQ(error, "");

    f.commands.setUserCommandsAccepted(false);
    {
        ConsoleCapture capture;
        f.commands.executeUserCommands(steps, f.context);
        EXPECT_TRUE(capture.contains("CommandManager: User commands are not accepted right now."))
            << capture.text();
    }
    EXPECT_EQ(runs, 0);
    f.commands.executeAll(steps, f.context); // key bindings pass
    f.commands.run("press();"); // so do command strings of the program
    EXPECT_EQ(runs, 3);
    f.commands.setUserCommandsAccepted(true);
    f.commands.executeUserCommands(steps, f.context);
    EXPECT_EQ(runs, 5);
}

TEST(CommandManager, CommandStringsWithSeveralCallsAndLiteralTypes)
{
    Fixture f;
    std::vector<std::string> got;
    f.commands.addCommand(
        "set", [&](const std::string& k, const std::string& v) { got.push_back("set " + k + "=" + v); });
    f.commands.addCommand("showWindow", [&](const std::string& w) { got.push_back("show " + w); });
    f.commands.addCommand("moveCamera", [&](unsigned e, float x, float y) {
        got.push_back("camera " + std::to_string(e) + " " + std::to_string(x) + " " + std::to_string(y));
    });
    f.commands.addCommand("faceSnapping", [&](float a) { got.push_back("snap " + std::to_string(a)); });
    f.commands.addCommand("fps", [&] { got.push_back("fps"); });
    f.commands.addCommand("three", [&](const std::string& a, const std::string& b, const std::string& c) {
        got.push_back("three " + a + "|" + b + "|" + c);
    });

    std::string error = "stale";
    // The text mixes forms the parser has to accept: a call without parentheses, an empty
    // statement between two semicolons, a line break, a space before a semicolon and a last call
    // without one.
    EXPECT_TRUE(f.commands.run("set(\"game-speed\",\"3\"); showWindow(\"objectives\");\n"
                               "moveCamera(7, -2.5, 3) ;fps; fps();;faceSnapping(-60.0);"
                               "three(\"a\\\"b\", 2, \"\");  set(\"k\", 1.5)",
        &error));
    EXPECT_EQ(error, "");
    // A bare number given to a text parameter is written with six decimals, so 2 becomes 2.000000
    // and 1.5 becomes 1.500000, while the quoted "3" stays 3. The escaped quote arrives as a plain
    // one.
    EXPECT_EQ(got,
        (std::vector<std::string> { "set game-speed=3", "show objectives", "camera 7 -2.500000 3.000000",
            "fps", "fps", "snap -60.000000", "three a\"b|2.000000|", "set k=1.500000" }));

    // A syntax error anywhere runs nothing of the text, also not the calls before it.
    got.clear();
    EXPECT_FALSE(f.commands.run("fps(); showWindow(\"x\") \"y\"; fps();", &error));
    EXPECT_EQ(error, "Line 1, col 27: Command: had token QUOTEDSTRING after the end.");
    EXPECT_FALSE(f.commands.run("fps(); fps(", &error));
    EXPECT_EQ(error, "Line 1, col 11: Command: not enough closing parentheses.");
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(f.commands.run("", &error));
    EXPECT_EQ(error, "");
}

// A running command may remove its own registration. The manager therefore has to keep the
// callable alive until the call returns, or the captures read after the removal would be gone.
TEST(CommandManager, CommandRemovingOrReplacingItselfWhileItRuns)
{
    Fixture f;
    int owner = 0;
    std::vector<std::string> got;
    // Shared with the lambdas by value; after the reset() below they are the only holders, so the
    // text lives just as long as they do.
    auto state = std::make_shared<std::string>("state");
    // Removes its own registration, then reads its captured state: ASan catches a freed callable.
    f.commands.addCommand(
        "once",
        [&f, &got, state] {
            f.commands.removeCommand("once");
            got.push_back("once " + *state);
        },
        "", &owner);
    // Replaces itself and another command by their owner, then registers a new version of itself.
    f.commands.addCommand(
        "swap",
        [&f, &got, &owner, state] {
            f.commands.removeCommands(&owner);
            f.commands.addCommand("swap", [&got] { got.push_back("new swap"); });
            got.push_back("old swap " + *state);
        },
        "", &owner);
    f.commands.addCommand(
        "other", [&got] { got.push_back("other"); }, "", &owner);
    state.reset();

    ConsoleCapture capture;
    // The second once() finds nothing, the second swap() runs the replacement, and other() went
    // away with its owner in the first swap(). That makes two unhandled commands.
    f.commands.run("once(); once(); swap(); swap(); other();");
    EXPECT_EQ(got, (std::vector<std::string> { "once state", "old swap state", "new swap" }));
    EXPECT_EQ(capture.count("Unhandled command:"), 2u) << capture.text();
}

// Calls nest here: run() calls endGame, which raises an event, whose handler calls run() again.
// Each inner call finishes before the outer one goes on, so "from event" comes before "ended", and
// the later log("after") waits for all of them.
TEST(CommandManager, CommandsMayRunCommandsAndRaiseEvents)
{
    Fixture f;
    testsupport::SilentGameLog log;
    EventManager events(log);
    std::vector<std::string> got;
    events.subscribe(EventId::GameOver, &got, [&] {
        got.push_back("game over");
        f.commands.run("log(\"from event\");");
    });
    f.commands.addCommand("log", [&](const std::string& text) { got.push_back(text); });
    f.commands.addCommand("endGame", [&] {
        f.commands.run("log(\"ending\");");
        events.raise(EventData(EventId::GameOver));
        got.push_back("ended");
    });
    f.commands.run("endGame(); log(\"after\");");
    EXPECT_EQ(got, (std::vector<std::string> { "ending", "game over", "from event", "ended", "after" }));
}

// An exception ends only the command that threw it: it is reported on the console, run() still
// returns true and count() is called. The %s in the message has to come out as written.
TEST(CommandManager, CommandThatThrowsIsReportedAndTheRestRuns)
{
    Fixture f;
    int runs = 0;
    f.commands.addCommand("boom", [] { throw std::runtime_error("no texture %s"); });
    f.commands.addCommand("count", [&] { ++runs; });
    ConsoleCapture capture;
    EXPECT_TRUE(f.commands.run("boom(); count();"));
    EXPECT_TRUE(capture.contains("Command 'boom' failed: no texture %s")) << capture.text();
    EXPECT_EQ(runs, 1);
}

// An infinite or NaN argument for a float parameter stops the whole command, even if the other
// arguments are fine. For a whole-number parameter the command runs with the nearest value,
// 4294967295 for inf as unsigned, or with 0 for NaN, and a warning is logged.
TEST(CommandManager, NonFiniteNumbersNeverReachACommandAsFractions)
{
    Fixture f;
    std::vector<std::string> got;
    f.commands.addCommand("score",
        [&](unsigned side, float v) { got.push_back(std::to_string(side) + " " + std::to_string(v)); });
    f.commands.addCommand("count", [&](unsigned v) { got.push_back("count " + std::to_string(v)); });
    f.commands.addCommand("offset", [&](unsigned, int v) { got.push_back("offset " + std::to_string(v)); });
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::initializer_list<double> numbers;
        const char* result; // empty: refused
        // Part of the expected log line, with arguments counted from 1; null means that nothing at
        // all may be logged.
        const char* warning;
    };
    for (const Case& c : {
             Case { "score", { 0, inf }, "",
                 "Command 'score': argument 2 is not a finite number (inf); the command is refused" },
             Case { "score", { 0, -inf }, "",
                 "argument 2 is not a finite number (-inf); the command is refused" },
             Case {
                 "score", { 0, nan }, "", "argument 2 is not a finite number (NaN); the command is refused" },
             // A whole number takes the nearest value, and the script's author is told.
             Case { "score", { inf, 2 }, "4294967295 2.000000",
                 "argument 1 is not a finite number (inf); the nearest whole number is used" },
             Case { "count", { nan }, "count 0",
                 "Command 'count': argument 1 is not a finite number (NaN); the nearest whole number is "
                 "used" },
             Case { "offset", { 0, -inf }, "offset -2147483648", "argument 2 is not a finite number (-inf)" },
             Case { "score", { 1, 0.5 }, "1 0.500000", nullptr },
         }) {
        got.clear();
        std::vector<std::string> trace;
        testsupport::LogCapture log;
        f.commands.execute(call(c.name, trace, c.numbers), f.context);
        EXPECT_EQ(got, *c.result ? std::vector<std::string> { c.result } : std::vector<std::string> {})
            << (c.warning ? c.warning : c.result);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
    // As a script writes them.
    got.clear();
    // Division by zero is no parse error: the first two commands are refused for their values and
    // run() still returns true. 1 / 4 gives 0.25, so division keeps fractions.
    EXPECT_TRUE(f.commands.run("score(0, 1 / 0); score(1, 0 / 0); score(2, 1 / 4);"));
    EXPECT_EQ(got, std::vector<std::string> { "2 0.250000" });
}

// The refusal depends on where a command comes from, and the context carries that: one with a
// triggerName is treated as a scenario's. The same parsed steps are run with both kinds of
// context.
TEST(CommandManager, ThePlayersOwnCommandsAreRefusedFromScenarioTriggers)
{
    Fixture f;
    std::vector<std::string> got;
    f.commands.addCommand(
        "set", [&](const std::string& k, const std::string& v) { got.push_back(k + "=" + v); });
    f.commands.addCommand("fps", [&] { got.push_back("fps"); });
    f.commands.setPlayerOnly("set");
    EXPECT_TRUE(f.commands.isPlayerOnly("set"));
    EXPECT_FALSE(f.commands.isPlayerOnly("fps"));
    ScriptMethodFactory factory;
    std::string error;
    const ScriptStepList steps = factory.parse("set(\"username\", \"mallory\"); fps();", error);
    ASSERT_EQ(error, "");

    // From a scenario trigger: refused, naming the trigger; other commands run.
    EvaluationContext trigger;
    trigger.triggerName = "Take over";
    {
        testsupport::LogCapture log;
        f.commands.executeAll(steps, trigger);
        EXPECT_TRUE(log.contains(
            "Command 'set' changes the player's settings: refused from the script's trigger 'Take over'"));
    }
    EXPECT_EQ(got, std::vector<std::string> { "fps" });
    // From the console, a key binding or a window: the player's own choice.
    got.clear();
    EXPECT_TRUE(f.commands.run("set(\"username\", \"ann\");"));
    // f.context never gets a triggerName, so the steps refused above now run in full. ann comes
    // from the string, mallory from these steps.
    f.commands.executeUserCommands(steps, f.context);
    EXPECT_EQ(got, (std::vector<std::string> { "username=ann", "username=mallory", "fps" }));
}
