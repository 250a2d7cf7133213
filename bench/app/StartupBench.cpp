// Time from process start to the first frame: the executable beside this benchmark
// started with "--frames 1" (so it stops right after its first frame), headless and
// with a window on SDL's offscreen driver; and from process start to the first
// simulation step of crossroads played by the computer on both sides, headless. Each
// run has a Library directory of its own that already holds its settings, as every
// start after the first does. "cpu_ms" is the child's processor time (user and
// system) per start.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

double childCpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A Library directory of the run's own, removed at the end.
struct BenchHome {
    fs::path path = fs::temp_directory_path() / ("tessel-startup-bench-" + std::to_string(getpid()));
    BenchHome() { fs::create_directories(path); }
    ~BenchHome() { fs::remove_all(path); }
    std::string environment() const { return "XDG_DATA_HOME=" + path.string(); }
};

// Times starts that end with `status`.
void timeStarts(benchmark::State& state, const std::vector<std::string>& args,
    const std::vector<std::string>& env, int status)
{
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = childCpuMilliseconds();
        if (benchsupport::runGameStatus(args, env) != status) {
            state.SkipWithError("the game did not run as it did before the timing");
            return;
        }
        cpu += childCpuMilliseconds() - before;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
}

void startToFirstFrame(benchmark::State& state, std::vector<std::string> args, std::vector<std::string> env)
{
    BenchHome home;
    env.push_back(home.environment());
    // The first start writes the settings; the measured ones find them.
    if (!benchsupport::runGame(args, env)) {
        state.SkipWithError("the game did not start");
        return;
    }
    timeStarts(state, args, env, 0);
}

void BM_StartToFirstFrameHeadless(benchmark::State& state)
{
    startToFirstFrame(state, { "--headless", "--frames", "1" }, {});
}
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstFrameOffscreenWindow(benchmark::State& state)
{
    startToFirstFrame(state, { "--windowed", "--screen-res", "1280x800", "--frames", "1" },
        { "SDL_VIDEODRIVER=offscreen" });
}
BENCHMARK(BM_StartToFirstFrameOffscreenWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The computer plays both sides. Twelve frames: the load ends in the first, and at 60
// frames a second the first step of 1/6 s has run by the twelfth. The frame limit then
// ends the run with status 3 (the game is not over).
void BM_StartToFirstStepOfCrossroadsHeadless(benchmark::State& state)
{
    BenchHome home;
    const std::vector<std::string> env { home.environment() };
    const std::vector<std::string> args { "--headless", "--startlocal", "scenarios/crossroads", "--ai-sides",
        "0,1", "--seed", "1", "--frames", "12" };
    // The first start writes the settings; the measured ones find them.
    if (benchsupport::runGameStatus(args, env) != 3) {
        state.SkipWithError("the game did not start crossroads");
        return;
    }
    timeStarts(state, args, env, 3);
}
BENCHMARK(BM_StartToFirstStepOfCrossroadsHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
