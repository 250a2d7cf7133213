// One change of turn during play with 400 units on the sample map: the end
// of the turn, the rules between the turns and the start of the next one
// (goal: under 2 milliseconds).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "behaviours/TurnActions.h"
#include "components/AllegianceComponent.h"
#include "components/BlueprintManager.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/EntityInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kUnitsChangeOfTurn = 400;
constexpr uint32_t kFirstUnitChangeOfTurn = 1000;
const std::string kCrossroads = "data/scenarios/crossroads/state.json";

} // namespace

static void BM_ChangeOfTurn400Units(benchmark::State& state)
{
    benchsupport::QuietLogger quiet;
    const std::string root = t2d::utils::getExecutableDirectory();
    app::HeadlessSimulation sim(root);
    if (!sim.isModLoaded() || !sim.loadFile(root + kCrossroads, kCrossroads, true)) {
        state.SkipWithError("the sample scenario did not load");
        return;
    }
    app::SimulationObjects& graph = sim.objects();
    graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
    state::EntityManager& entities = graph.entityManager;
    const components::Blueprint* squad = graph.blueprintManager.get("rifle-squad", true);
    const staticmodel::World& world = *graph.getWorld();
    if (!squad) {
        state.SkipWithError("no rifle squad");
        return;
    }
    for (uint32_t i = 0; i < kUnitsChangeOfTurn; ++i) {
        const uint32_t id = kFirstUnitChangeOfTurn + i;
        entities.createEntity(id, state::SpawnType::GameLoad);
        entities.inheritComponents(id, *squad);
        const staticmodel::Hex* hex
            = world.getHex(static_cast<int32_t>(i % static_cast<uint32_t>(world.getHexCount())));
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(
            std::make_unique<components::PositionComponent>(hex->getPosition().x, hex->getPosition().y, 0.0f),
            id);
        entities.removeComponent(id, components::ComponentType::Allegiance);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = i % 2;
        entities.addComponent(std::move(allegiance), id);
    }
    const uint32_t counter = entities.getComponents(components::ComponentType::TurnCounter).begin()->first;
    auto* turns = entities.get<components::TurnCounterComponent>(counter);
    turns->stage = components::TurnCounterStage::Playing;
    turns->firstSide = 0;
    turns->phasingSide = 0;
    const behaviours::EndTurnAction endTurn(
        0, graph.mod, graph.spawner, graph.blueprintManager, graph.die, graph.gameLog);
    behaviours::BehaviourContext& context = graph.behaviourTreeSystem.getContext();
    std::vector<uint32_t> sides;
    graph.entityInfo.getSidesInTurnOrder(sides);
    if (sides.size() < 2 || sides.front() != 0) {
        state.SkipWithError("the sample scenario's sides are not 0 first");
        return;
    }
    const int32_t firstTurn = turns->gameTurn;
    for (auto _ : state)
        endTurn.changeTurn(counter, context);
    // Every change must have passed the turn on: one game turn per round of the sides.
    const auto* after = entities.get<components::TurnCounterComponent>(counter);
    const auto changes = static_cast<size_t>(state.iterations());
    if (!after || after->gameTurn != firstTurn + static_cast<int32_t>(changes / sides.size())
        || after->phasingSide != sides[changes % sides.size()]) {
        state.SkipWithError("the turn did not change at every iteration");
        return;
    }
    state.counters["gameTurn"] = static_cast<double>(after->gameTurn);
}
BENCHMARK(BM_ChangeOfTurn400Units)->Unit(benchmark::kMillisecond);
