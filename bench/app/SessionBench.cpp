// Costs of the game session: a full load of crossroads and of a 100 x 100 scenario
// with 400 units, and a save of that scenario loaded back over itself. The process
// from its start to crossroads' first step is timed with the other starts.
#include "app/HeadlessSimulation.h"
#include "app/Session.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "core/LargeScenario.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Runs scenario starts and a save with its reload through one Session that the benchmarks share by
// way of fixture(). Each benchmark first unloads what an earlier one may have left, then starts
// its scenario by path. Success comes back through a callback into a local flag, which is read as
// soon as the call returns.
const std::string kCrossroads = "data/scenarios/crossroads/state.json";
const std::string kLarge = "data/scenarios/large/state.json";

std::string scratch(const char* name)
{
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
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~Library() { fs::remove_all(path); }
    std::string path = scratch("home");
};

// Member order matters: Library sets XDG_DATA_HOME and the scenario tree is written before the
// simulation is built on that tree. Destruction runs in reverse, so the Library folder outlasts
// the simulation.
struct Fixture {
    benchsupport::QuietLogger quiet;
    Library library;
    std::string sample = t2d::utils::getExecutableDirectory();
    std::string root = benchsupport::writeLargeScenarioTree(sample, scratch("tree"));
    app::HeadlessSimulation objects { root };
    app::Session& session = objects.objects().session;
    ~Fixture()
    {
        session.unload();
        fs::remove_all(root);
    }

    bool start(const std::string& path)
    {
        bool ok = false;
        session.startGame(path, "", state::NewGameSetup {}, [&ok](bool result) { ok = result; });
        return ok;
    }
};

Fixture& fixture()
{
    // Built on the first call, which each benchmark makes before its loop, so the setup is not
    // timed.
    static Fixture f;
    return f;
}

void fullLoad(benchmark::State& state, const std::string& path)
{
    Fixture& f = fixture();
    f.session.unload();
    for (auto _ : state) {
        if (!f.start(path)) {
            state.SkipWithError("the scenario did not start");
            break;
        }
        // Unloading is kept off the clock, yet each pass still starts from an unloaded session.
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
        // The callback can only lower ok: a failed save still counts as a failure when the
        // bench.json of an earlier pass loads.
        f.session.loadSavedGame("bench.json", [&ok](bool result) { ok = ok && result; });
        if (!ok) {
            state.SkipWithError("the save did not load back");
            break;
        }
    }
    f.session.unload();
}
BENCHMARK(BM_LargeScenarioSaveAndStateOnlyReload)->Unit(benchmark::kMillisecond);

} // namespace
