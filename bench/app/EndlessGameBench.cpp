// Memory over a long game: the crossroads with a script that never ends it (fixture
// "endless-game"), played by the computer on both sides in this process, as
// `tessel --headless --startlocal` plays it (the same delegate, backend and options).
// The heap's bytes in use (the allocator's own count, which a peak of the resident set
// cannot show) are read at every turn line of the report. What the game keeps in bounded
// buffers (the game log's recent records, the event log's queued lines) fills within the
// first 100 side-turns and then rises and falls in small steps, so growth is judged on the
// highest reading of side-turns 101-2,550 against that of 2,551-5,000: "bytes_per_side_turn"
// is their difference per side-turn, and "bytes_per_side_turn_from_100" that of the readings
// after the 100th and the 5,000th. Both should be 0 within a few bytes' noise, as nothing the
// game keeps may grow with its length; the run prints them with the readings in a line of its own.
#include "app/AppDelegate.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/backend/HeadlessBackend.h"

#include "BenchSupport.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A program folder of its own: copies of the fonts and of the sample's data beside the
// benchmark, whose scenarios gain "endless", and a Library folder.
struct EndlessProgram {
    fs::path folder = fs::temp_directory_path() / ("tessel-endless-bench-" + std::to_string(getpid()));
    fs::path home = folder / "home";

    EndlessProgram()
    {
        const fs::path beside = fs::canonical("/proc/self/exe").parent_path();
        fs::create_directories(folder / "data" / "scenarios" / "endless");
        fs::create_directories(home);
        // Copies, not links: the game refuses data files that a link leads out of its folders.
        fs::copy(fs::canonical(beside / "fonts"), folder / "fonts", fs::copy_options::recursive);
        const fs::path data = fs::canonical(beside / "data");
        fs::copy(data, folder / "data", fs::copy_options::recursive | fs::copy_options::skip_existing);
        std::error_code error;
        fs::create_directory_symlink(fs::canonical(beside / "art", error), folder / "art", error);
        const fs::path crossroads = data / "scenarios" / "crossroads";
        const fs::path endless = folder / "data" / "scenarios" / "endless";
        fs::copy_file(crossroads / "world.json", endless / "world.json");
        // The build folder's "data" is a link into the source tree, beside the fixtures.
        fs::copy_file(data.parent_path() / "tests" / "fixtures" / "endless-game" / "endless.script",
            endless / "endless.script");
        std::string state = read(crossroads / "state.json");
        const std::string script = "\"main.script\"";
        state.replace(state.find(script), script.size(), "\"endless.script\"");
        std::ofstream(endless / "state.json") << state;
    }
    ~EndlessProgram() { fs::remove_all(folder); }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Bytes the allocator has handed out and not had back, mapped chunks included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

constexpr std::array<int, 3> kCheckpoints = { 100, 1000, 5000 };
// The early window runs from the first checkpoint to this side-turn, the late one from here to the last.
constexpr int kMiddleEnd = (kCheckpoints.front() + kCheckpoints.back()) / 2;

void BM_EndlessGameMemory(benchmark::State& state)
{
    EndlessProgram program;
    setenv("XDG_DATA_HOME", program.home.c_str(), 1);
    benchsupport::QuietLogger quiet;
    for (auto _ : state) {
        core::LaunchOptionsParser parser;
        const char* argv[] = { "tessel", "--headless", "--startlocal", "scenarios/endless", "--ai-sides",
            "0,1", "--seed", "7" };
        if (parser.parse(static_cast<int>(std::size(argv)), argv)
            != core::LaunchOptionsParser::Outcome::Run) {
            state.SkipWithError("the options were refused");
            break;
        }
        std::array<double, kCheckpoints.size()> inUse {};
        double earlyPeak = 0.0;
        double latePeak = 0.0;
        int sideTurns = 0;
        {
            engine::Application application(engine::createHeadlessBackend(false));
            app::AppDelegate delegate(parser.options(), program.folder.string() + "/");
            delegate.setReportOutput([&](const std::string& line) {
                if (line.rfind("turn ", 0) != 0 || sideTurns == kCheckpoints.back())
                    return;
                ++sideTurns;
                const double now = heapInUse();
                for (size_t i = 0; i < kCheckpoints.size(); ++i)
                    if (sideTurns == kCheckpoints[i])
                        inUse[i] = now;
                if (sideTurns > kCheckpoints.front() && sideTurns <= kMiddleEnd)
                    earlyPeak = std::max(earlyPeak, now);
                else if (sideTurns > kMiddleEnd)
                    latePeak = std::max(latePeak, now);
                if (sideTurns == kCheckpoints.back())
                    application.end();
            });
            application.run(delegate);
        }
        // The start-up pointed the logger at its own file.
        logger_closeFileLogger();
        if (sideTurns != kCheckpoints.back()) {
            state.SkipWithError("the endless game ended or stalled before its last checkpoint");
            break;
        }
        for (size_t i = 0; i < kCheckpoints.size(); ++i)
            state.counters["heap_kb_at_" + std::to_string(kCheckpoints[i])] = inUse[i] / 1024.0;
        const double perSideTurn = (latePeak - earlyPeak) / double(kCheckpoints.back() - kMiddleEnd);
        const double fromFirst
            = (inUse.back() - inUse.front()) / double(kCheckpoints.back() - kCheckpoints.front());
        state.counters["peak_kb_early"] = earlyPeak / 1024.0;
        state.counters["peak_kb_late"] = latePeak / 1024.0;
        state.counters["bytes_per_side_turn"] = perSideTurn;
        state.counters["bytes_per_side_turn_from_100"] = fromFirst;
        std::fprintf(stderr,
            "endless game: heap in use %.1f KiB after side-turn %d, %.1f after %d, %.1f after %d; "
            "highest %.1f KiB in side-turns %d-%d, %.1f in %d-%d; growth %.2f B per side-turn between "
            "those windows, %.2f B from side-turn %d to %d (0 expected)\n",
            inUse[0] / 1024.0, kCheckpoints[0], inUse[1] / 1024.0, kCheckpoints[1], inUse[2] / 1024.0,
            kCheckpoints[2], earlyPeak / 1024.0, kCheckpoints.front() + 1, kMiddleEnd, latePeak / 1024.0,
            kMiddleEnd + 1, kCheckpoints.back(), perSideTurn, fromFirst, kCheckpoints.front(),
            kCheckpoints.back());
    }
}
BENCHMARK(BM_EndlessGameMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
