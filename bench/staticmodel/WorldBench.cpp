// Building a large scenario's world: a generated 100 x 100 map with hills, woods,
// water, roads on the hex sides, houses, areas and deployment points, read from its
// text as a scenario load does, with the sample mod beside the executable.
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <string>

namespace
{

constexpr int kSide = 100;

// Members are built in declaration order and each takes references to earlier ones, so reordering
// them would hand out unbuilt objects. The search path is set last, once the mod and the builder
// exist.
struct SampleMod {
    SampleMod() { files.setSearchPaths({ "art/sd" }); }
    engine::FileUtils files { t2d::utils::getExecutableDirectory() };
    core::LaunchOptions options;
    core::Config config { options };
    staticmodel::SideSpecList sides { files };
    staticmodel::Mod mod { files, sides, false, config, 1.0f, 1.0f };
    staticmodel::StaticItemSpecManager staticItems { files };
    staticmodel::WorldBuilder builder { mod, staticItems };
};

std::string generateWorld()
{
    std::string json = R"({"humanfirst": true, "map": {"baseterrain": "green", "hsttc": 4, "cols": )"
        + std::to_string(kSide) + R"(, "rows": )" + std::to_string(kSide) + R"(, "hexes": [)";
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column) {
            // The sum is zero for the first hex alone, so every later one gets a leading comma.
            // Hexes are listed row by row: row 2, column 5 is entry 205.
            json += row + column ? ", {" : "{";
            // Rolling hills, a river every 25 columns, woods in patches, a road every tenth row.
            json += "\"e\": " + std::to_string((row / 7 + column / 9) % 4);
            // Columns 12, 37, 62 and 87 take this branch and so get no "t2". Elsewhere row 0,
            // column 11 gives 33, a multiple of 11, and writes 1 + 11 % 2 = 2.
            if (column % 25 == 12)
                json += ", \"t\": 2";
            else if ((row * 7 + column * 3) % 11 == 0)
                json += ", \"t2\": " + std::to_string(1 + (row + column) % 2);
            if (row % 10 == 5)
                json += ", \"s\": \"EgAA\"";
            json += "}";
        }
    json += "]}, \"staticitems\": [";
    // The x and y patterns repeat together only after 1,100 steps, so no two of the 200 houses
    // share a position. House 3 stands at 1.5, 39.
    for (int i = 0; i < 200; ++i)
        json += std::string(i ? ", " : "") + R"({"spec": "house", "pos": [)" + std::to_string((i * 37) % 110)
            + ".5, " + std::to_string((i * 13) % kSide) + "]}";
    json += "], \"areas\": {";
    // Three neighbouring entries of the hex list: a row's first hex, the next one and the first of
    // the row below. The last area uses 8100, 8101 and 8200, still under 10,000.
    for (int i = 0; i < 10; ++i)
        json += std::string(i ? ", " : "") + "\"objective-" + std::to_string(i) + "\": ["
            + std::to_string(i * 900) + ", " + std::to_string(i * 900 + 1) + ", "
            + std::to_string(i * 900 + 100) + "]";
    json += "}, \"dep\": [";
    for (int i = 0; i < 20; ++i)
        json += std::string(i ? ", " : "") + "{\"id\": " + std::to_string(i) + ", \"n\": \"entry-"
            + std::to_string(i % 2) + "\", \"pos\": [0.5, " + std::to_string(i * 5)
            + ", 0], \"f\": [1, 0], \"al\": " + std::to_string(i % 2) + "}";
    return json + "]}";
}

void BM_BuildWorld100x100(benchmark::State& run)
{
    // Static, so the mod is read once even when the library calls this function several times to
    // settle the iteration count.
    static SampleMod sample;
    if (!sample.mod.isLoaded()) {
        run.SkipWithError("sample mod not found beside the executable");
        return;
    }
    const std::string text = generateWorld();
    for (auto _ : run) {
        // The world is freed at the end of each pass, so its teardown is part of the measured
        // time.
        std::unique_ptr<staticmodel::World> world = sample.builder.build(text.c_str(), "generated.json");
        if (!world || world->getHexCount() != kSide * kSide) {
            run.SkipWithError("the generated world was refused");
            return;
        }
        benchmark::DoNotOptimize(world->getHex(kSide * kSide - 1)->getHeight());
    }
    run.counters["hexes"] = benchmark::Counter(
        static_cast<double>(run.iterations()) * kSide * kSide, benchmark::Counter::kIsRate);
    run.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_BuildWorld100x100)->Unit(benchmark::kMillisecond);

} // namespace
