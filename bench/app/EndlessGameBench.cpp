// Memory over a long game: the crossroads with a script that never ends it (fixture
// "endless-game"), played by the computer on both sides by the program itself, as
// `tessel --headless --startlocal` plays it. A short run (about 100 side-turns) and a
// long one (about 5,000) are compared: "bytes_per_side_turn" is the growth of the
// peak resident memory between them per side-turn, which should be 0: nothing the
// game keeps may grow with its length.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A program folder of its own: the program beside this benchmark (linked), copies of its
// fonts and the sample's data, whose scenarios gain "endless".
struct EndlessProgram {
    fs::path folder = fs::temp_directory_path() / ("tessel-endless-bench-" + std::to_string(getpid()));
    fs::path home = folder / "home";

    EndlessProgram()
    {
        const fs::path beside = fs::canonical("/proc/self/exe").parent_path();
        fs::create_directories(folder / "data" / "scenarios" / "endless");
        fs::create_directories(home);
        std::error_code error;
        fs::create_hard_link(beside / "tessel", folder / "tessel", error);
        if (error)
            fs::copy_file(beside / "tessel", folder / "tessel");
        // Copies, not links: the game refuses data files that a link leads out of its folders.
        fs::copy(fs::canonical(beside / "fonts"), folder / "fonts", fs::copy_options::recursive);
        const fs::path data = fs::canonical(beside / "data");
        fs::copy(data, folder / "data", fs::copy_options::recursive | fs::copy_options::skip_existing);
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

    // Plays the given frames; the side-turns played (the report's turn lines), or -1.
    int play(long frames) const
    {
        const std::string out = (folder / "out.txt").string();
        // Status 3: the frames ran out before the game ended, as they must.
        if (benchsupport::runGameStatus({ "--headless", "--startlocal", "scenarios/endless", "--ai-sides", "0,1",
                                            "--seed", "7", "--frames", std::to_string(frames) },
                { "XDG_DATA_HOME=" + home.string() }, out, (folder / "tessel").string())
            != 3)
            return -1;
        int lines = 0;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            lines += line.rfind("turn ", 0) == 0 ? 1 : 0;
        return lines;
    }
};

double peakChildKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

void BM_EndlessGameMemory(benchmark::State& state)
{
    const double wanted = static_cast<double>(state.range(0));
    EndlessProgram program;
    for (auto _ : state) {
        // The short run first: the peak over the children is then the long run's.
        const long shortFrames = 20000;
        const int shortTurns = program.play(shortFrames);
        const double shortPeak = peakChildKilobytes();
        if (shortTurns <= 0) {
            state.SkipWithError("the endless game did not play");
            break;
        }
        const long longFrames = static_cast<long>(double(shortFrames) * wanted / double(shortTurns));
        const int longTurns = program.play(longFrames);
        const double longPeak = peakChildKilobytes();
        if (longTurns <= shortTurns) {
            state.SkipWithError("the long game ended or played no more than the short one");
            break;
        }
        state.counters["short_side_turns"] = shortTurns;
        state.counters["long_side_turns"] = longTurns;
        state.counters["peak_short_kb"] = shortPeak;
        state.counters["peak_long_kb"] = longPeak;
        state.counters["bytes_per_side_turn"] = (longPeak - shortPeak) * 1024.0 / double(longTurns - shortTurns);
    }
}
BENCHMARK(BM_EndlessGameMemory)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
