// Frames per second of the GL renderer drawing 5,000 sprites from one sprite sheet
// (the generated tank sheet, four frames, turned and scaled), offscreen. Each frame is
// waited for (a one-pixel read-back), so the figure includes the GPU's work. Run with
// SDL_VIDEODRIVER=offscreen from the build folder that holds art/.
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backend/window/WindowBackend.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

using namespace engine;

namespace
{

void BM_Draw5000SpritesFromOneSheet(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto owned = std::make_unique<WindowBackend>();
    WindowBackend& backend = *owned;
    Application app(std::move(owned));
    if (!app.createView(ViewOptions { "bench", 1280, 720 })) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    app.getView()->setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
    FileUtils files(t2d::utils::getExecutableDirectory());
    files.setSearchPaths({ "art/sd/" });
    TextureCache textures(files);
    SpriteFrameCache frames(files, textures);
    if (!frames.addSpriteFramesWithFile("tank/tank_move-0.plist")) {
        state.SkipWithError("no art/ beside the benchmark: build the 'art' target");
        return;
    }
    RefPtr<Scene> scene = Scene::create();
    uint32_t random = 12345;
    const auto next = [&random](uint32_t range) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % range;
    };
    for (int i = 0; i < 5000; ++i) {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(
            frames.getSpriteFrameByName("tank_move-0/000" + std::to_string(i % 4) + ".png"));
        sprite->setPosition(static_cast<float>(next(1280)), static_cast<float>(next(720)));
        sprite->setRotation(static_cast<float>(next(360)));
        sprite->setScale(0.5f + static_cast<float>(next(100)) / 100.0f);
        scene->addChild(sprite, static_cast<int>(next(10)));
    }
    app.getDirector().runWithScene(scene);
    app.getDirector().startAnimation();
    // Every frame is drawn, though the sprites stand still.
    backend.getGLRenderer()->setSkipUnchangedFrames(false);
    for (auto _ : state) {
        app.getDirector().mainLoop();
        benchmark::DoNotOptimize(backend.getGLRenderer()->readPixels(0, 0, 1, 1));
    }
    state.counters["fps"]
        = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = backend.getGLRenderer()->getDrawCallCount();
}
BENCHMARK(BM_Draw5000SpritesFromOneSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
