// The fog of war's rebuild, as the frame after a change of the viewing side's sight runs
// it: static fog on flat and hilly maps and animated fog on water maps, 50 x 50 and
// 100 x 100, with the east half of the map unseen and warm pools (goal under 2 ms for a
// 100 x 100 flat rebuild). The counters give the sprites a rebuild shows. The sample mod
// has hills, so its flat maps are fogged hex by hex too (blocks merge only in mods
// without them); the hilly maps add the slopes' shading.
#include "app/SimulationObjects.h"
#include "art/Frames.h"
#include "engine/SpriteFrameCache.h"
#include "gameui/HeightFogLayer.h"
#include "staticmodel/World.h"
#include "support/GeneratedWorlds.h"
#include "t2d/utils/PresentationRandom.h"

#include "GameUIBenchRig.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

enum class FogMap { Flat, Hilly, Animated };

void BM_ShowFog(benchmark::State& state, FogMap kind)
{
    const int side = static_cast<int>(state.range(0));
    benchsupport::OverlayBenchScene scene("crossroads");
    app::SimulationObjects& sim = scene.headless.objects();
    const std::string json = kind == FogMap::Flat ? testsupport::flatWorldJson(side, side)
        : kind == FogMap::Hilly                  ? testsupport::hillyWorldJson(side, 17u, 3, 4)
                                                 : testsupport::terrainWorldJson(side, side, {}, "water");
    sim.loadWorld(sim.worldBuilder.build(json.c_str(), "flat.json"));
    if (!scene.ready || !sim.getWorld()
        || !scene.headless.spriteFrames().addSpriteFramesWithFile("core-ingame-alpha-fow.plist")) {
        state.SkipWithError("the map or the fog's sheet did not load");
        return;
    }
    t2d::utils::presentationRandom().setSeed(1);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    gameui::HeightFogLayer layer(*node, sim.mod, scene.shaders, scene.frames, sim.frameAnimations);
    layer.setWorld(sim.getWorld());
    if (layer.isAnimated() != (kind == FogMap::Animated)) {
        state.SkipWithError("the fog's mode is not the one measured");
        return;
    }
    std::vector<bool> visible(static_cast<size_t>(side * side), false);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side / 2; ++column)
            visible[static_cast<size_t>(row * side + column)] = true;
    layer.showFog(visible);
    for (auto _ : state) {
        layer.showFog(visible);
        benchmark::DoNotOptimize(layer.getTiles().data());
    }
    size_t sprites = layer.getTiles().size();
    for (const auto* cells : { &layer.getHexCells(), &layer.getBorderCells() })
        for (const auto& cell : *cells)
            sprites += cell.sprite && cell.sprite->isVisible() ? 1 : 0;
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK_CAPTURE(BM_ShowFog, Flat, FogMap::Flat)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowFog, Hilly, FogMap::Hilly)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowFog, Animated, FogMap::Animated)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
