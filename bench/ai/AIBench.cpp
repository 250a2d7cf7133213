// Whole games of the computer against itself without a window, on the sample
// crossroads and on a generated 40 x 41 map of six sides: the real time of
// each side's turn and of each round (mean, 90th percentile, most) and the
// decisions per side-turn. Goals: a round of two sides within 22 ms on
// average, of six sides within 97 ms, and no side-turn above 1 s. The last
// benchmark plays Hard against Casual with the sides swapped and reports how
// often Hard wins (not a goal).
#include "BenchSupport.h"
#include "app/AIPlayerFactory.h"
#include "app/HeadlessGameReport.h"
#include "app/HeadlessSimulation.h"
#include "components/TurnCounterComponent.h"
#include "events/EventData.h"
#include "t2d/utils/Files.h"

#include "ai/SixSideScenario.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A root beside which the generated six-side scenario lies under
// "data/scenarios/six-sides/", every other file of the game's own root reached
// through links; removed with the object.
struct SixSideRoot {
    SixSideRoot()
    {
        const fs::path game = t2d::utils::getExecutableDirectory();
        root = fs::temp_directory_path() / ("tessel-ai-bench-" + std::to_string(::getpid()));
        std::error_code error;
        fs::remove_all(root, error);
        fs::create_directories(root / "data" / "scenarios", error);
        for (const auto& entry : fs::directory_iterator(game, error))
            if (entry.path().filename() != "data")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename(), error);
        for (const auto& entry : fs::directory_iterator(game / "data", error))
            if (entry.path().filename() != "scenarios")
                fs::create_directory_symlink(entry.path(), root / "data" / entry.path().filename(), error);
        for (const auto& entry : fs::directory_iterator(game / "data" / "scenarios", error))
            fs::create_directory_symlink(
                entry.path(), root / "data" / "scenarios" / entry.path().filename(), error);
        ok = benchsupport::writeSixSideScenario(root / "data" / "scenarios" / "six-sides", 5);
    }
    ~SixSideRoot()
    {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
    bool ok = false;
};

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double mean = 0;
    double p90 = 0;
    double most = 0;
};

Figures figuresOf(std::vector<double> values)
{
    Figures f;
    if (values.empty())
        return f;
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    f.mean = sum / static_cast<double>(values.size());
    f.p90 = values[std::min(values.size() - 1, values.size() * 9 / 10)];
    f.most = values.back();
    return f;
}

// What one game measured.
struct GameRun {
    bool over = false;
    uint32_t winner = 0;
    std::vector<double> sideTurns;
    std::vector<double> rounds;
    std::vector<int> decisions;
};

// Plays the scenario to its end (or the frame budget) with every side the
// computer's at the given difficulty, stepping as the game's step update does.
GameRun playGame(const std::string& scenario, const std::map<uint32_t, uint32_t>& difficulties, uint64_t seed,
    const std::string& root = t2d::utils::getExecutableDirectory(), int mostFrames = 200000)
{
    GameRun run;
    app::HeadlessSimulation headless { root };
    if (!headless.isModLoaded())
        return run;
    app::SimulationObjects& sim = headless.objects();
    sim.die.setFixedSeed(seed);
    int decisions = 0;
    sim.playerManager.setAIPlayerFactory(
        app::makeAIPlayerFactory(sim, { app::stepClock(sim), [&decisions](int) { ++decisions; } }, seed));
    // TESSEL_AI_BENCH_LINES=1 prints the turn and result lines, so that a change
    // meant only for speed can be checked to leave every game as it was.
    app::HeadlessGameReport::Output output;
    if (const char* lines = std::getenv("TESSEL_AI_BENCH_LINES"); lines && *lines == '1')
        output = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    app::HeadlessGameReport report(sim, std::move(output), false);

    Clock::time_point sideStart = Clock::now();
    Clock::time_point roundStart = sideStart;
    bool inSideTurn = false;
    bool inRound = false;
    const int owner = 0;
    sim.eventManager.subscribe(scripting::EventId::StartTurn, &owner, [&]() {
        sideStart = Clock::now();
        decisions = 0;
        inSideTurn = true;
    });
    sim.eventManager.subscribe(scripting::EventId::EndTurn, &owner, [&]() {
        if (!inSideTurn)
            return;
        run.sideTurns.push_back(millisecondsSince(sideStart));
        run.decisions.push_back(decisions);
        inSideTurn = false;
    });
    sim.eventManager.subscribe(scripting::EventId::StartGameTurn, &owner, [&]() {
        roundStart = Clock::now();
        inRound = true;
    });
    sim.eventManager.subscribe(scripting::EventId::EndGameTurn, &owner, [&]() {
        if (inRound)
            run.rounds.push_back(millisecondsSince(roundStart));
        inRound = false;
    });

    state::NewGameSetup setup;
    setup.difficulties = difficulties;
    for (const auto& entry : difficulties)
        setup.aiSides.insert(entry.first);
    bool started = false;
    sim.session.startGame(scenario, "", setup, [&started](bool ok) { started = ok; });
    for (int frame = 0; started && frame < mostFrames && !report.isGameOver(); ++frame) {
        if (sim.session.getLoadMode() == app::LoadMode::None)
            sim.speedController.update(true);
        sim.session.runDeferredCommands();
    }
    run.over = report.isGameOver();
    const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    if (!counters.empty())
        run.winner = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).winner;
    for (auto type : { scripting::EventId::StartTurn, scripting::EventId::EndTurn,
             scripting::EventId::StartGameTurn, scripting::EventId::EndGameTurn })
        sim.eventManager.unsubscribe(type, &owner);
    sim.session.unload();
    sim.playerManager.setAIPlayerFactory(nullptr);
    return run;
}

