// Costs of the game session: the process from its start to its first simulation step
// with crossroads started headless, a full load of crossroads and of a 100 x 100
// scenario with 400 units, and a save of that scenario loaded back over itself.
#include "app/HeadlessSimulation.h"
#include "core/Session.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "core/LargeScenario.h"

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

// Three benchmarks run in this process on one shared fixture, a scratch copy of the mod tree with
// a headless session opened on it, and each of them empties the session before it begins and after
// it ends. The start benchmark uses none of that: it spawns the game's executable as a child and
// times the whole run up to its exit. Loads report through callbacks, and the code takes the
// result as known once the call has returned.
extern char** environ;

namespace fs = std::filesystem;

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
const std::string kLarge = "data/scenarios/large/state.json";

std::string scratch(const char* name)
{
    // The process id keeps two runs at the same time out of each other's folders. The closing
    // slash is needed because callers append names directly, as in root + "data/scenarios/large".
    return (fs::temp_directory_path()
               / (std::string("tessel-session-bench-") + name + "-" + std::to_string(getpid())))
               .string()
        + "/";
}

// Saves go to a Library folder of this run.
struct Library {
    Library()
    {
        fs::create_directories(path);
        // The last argument replaces a value that is already set, so the variable has to be set
        // before the session is built.
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~Library() { fs::remove_all(path); }
    std::string path = scratch("home");
};

// Members are built in the order they are declared: the data home is set and the tree written
// before the simulation opens root. Destruction runs backwards, so the Library folder goes last.
struct Fixture {
    benchsupport::QuietLogger quiet;
    Library library;
    std::string sample = t2d::utils::getExecutableDirectory();
    std::string root = benchsupport::writeLargeScenarioTree(sample, scratch("tree"));
    app::HeadlessSimulation objects { root };
    core::Session& session = objects.objects().session;
    ~Fixture()
    {
        session.unload();
        fs::remove_all(root);
    }

    bool start(const std::string& path)
    {
        bool ok = false;
        // The callback writes to a local through a reference, so it must run before startGame
        // returns; ok stays false if it has not run.
        session.startGame(path, "", state::NewGameSetup {}, [&ok](bool result) { ok = result; });
        return ok;
    }
};

Fixture& fixture()
{
    // Built at the first call, so a run filtered to the start benchmark never writes the tree. It
    // lives until the process exits.
    static Fixture f;
    return f;
}

void fullLoad(benchmark::State& state, const std::string& path)
{
    Fixture& f = fixture();
    // Empties what an earlier benchmark may have left in the shared session.
    f.session.unload();
    for (auto _ : state) {
        if (!f.start(path)) {
            state.SkipWithError("the scenario did not start");
            break;
        }
        // The unload is kept off the clock, yet must happen on each pass so that the next start is
        // again a full load.
        state.PauseTiming();
        f.session.unload();
        state.ResumeTiming();
    }
}

void BM_CrossroadsLoad(benchmark::State& state)
{
    fullLoad(state, kCrossroads);
}
BENCHMARK(BM_CrossroadsLoad)->Unit(benchmark::kMillisecond);

void BM_LargeScenarioLoad(benchmark::State& state)
{
    fullLoad(state, kLarge);
}
BENCHMARK(BM_LargeScenarioLoad)->Unit(benchmark::kMillisecond);

void BM_LargeScenarioSaveAndStateOnlyReload(benchmark::State& state)
{
    Fixture& f = fixture();
    f.session.unload();
    if (!f.start(kLarge)) {
        state.SkipWithError("the scenario did not start");
        return;
    }
    for (auto _ : state) {
        bool ok = f.session.save("bench.json");
        // The scenario is still loaded here, so the save is read over it. With ok && result a
        // failed save still counts as a failure even if an older bench.json loads.
        f.session.loadSavedGame("bench.json", [&ok](bool result) { ok = ok && result; });
        if (!ok) {
            state.SkipWithError("the save did not load back");
            break;
        }
    }
    f.session.unload();
}
BENCHMARK(BM_LargeScenarioSaveAndStateOnlyReload)->Unit(benchmark::kMillisecond);

fs::path executableBesideThis()
{
    char self[PATH_MAX] = {};
    // readlink adds no terminator, so the length it returns bounds the string. On failure the
    // string is empty and the result is just "tessel", relative to the working directory.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    return fs::path(std::string(self, length > 0 ? static_cast<size_t>(length) : 0)).parent_path() / "tessel";
}

// Runs the game once; false when it did not exit with 0.
bool runGame(std::vector<std::string> words, const std::string& home)
{
    // Placed ahead of the inherited variables, because the usual getenv returns the first match
    // and an older value may follow.
    std::vector<std::string> env { "XDG_DATA_HOME=" + home };
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    // Pointers are taken only once the strings are all in place, since a growing vector moves
    // them. Both vectors of strings must outlive the spawn.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = executableBesideThis().string();
    words.insert(words.begin(), program);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success, and does not search PATH.
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Twelve frames: the load ends in the first, and at 60 frames a second the first
// step of 1/6 s has run by the twelfth.
void BM_StartToFirstStepCrossroadsHeadless(benchmark::State& state)
{
    const std::string home = scratch("start");
    fs::create_directories(home);
    const std::vector<std::string> args
        = { "--headless", "--startlocal", "scenarios/crossroads", "--frames", "12" };
    // The first start writes the settings; the measured ones find them.
    if (!runGame(args, home))
        state.SkipWithError("the game did not start");
    else
        for (auto _ : state)
            if (!runGame(args, home)) {
                state.SkipWithError("the game did not start");
                break;
            }
    fs::remove_all(home);
}
// The work is done in a child process, whose processor time is not counted for this one, so the
// wall clock must set the number of passes.
BENCHMARK(BM_StartToFirstStepCrossroadsHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
