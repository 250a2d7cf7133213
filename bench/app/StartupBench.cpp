// Time from process start to the first frame: the executable beside this benchmark
// started with "--frames 1" (so it stops right after its first frame), headless and
// with a window on SDL's offscreen driver. Each run has a Library directory of its own
// that already holds its settings, as every start after the first does.
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

fs::path executableBesideThis()
{
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    return fs::path(std::string(self, length > 0 ? static_cast<size_t>(length) : 0)).parent_path() / "tessel";
}

// Runs the game once; false when it did not exit with 0.
bool runGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment)
{
    std::vector<std::string> env(extraEnvironment);
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string program = executableBesideThis().string();
    std::vector<std::string> words { program };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's log goes to its file; the console copy would only cost time here.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void startToFirstFrame(benchmark::State& state, std::vector<std::string> args, std::vector<std::string> env)
{
    const fs::path home = fs::temp_directory_path() / ("tessel-startup-bench-" + std::to_string(getpid()));
    fs::create_directories(home);
    env.push_back("XDG_DATA_HOME=" + home.string());
    // The first start writes the settings; the measured ones find them.
    if (!runGame(args, env)) {
        state.SkipWithError("the game did not start");
        fs::remove_all(home);
        return;
    }
    for (auto _ : state)
        if (!runGame(args, env)) {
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
