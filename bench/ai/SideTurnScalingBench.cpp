// How the computer's side-turn grows with the units it moves: a generated 100 x 100
// scenario of the sample mod where side 0 has 10, 100 or 1,000 rifle squads spread
// over the western half, each able to act (action points for every unit), and side 1
// holds twenty squads in the east. Both sides are the computer's; the first
// side-turn of side 0 is timed, headless, from its start to its end. Reported:
// milliseconds per side-turn and per unit. Goals: per unit at 1,000 within 1.5 times
// that at 100, and 1,000 units under 0.5 s per side-turn. Beside it, the start of a
// headless game on that map with 10 units, to its first turn.
#include "BenchSupport.h"
#include "app/AIPlayerFactory.h"
#include "app/HeadlessSimulation.h"
#include "events/EventData.h"
#include "staticmodel/HexGrid.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <system_error>
#include <time.h>
#include <unistd.h>

namespace
{

namespace scalingfs = std::filesystem;

constexpr int kScalingSide = 100;
constexpr int kScalingEnemies = 20;
constexpr uint32_t kScalingFirstUnit = 100;

std::string scalingWorldJson()
{
    std::string json = fmt::format(
        R"({{"genre": "temperate", "map": {{"baseterrain": "green", "cols": {}, "rows": {}, "hexes": [)",
        kScalingSide, kScalingSide);
    uint32_t state = 12345u;
    for (int row = 0; row < kScalingSide; ++row)
        for (int column = 0; column < kScalingSide; ++column) {
            state = state * 1103515245u + 12345u;
            json += row + column ? ", {" : "{";
            json += "\"e\": " + std::to_string((row / 9 + column / 11) % 3);
            // Light woods on about one hex in sixteen.
            if ((state >> 16) % 16 == 0 && column % 2 == 1)
                json += ", \"t2\": 1";
            json += "}";
        }
    return json + "]}}\n";
}

// The processor time of this process so far, in milliseconds.
double scalingCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// (column, row) of unit i of side 0: even columns of the western half, row by row.
std::pair<int, int> scalingUnitHex(int unit)
{
    return { (unit % 25) * 2, (unit / 25) * 2 % kScalingSide + (unit / 1250) };
}

std::string scalingStateJson(int units)
{
    std::string entities;
    for (int side = 0; side < 2; ++side) {
        const auto camera = staticmodel::HexGrid::getHexCentre(side ? 75 : 25, 50);
        const char* code = side ? "red" : "blue";
        entities += fmt::format(R"({}{}, {{"Side": {{"code": "{}", "aid": "Hard", "al": "{}"}}}},
        {{"Camera": 1.0, "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": {}}}}},
        {{"ActionPoints": {{"s": {}, "i": {}}}, "Allegiance": {{"s": {}}}}})",
            side ? ",\n        " : "", side, code, code, camera.x, camera.y, side, side, 2 * units + 6, side);
    }
    entities += R"(,
        {"TurnCounter": {"gt": 1, "ps": 0, "fs": 0}, "BehaviourTree": {"t": "turn-counter"}},
        {"ScriptUI": {"ui": {}, "var": {}}})";
    for (int unit = 0; unit < units; ++unit) {
        const auto [column, row] = scalingUnitHex(unit);
        const auto at = staticmodel::HexGrid::getHexCentre(column, row);
        entities += fmt::format(R"(,
        {}, {{"blueprint": "rifle-squad", "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": 0}}}})",
            kScalingFirstUnit + static_cast<uint32_t>(unit), at.x, at.y);
    }
    for (int unit = 0; unit < kScalingEnemies; ++unit) {
        const auto at = staticmodel::HexGrid::getHexCentre(80 + (unit % 4) * 3, 10 + (unit / 4) * 18);
        entities += fmt::format(R"(,
        {}, {{"blueprint": "rifle-squad", "Position": [{:.4f}, {:.4f}, 0.0], "Allegiance": {{"s": 1}}}})",
            kScalingFirstUnit + 5000 + static_cast<uint32_t>(unit), at.x, at.y);
    }
    // Control points between the sides give every unit somewhere to go.
    for (int point = 0; point < 5; ++point) {
        const auto at = staticmodel::HexGrid::getHexCentre(60, 10 + point * 20);
        entities += fmt::format(R"(,
        {}, {{"blueprint": "control-point", "Position": [{:.4f}, {:.4f}, 0.0]}})",
            20 + point, at.x, at.y);
    }
    return R"({"title": "Scaling", "world": "world.json", "script": "main.script", "aiSides": [0, 1], "entities": [
        )"
        + entities + "\n]}\n";
}

// A root beside which the generated scenario lies under "data/scenarios/scaling/",
// every other file of the game's own root reached through links; removed with the object.
struct ScalingRoot {
    explicit ScalingRoot(int units)
    {
        const scalingfs::path game = t2d::utils::getExecutableDirectory();
        root = scalingfs::temp_directory_path()
            / ("tessel-scaling-bench-" + std::to_string(::getpid()) + "-" + std::to_string(units));
        std::error_code error;
        scalingfs::remove_all(root, error);
        scalingfs::create_directories(root / "data" / "scenarios" / "scaling", error);
        for (const auto& entry : scalingfs::directory_iterator(game, error))
            if (entry.path().filename() != "data")
                scalingfs::create_directory_symlink(entry.path(), root / entry.path().filename(), error);
        for (const auto& entry : scalingfs::directory_iterator(game / "data", error))
            if (entry.path().filename() != "scenarios")
                scalingfs::create_directory_symlink(
                    entry.path(), root / "data" / entry.path().filename(), error);
        const scalingfs::path folder = root / "data" / "scenarios" / "scaling";
        ok = true;
        for (const auto& [name, text] :
            { std::pair<const char*, std::string> { "world.json", scalingWorldJson() },
                std::pair<const char*, std::string> { "state.json", scalingStateJson(units) },
                std::pair<const char*, std::string> { "main.script", "" } }) {
            std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
            out << text;
            ok = ok && static_cast<bool>(out);
        }
    }
    ~ScalingRoot()
    {
        std::error_code error;
        scalingfs::remove_all(root, error);
    }
    scalingfs::path root;
    bool ok = false;
};

