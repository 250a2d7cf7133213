// Time from process start to the first frame: the executable beside this benchmark
// started with "--frames 1" (so it stops right after its first frame), headless and
// with a window on SDL's offscreen driver. Each run has a Library directory of its own
// that already holds its settings, as every start after the first does.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

void startToFirstFrame(benchmark::State& state, std::vector<std::string> args, std::vector<std::string> env)
{
    const fs::path home = fs::temp_directory_path() / ("tessel-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    env.push_back("XDG_DATA_HOME=" + home.string());
    // The first start writes the settings; the measured ones find them.
    if (!benchsupport::runGame(args, env)) {
        state.SkipWithError("the game did not start");
        fs::remove_all(home);
        return;
    }
    for (auto _ : state)
        if (!benchsupport::runGame(args, env)) {
            state.SkipWithError("the game did not start");
            break;
        }
    fs::remove_all(home);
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

} // namespace
