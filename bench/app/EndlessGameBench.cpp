// Memory over a long game: the crossroads with a script that never ends it (fixture
// "endless-game"), played by the computer on both sides in this process, as
// `tessel --headless --startlocal` plays it (the same delegate, backend and options).
// The heap's bytes in use (the allocator's own count, which a peak of the resident set
// cannot show) are read at every turn line of the report. What the game keeps in bounded
// buffers (the game log's recent records, the event log's queued lines) fills within the
// first 100 side-turns; after that a reading still moves by a few KiB with what the turn
// holds at its line (queued events, the computer's plans), so one reading against another
// says little. Growth is judged on windows instead: side-turns 101-10,050 against
// 10,051-20,000, by their highest readings ("bytes_per_side_turn") and by their lowest
// ("bytes_per_side_turn_floor"), each difference per side-turn. Both should be 0 within a
// few hundredths of a byte, as nothing the game keeps may grow with its length.
// "bytes_per_side_turn_from_100", the readings after the 100th and the last side-turn, is
// kept for comparison with older runs; it carries the in-turn swing. The run prints all of
// them with the readings in a line of its own.
// Run it with GLIBC_TUNABLES=glibc.malloc.tcache_count=0: the allocator's per-thread cache
// keeps freed chunks that its count takes as in use, and which sizes it holds drifts with
// the mix of what is freed, in steps of about 600 bytes many thousand side-turns apart (the
// windows then differ by 0.06-0.25 B per side-turn, and a heap profile finds no call site
// that keeps more). The run says so when the cache is on.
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
#include <cstring>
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

constexpr std::array<int, 4> kCheckpoints = { 100, 1000, 5000, 20000 };
// The early window runs from the first checkpoint to this side-turn, the late one from here to the last.
constexpr int kMiddleEnd = (kCheckpoints.front() + kCheckpoints.back()) / 2;

void BM_EndlessGameMemory(benchmark::State& state)
{
    EndlessProgram program;
    setenv("XDG_DATA_HOME", program.home.c_str(), 1);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const bool cacheOff
        = tunables != nullptr && std::strstr(tunables, "glibc.malloc.tcache_count=0") != nullptr;
    if (!cacheOff)
        std::fprintf(stderr,
            "endless game: the allocator's per-thread cache is on, so freed chunks it keeps count as in use; "
            "run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0 for exact readings\n");
    state.counters["allocator_cache_off"] = cacheOff ? 1.0 : 0.0;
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
        double earlyFloor = 0.0;
        double lateFloor = 0.0;
        int sideTurns = 0;
        {
            engine::Application application(engine::createHeadlessBackend(false));
            app::AppDelegate delegate(parser.options(), program.folder.string() + "/");
            delegate.setReportOutput([&](const std::string& line) {
                if (line.rfind("turn ", 0) != 0 || sideTurns == kCheckpoints.back())
                    return;
                // The start-up sent the console log to the error stream, as for any report run:
                // here nobody reads it, and 20,000 side-turns would flood it (the log file stays).
                if (sideTurns == 0)
                    logger_closeConsoleLogger();
                ++sideTurns;
                const double now = heapInUse();
                for (size_t i = 0; i < kCheckpoints.size(); ++i)
                    if (sideTurns == kCheckpoints[i])
                        inUse[i] = now;
                const auto widen = [now](double& peak, double& floor) {
                    peak = std::max(peak, now);
                    floor = floor == 0.0 ? now : std::min(floor, now);
                };
                if (sideTurns > kCheckpoints.front() && sideTurns <= kMiddleEnd)
                    widen(earlyPeak, earlyFloor);
                else if (sideTurns > kMiddleEnd)
                    widen(latePeak, lateFloor);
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
        const double floorPerSideTurn = (lateFloor - earlyFloor) / double(kCheckpoints.back() - kMiddleEnd);
        const double fromFirst
            = (inUse.back() - inUse.front()) / double(kCheckpoints.back() - kCheckpoints.front());
        state.counters["peak_kb_early"] = earlyPeak / 1024.0;
        state.counters["peak_kb_late"] = latePeak / 1024.0;
        state.counters["floor_kb_early"] = earlyFloor / 1024.0;
        state.counters["floor_kb_late"] = lateFloor / 1024.0;
        state.counters["bytes_per_side_turn"] = perSideTurn;
        state.counters["bytes_per_side_turn_floor"] = floorPerSideTurn;
        state.counters["bytes_per_side_turn_from_100"] = fromFirst;
        std::string readings;
        for (size_t i = 0; i < kCheckpoints.size(); ++i) {
            char reading[64];
            std::snprintf(reading, sizeof reading, "%s%.1f after %d", i == 0 ? "" : ", ", inUse[i] / 1024.0,
                kCheckpoints[i]);
            readings += reading;
        }
        std::fprintf(stderr,
            "endless game: heap in use (KiB) %s; side-turns %d-%d highest %.1f lowest %.1f, %d-%d highest "
            "%.1f lowest %.1f; growth between those windows %.3f B per side-turn by the highest, %.3f by "
            "the lowest, %.3f B from side-turn %d to %d (0 expected)\n",
            readings.c_str(), kCheckpoints.front() + 1, kMiddleEnd, earlyPeak / 1024.0, earlyFloor / 1024.0,
            kMiddleEnd + 1, kCheckpoints.back(), latePeak / 1024.0, lateFloor / 1024.0, perSideTurn,
            floorPerSideTurn, fromFirst, kCheckpoints.front(), kCheckpoints.back());
    }
}
BENCHMARK(BM_EndlessGameMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