// Starts the scaling scenario with the computer on both sides and steps its frames,
// as the program does, until `stop` says so or the frames run out.
template <typename Stop> void playScalingGame(app::SimulationObjects& sim, int frames, Stop stop)
{
    state::NewGameSetup setup;
    setup.difficulties = { { 0, 2 }, { 1, 2 } };
    setup.aiSides = { 0, 1 };
    bool started = false;
    sim.session.startGame("data/scenarios/scaling/state.json", "", setup, [&started](bool ok) { started = ok; });
    for (int frame = 0; started && !stop() && frame < frames; ++frame) {
        if (sim.session.getLoadMode() == app::LoadMode::None)
            sim.speedController.update(true);
        sim.session.runDeferredCommands();
    }
}

void BM_AISideTurnScaling(benchmark::State& run)
{
    benchsupport::QuietLogger quiet;
    const auto units = static_cast<int>(run.range(0));
    ScalingRoot root(units);
    if (!root.ok) {
        run.SkipWithError("the scenario could not be written");
        return;
    }
    double total = 0;
    double cpuTotal = 0;
    int turns = 0;
    int decisionsTotal = 0;
    for (auto _ : run) {
        app::HeadlessSimulation headless { root.root.string() + "/" };
        if (!headless.isModLoaded()) {
            run.SkipWithError("sample mod not found beside the executable");
            return;
        }
        app::SimulationObjects& sim = headless.objects();
        sim.die.setFixedSeed(7);
        int decisions = 0;
        sim.playerManager.setAIPlayerFactory(
            app::makeAIPlayerFactory(sim, { app::stepClock(sim), [&decisions](int) { ++decisions; } }, 7));
        std::chrono::steady_clock::time_point start;
        double cpuStart = 0;
        bool inTurn = false;
        bool done = false;
        const int owner = 0;
        // The game opens in side 0's first turn: no turn start is announced for it,
        // only the start of the game.
        sim.eventManager.subscribe(scripting::EventId::StartGame, &owner, [&]() {
            if (done || inTurn)
                return;
            start = std::chrono::steady_clock::now();
            cpuStart = scalingCpuMilliseconds();
            decisions = 0;
            inTurn = true;
        });
        sim.eventManager.subscribe(scripting::EventId::EndTurn, &owner, [&]() {
            if (!inTurn || done)
                return;
            total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                         .count();
            cpuTotal += scalingCpuMilliseconds() - cpuStart;
            decisionsTotal += decisions;
            ++turns;
            done = true;
        });
        playScalingGame(sim, 400000, [&done] { return done; });
        sim.eventManager.unsubscribe(scripting::EventId::StartGame, &owner);
        sim.eventManager.unsubscribe(scripting::EventId::EndTurn, &owner);
        sim.session.unload();
        sim.playerManager.setAIPlayerFactory(nullptr);
        if (!done) {
            run.SkipWithError("side 0's first turn did not end");
            return;
        }
        // Every unit can act, so the turn timed must hold a decision for each.
        if (decisions < units) {
            run.SkipWithError("fewer decisions than units: the turn timed is not side 0's");
            return;
        }
    }
    if (turns == 0)
        return;
    run.counters["side_turn_ms"] = total / turns;
    run.counters["per_unit_ms"] = total / turns / units;
    // The processor time of the turn: what a busy shared machine leaves comparable.
    run.counters["side_turn_cpu_ms"] = cpuTotal / turns;
    run.counters["per_unit_cpu_ms"] = cpuTotal / turns / units;
    run.counters["decisions"] = static_cast<double>(decisionsTotal) / turns;
}
BENCHMARK(BM_AISideTurnScaling)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace
{

// The start of a headless game on the generated 100 x 100 map with 10 units a side
// and twenty enemies: from the session's start of the scenario (the mod already
// loaded) to the first turn, which opens with the start of the game. Goal: under 50 ms.
void BM_StartToFirstTurn100x100Headless(benchmark::State& run)
{
    benchsupport::QuietLogger quiet;
    ScalingRoot root(10);
    if (!root.ok) {
        run.SkipWithError("the scenario could not be written");
        return;
    }
    app::HeadlessSimulation headless { root.root.string() + "/" };
    if (!headless.isModLoaded()) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    app::SimulationObjects& sim = headless.objects();
    for (auto _ : run) {
        bool begun = false;
        const int owner = 0;
        sim.eventManager.subscribe(scripting::EventId::StartGame, &owner, [&begun]() { begun = true; });
        playScalingGame(sim, 100, [&begun] { return begun; });
        sim.eventManager.unsubscribe(scripting::EventId::StartGame, &owner);
        run.PauseTiming();
        sim.session.unload();
        run.ResumeTiming();
        if (!begun) {
            run.SkipWithError("the first turn did not begin");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstTurn100x100Headless)->Unit(benchmark::kMillisecond);

} // namespace
