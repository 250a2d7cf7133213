// The map overlays' per-selection and per-frame costs. highlightPossibleOrders of 200 hexes
// of crossroads with warm pools: it runs on every selection and tap (goal under 0.2 ms).
// OffScreenUnitArrow::update in the game over the generated 400-unit scenario with every
// unit of the local side off screen, so the search weighs them all (goal under 0.2 ms, a
// step of every frame).
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/OffScreenUnitArrow.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include "GameUIBenchRig.h"
#include "HudGameBenchRig.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

void BM_HighlightPossibleOrdersOf200Hexes(benchmark::State& state)
{
    benchsupport::OverlayBenchScene scene("crossroads");
    if (!scene.ready) {
        state.SkipWithError("crossroads or the overlays' sheets did not load");
        return;
    }
    app::SimulationObjects& sim = scene.headless.objects();
    gameui::HexHighlightLayer layer(
        *scene.overlay, sim.mod, scene.shaders, scene.pulse, scene.frames, sim.positionInfo);
    layer.setWorld(sim.getWorld());
    gameui::HexHighlightLayer::OrderTable table;
    for (int32_t hex = 0; hex < 200; ++hex)
        table.emplace(hex,
            std::make_shared<orders::PossibleMove>(
                std::make_shared<orders::MoveOrder>(1, static_cast<uint32_t>(hex), 0u), hex % 3 == 0,
                hex % 5 == 0, 0u));
    // Warm pools: the largest set has been shown once.
    layer.highlightPossibleOrders(table, {});
    const size_t sprites = layer.getSpriteCount();
    for (auto _ : state) {
        layer.highlightPossibleOrders(table, {});
        benchmark::DoNotOptimize(layer.getHighlights().data());
    }
    if (layer.getSpriteCount() != sprites || layer.getHighlights().size() != 200)
        state.SkipWithError("the warm pools made new sprites or lost highlights");
    state.counters["hexes"] = 200;
}
BENCHMARK(BM_HighlightPossibleOrdersOf200Hexes)->Unit(benchmark::kMicrosecond);

void BM_OffScreenUnitArrowOf400Units(benchmark::State& state)
{
    // Built once: the benchmark library calls the function again for each estimate.
    static benchsupport::HudBenchGame bench(benchsupport::HudBenchGame::Map::Large, false);
    if (!bench.ok()) {
        state.SkipWithError(bench.failure.c_str());
        return;
    }
    app::GameObjects& game = *bench.game;
    state::EntityManager& entities = game.simulation->entityManager;
    gameui::OffScreenUnitArrow* arrow = game.inGameUI->getOffScreenArrows();
    const orders::PossibleOrders* local = game.inGameUI->getViewingPlayer();
    if (!arrow || !arrow->getSprite() || !local) {
        state.SkipWithError("the game has no arrow, no arrow picture or no local side");
        return;
    }
    // The local side's view far off the map: every unit is off screen and weighed.
    components::PositionComponent* camera = nullptr;
    for (const auto& [id, c] : entities.getComponents(components::ComponentType::Camera)) {
        (void)c;
        const auto* allegiance = entities.peek<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == local->getPlayer())
            camera = entities.get<components::PositionComponent>(id);
    }
    if (!camera) {
        state.SkipWithError("the local side has no camera");
        return;
    }
    const float keptX = camera->x;
    const float keptY = camera->y;
    camera->x = -1000.0f;
    camera->y = -1000.0f;
    for (auto _ : state)
        arrow->update();
    const bool shown = arrow->isShown();
    camera->x = keptX;
    camera->y = keptY;
    if (!shown)
        state.SkipWithError("the arrow was not shown, so the search stopped early");
    state.counters["units"]
        = static_cast<double>(entities.getComponents(components::ComponentType::Selectable).size());
}
BENCHMARK(BM_OffScreenUnitArrowOf400Units)->Unit(benchmark::kMicrosecond);

} // namespace
