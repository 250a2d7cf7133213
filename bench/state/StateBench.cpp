// Costs of a large game's state: loading, writing and hashing a state of
// 20,000 entities (two sides, the turn counter, the script's UI and rifle
// squads and trucks of the sample blueprints spread over the sample map).
#include "app/HeadlessSimulation.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

constexpr int kEntities = 20000;
const std::string kCrossroads = "data/scenarios/crossroads/state.json";

std::string generatedState()
{
    std::string text
        = R"({"world":"world.json","script":"main.script","aiSides":[1],"entities":[)"
          R"(0,{"Side":{"code":"blue"}},1,{"Side":{"code":"red"}},{"TurnCounter":{"ps":0}},{"ScriptUI":{}})";
    for (int i = 0; i < kEntities - 4; ++i) {
        const int column = i % 20;
        const int row = (i / 20) % 15;
        const double x = (2 * column - row % 2) * 0.57735026;
        text += "," + std::to_string(10 + i) + R"(,{"blueprint":")" + (i % 5 ? "rifle-squad" : "truck")
            + R"(","Position":[)" + std::to_string(x) + "," + std::to_string(row)
            + R"(,0.0],"Allegiance":{"s":)" + std::to_string(i % 2) + "}}";
    }
    return text + "]}";
}

struct Fixture {
    std::string root = t2d::utils::getExecutableDirectory();
    std::string folder = root + "data/scenarios/crossroads/";
    std::string text = generatedState();
    app::HeadlessSimulation objects { root };

    bool load() { return objects.loadText(text, "generated.json", kCrossroads, folder, false); }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_StateLoad(benchmark::State& run)
{
    Fixture& f = fixture();
    for (auto _ : run)
        if (!f.load())
            run.SkipWithError("the generated state does not load");
    run.counters["entities"] = kEntities;
    run.counters["bytes"] = static_cast<double>(f.text.size());
}
BENCHMARK(BM_StateLoad)->Unit(benchmark::kMillisecond);

void BM_StateWrite(benchmark::State& run)
{
    Fixture& f = fixture();
    if (!f.load()) {
        run.SkipWithError("the generated state does not load");
        return;
    }
    size_t bytes = 0;
    for (auto _ : run) {
        std::string written = f.objects.writeText();
        bytes = written.size();
        benchmark::DoNotOptimize(written);
    }
    run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StateWrite)->Unit(benchmark::kMillisecond);

void BM_StateHash(benchmark::State& run)
{
    Fixture& f = fixture();
    if (!f.load()) {
        run.SkipWithError("the generated state does not load");
        return;
    }
    for (auto _ : run)
        benchmark::DoNotOptimize(f.objects.stateHash());
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMillisecond);

} // namespace
