// Costs of the hot paths of events, commands and timers: a raise with a few subscribers and
// listeners, a parsed call and a command string, and a frame tick over pending timers.
#include "events/EventManager.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "support/SilentGameLog.h"

#include <benchmark/benchmark.h>

using namespace scripting;

// Times single operations of the event manager, the command manager and the timer. Each benchmark
// builds its objects and registers its handlers before the loop, so only the calls under test are
// timed. The handlers add to a local captured by reference, and DoNotOptimize keeps the compiler
// from discarding that result.
static void BM_RaiseWithFourSubscribersAndTwoListeners(benchmark::State& state)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    unsigned sum = 0;
    for (int i = 0; i < 4; ++i)
        events.subscribe(EventId::EntitySpawned, &sum, [&](unsigned a, unsigned b) { sum += a + b; });
    for (int i = 0; i < 2; ++i)
        events.addListener([&](const EventData& e) { sum += static_cast<unsigned>(e.type); });
    for (auto _ : state) {
        // Each subscriber adds 7 + 2, so the four add 36 per raise, and each listener adds the
        // event type's number. The sum is unsigned, so wrapping around on long runs is well
        // defined.
        events.raise(EventArgsUU(EventId::EntitySpawned, 7, 2));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RaiseWithFourSubscribersAndTwoListeners);

// The floor for the benchmark above: with nothing registered, what remains is building the
// argument and the raise itself.
static void BM_RaiseWithoutSubscribers(benchmark::State& state)
{
    testsupport::SilentGameLog log;
    EventManager events(log);
    for (auto _ : state)
        events.raise(EventArgsU(EventId::MoveCompleted, 3));
}
BENCHMARK(BM_RaiseWithoutSubscribers);

static void BM_ExecuteParsedCall(benchmark::State& state)
{
    ScriptMethodFactory factory;
    CommandManager commands(factory);
    float total = 0;
    commands.addCommand(
        "moveCamera", [&](unsigned e, float x, float y) { total += static_cast<float>(e) + x + y; });
    std::string error;
    // Parsed once outside the loop, so the timing covers execution alone; each pass adds 7 - 2.5 +
    // 3 = 7.5.
    ScriptStepList steps = factory.parse("moveCamera(7, -2.5, 3);", error);
    EvaluationContext context;
    for (auto _ : state) {
        commands.executeAll(steps, context);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExecuteParsedCall);

static void BM_RunCommandString(benchmark::State& state)
{
    ScriptMethodFactory factory;
    CommandManager commands(factory);
    size_t total = 0;
    commands.addCommand(
        "set", [&](const std::string& k, const std::string& v) { total += k.size() + v.size(); });
    commands.addCommand("showWindow", [&](const std::string& w) { total += w.size(); });
    for (auto _ : state) {
        // Starts from the text on every pass and runs two commands, adding 10 + 1 + 10 = 21
        // characters to the total.
        commands.run("set(\"game-speed\",\"3\"); showWindow(\"objectives\");");
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RunCommandString);

static void BM_FrameTickOverPendingTimers(benchmark::State& state)
{
    ScriptMethodFactory factory;
    CommandManager commands(factory);
    Timer timer(commands);
    int fired = 0;
    // These callbacks lie so many frames ahead that they stay pending throughout, 10 or 200 of
    // them.
    for (int i = 0; i < state.range(0); ++i)
        timer.addFrameCallback(1000000000, [&] { ++fired; });
    for (auto _ : state) {
        // Adding one short callback per tick gives the tick something to fire beside the pending
        // ones.
        timer.addFrameCallback(1, [&] { ++fired; });
        timer.tickFrame();
    }
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_FrameTickOverPendingTimers)->Arg(10)->Arg(200);
