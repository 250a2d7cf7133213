// The map overlays' per-selection and per-frame costs. highlightPossibleOrders of 200 hexes
// of crossroads with warm pools: it runs on every selection and tap (goal under 0.2 ms).
// OffScreenUnitArrow::update in the game over the generated 400-unit scenario with every
// unit of the local side off screen, so the search weighs them all (goal under 0.2 ms, a
// step of every frame).
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/backend/HeadlessBackend.h"
#include "gameui/HexHighlightLayer.h"
#include "gameui/InGameUI.h"
#include "gameui/OffScreenUnitArrow.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/World.h"

#include "GameUIBenchRig.h"
#include "core/LargeScenario.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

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

std::string overlayScratch(const char* name)
{
    return (std::filesystem::temp_directory_path()
               / (std::string("tessel-overlay-bench-") + name + "-" + std::to_string(getpid())))
               .string()
        + "/";
}

// The whole game over the large scenario's folder, its Library in a scratch folder.
struct ArrowGame {
    ArrowGame()
    {
        std::filesystem::create_directories(home);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        const char* args[] = { "tessel", "--headless" };
        parser.parse(2, args);
        delegate = std::make_unique<app::AppDelegate>(parser.options(), root);
    }
    ~ArrowGame()
    {
        if (app::GameObjects* game = delegate->getGame())
            game->simulation->session.unload();
        delegate.reset();
        std::filesystem::remove_all(root);
        std::filesystem::remove_all(home);
    }
    std::string start()
    {
        if (!delegate->applicationDidFinishLaunching(application))
            return "the game did not start";
        application.getDirector().startAnimation();
        benchsupport::QuietLogger quiet;
        app::SimulationObjects& sim = *delegate->getGame()->simulation;
        int loaded = -1;
        sim.session.startGame("data/scenarios/large/state.json", "", state::NewGameSetup {},
            [&loaded](bool ok) { loaded = ok ? 1 : 0; });
        for (int i = 0; i < 600 && (loaded < 0 || !playing(sim)); ++i)
            application.runFrame();
        if (loaded != 1)
            return "the scenario did not load";
        return playing(sim) ? std::string() : "the local side's turn did not begin";
    }
    static bool playing(app::SimulationObjects& sim)
    {
        const orders::PossibleOrders* local = sim.playerManager.getLocalPlayer();
        std::set<uint32_t> active;
        if (local)
            local->collectActiveEntities(active, false, true);
        return !active.empty();
    }

    std::string home = overlayScratch("home");
    std::string root
        = benchsupport::writeLargeScenarioTree(t2d::utils::getExecutableDirectory(), overlayScratch("tree"));
    core::LaunchOptionsParser parser;
    engine::Application application { engine::createHeadlessBackend() };
    std::unique_ptr<app::AppDelegate> delegate;
};

void BM_OffScreenUnitArrowOf400Units(benchmark::State& state)
{
    static ArrowGame bench;
    static const std::string failure = bench.start();
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    app::GameObjects& game = *bench.delegate->getGame();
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