void reportGame(benchmark::State& state, const std::vector<GameRun>& runs)
{
    std::vector<double> sideTurns, rounds;
    double decisions = 0;
    size_t turns = 0;
    int over = 0;
    for (const GameRun& run : runs) {
        sideTurns.insert(sideTurns.end(), run.sideTurns.begin(), run.sideTurns.end());
        rounds.insert(rounds.end(), run.rounds.begin(), run.rounds.end());
        for (int d : run.decisions)
            decisions += d;
        turns += run.decisions.size();
        over += run.over;
    }
    const Figures side = figuresOf(sideTurns);
    const Figures round = figuresOf(rounds);
    state.counters["side_mean_ms"] = side.mean;
    state.counters["side_p90_ms"] = side.p90;
    state.counters["side_max_ms"] = side.most;
    state.counters["round_mean_ms"] = round.mean;
    state.counters["round_p90_ms"] = round.p90;
    state.counters["round_max_ms"] = round.most;
    state.counters["decisions_per_side_turn"] = turns ? decisions / static_cast<double>(turns) : 0;
    state.counters["side_turns"] = static_cast<double>(turns);
    state.counters["games_over"] = over;
    if (side.most > 1000)
        state.SkipWithError("a side-turn took more than 1 s");
}

void BM_AIGameCrossroads(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    std::vector<GameRun> runs;
    for (auto _ : state)
        runs.push_back(playGame("data/scenarios/crossroads/state.json", { { 0, 2 }, { 1, 2 } },
            static_cast<uint64_t>(7 + runs.size())));
    if (runs.empty() || !runs.front().over)
        state.SkipWithError("the game did not end");
    reportGame(state, runs);
}
BENCHMARK(BM_AIGameCrossroads)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AIGameSixSides(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    SixSideRoot root;
    if (!root.ok) {
        state.SkipWithError("the six-side scenario could not be written");
        return;
    }
    std::map<uint32_t, uint32_t> difficulties;
    for (uint32_t side = 0; side < benchsupport::kSixSides; ++side)
        difficulties[side] = 2;
    std::vector<GameRun> runs;
    for (auto _ : state)
        runs.push_back(playGame("data/scenarios/six-sides/state.json", difficulties,
            static_cast<uint64_t>(7 + runs.size()), root.root.string() + "/"));
    if (runs.empty() || !runs.front().over)
        state.SkipWithError("the game did not end");
    reportGame(state, runs);
}
BENCHMARK(BM_AIGameSixSides)->Unit(benchmark::kMillisecond)->Iterations(1);

// Hard against Casual on crossroads, each side taking each difficulty in turn
// over several seeds: the share of decided games Hard wins.
void BM_AIHardAgainstCasual(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    int hardWins = 0, casualWins = 0, draws = 0, unfinished = 0;
    for (auto _ : state) {
        for (uint64_t seed = 1; seed <= 4; ++seed)
            for (uint32_t hardSide : { 0u, 1u }) {
                const GameRun run = playGame(
                    "data/scenarios/crossroads/state.json", { { hardSide, 2 }, { 1 - hardSide, 0 } }, seed);
                if (!run.over)
                    ++unfinished;
                else if (run.winner == hardSide)
                    ++hardWins;
                else if (run.winner == 1 - hardSide)
                    ++casualWins;
                else
                    ++draws;
            }
    }
    state.counters["hard_wins"] = hardWins;
    state.counters["casual_wins"] = casualWins;
    state.counters["draws"] = draws;
    state.counters["unfinished"] = unfinished;
    const int decided = hardWins + casualWins;
    state.counters["hard_win_rate"] = decided ? static_cast<double>(hardWins) / decided : 0;
}
BENCHMARK(BM_AIHardAgainstCasual)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
