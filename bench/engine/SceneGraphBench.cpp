// One frame of the director for the map of a large scenario: the three update callbacks
// of the game's frame, then the transform walk and the draw order of 10,000 nodes under
// a map camera and a HUD, with the headless renderer (no GL).
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/View.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace engine;

namespace
{

struct MapScene {
    ManualClock clock;
    Director director { clock };
    View view { Size(1920, 1080) };
    RefPtr<Scene> scene = Scene::create();
    std::vector<Node*> sprites;
    int owners[3] = {};

    // 13 map layers of units with a shadow child each, plus 120 HUD nodes: about nodeCount nodes.
    explicit MapScene(int nodeCount)
    {
        view.setDesignResolutionSize(1280, 720, ResolutionPolicy::ShowAll);
        director.setView(&view);
        RefPtr<Camera> mapCamera = Camera::createOrthographic(1920, 1080, -1024, 1024);
        mapCamera->setCameraFlag(CameraFlag::USER1);
        scene->addChild(mapCamera);
        RefPtr<Node> mapRoot = Node::create();
        scene->addChild(mapRoot);
        RefPtr<Node> hud = Node::create();
        scene->addChild(hud);
        for (int i = 0; i < 120; ++i) {
            RefPtr<Node> widget = Node::create();
            widget->setPosition(static_cast<float>(i % 12) * 100.0f, static_cast<float>(i / 12) * 70.0f);
            hud->addChild(widget);
        }
        const int layers = 13;
        const int perLayer = (nodeCount - 120) / layers / 2;
        for (int l = 0; l < layers; ++l) {
            RefPtr<Node> layer = Node::create();
            layer->setPositionZ(l < 3 ? 0.0f : 200.0f);
            mapRoot->addChild(layer);
            for (int i = 0; i < perLayer; ++i) {
                RefPtr<Node> unit = Node::create();
                unit->setContentSize(Size(64, 64));
                unit->setAnchorPoint(Vec2(0.5f, 0.5f));
                unit->setPosition(static_cast<float>((i * 37) % 4000), static_cast<float>((i * 53) % 3000));
                unit->setLocalZOrder(-static_cast<int>(unit->getPositionY()));
                RefPtr<Node> shadow = Node::create();
                shadow->setColor(Color3B::BLACK);
                shadow->setOpacity(128);
                unit->addChild(shadow, -1);
                layer->addChild(unit);
                sprites.push_back(unit.get());
            }
        }
        mapRoot->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
        director.runWithScene(scene);
        for (int p = 0; p < 3; ++p)
            director.getScheduler().scheduleUpdate(&owners[p], p, [](float) {});
        director.startAnimation();
    }
};

void BM_FrameOfStillMap(benchmark::State& state)
{
    MapScene map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        map.clock.advanceNanoseconds(16666667);
        map.director.mainLoop();
    }
    state.counters["nodes"] = static_cast<double>(map.director.getDrawList().getItems().size());
}
BENCHMARK(BM_FrameOfStillMap)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every unit moves and takes a new depth key each frame, as the drawing systems do.
void BM_FrameOfMovingMap(benchmark::State& state)
{
    MapScene map(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < map.sprites.size(); ++i) {
            Node* unit = map.sprites[i];
            const float y = static_cast<float>((static_cast<int>(i) * 53 + frame) % 3000);
            unit->setPosition(unit->getPositionX(), y);
            unit->setLocalZOrder(-static_cast<int>(y));
        }
        map.clock.advanceNanoseconds(16666667);
        map.director.mainLoop();
    }
}
BENCHMARK(BM_FrameOfMovingMap)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
