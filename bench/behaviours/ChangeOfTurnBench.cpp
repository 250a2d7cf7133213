// One change of turn during play with 400 units on the sample map: the end
// of the turn, the rules between the turns and the start of the next one
// (goal: under 2 milliseconds).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "behaviours/TurnActions.h"
#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/EntityInfo.h"
#include "state/BlueprintManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "t2d/utils/Files.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace
{

// Loads the sample scenario, adds 400 units to it and times EndTurnAction::changeTurn by calling
// it directly, without a tree around it. The setup puts the turn counter into play with side 0 to
// move, since the loop relies on a known starting point. Each iteration notes the turn and the
// side before the call and afterwards checks that play went to the next side in order. When the
// game has ended, the counter is set back with the clock stopped. A single wrong change makes the
// whole benchmark report an error.
constexpr uint32_t kUnitsChangeOfTurn = 400;
// The added units take the ids 1000 to 1399.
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
    // Runs only after loadFile has succeeded, because the world is dereferenced here.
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
        // The remainder keeps the index on the map: once the hexes run out, units start again at
        // hex 0 and share hexes.
        const staticmodel::Hex* hex
            = world.getHex(static_cast<int32_t>(i % static_cast<uint32_t>(world.getHexCount())));
        // The unit has just inherited the blueprint's components, so a position among them is
        // taken off before its own is added. The allegiance below is treated the same way.
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(
            std::make_unique<components::PositionComponent>(hex->getPosition().x, hex->getPosition().y, 0.0f),
            id);
        entities.removeComponent(id, components::ComponentType::Allegiance);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        // Even units go to side 0 and odd ones to side 1, 200 each.
        allegiance->side = i % 2;
        entities.addComponent(std::move(allegiance), id);
    }
    // Takes the first entity with a turn counter, so the scenario must bring one.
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
    // The counter was set to side 0 above, so that side must come first in the order. Two sides
    // are needed for a turn to pass from one to another.
    if (sides.size() < 2 || sides.front() != 0) {
        state.SkipWithError("the sample scenario's sides are not 0 first");
        return;
    }
    // Kept for the restarts, which put the game back to this turn.
    const int32_t firstTurn = turns->gameTurn;
    // The scenario's script ends the game after its last turn; the game is then
    // put back to its first turn outside the timing, so that every timed change
    // passes the turn on.
    size_t missed = 0;
    size_t restarts = 0;
    for (auto _ : state) {
        // Fetched anew before and after the change, so that no pointer to the component is carried
        // across changeTurn.
        auto* before = entities.get<components::TurnCounterComponent>(counter);
        const int32_t turn = before->gameTurn;
        const uint32_t phasing = before->phasingSide;
        endTurn.changeTurn(counter, context);
        auto* after = entities.get<components::TurnCounterComponent>(counter);
        const auto at = std::find(sides.begin(), sides.end(), phasing);
        // With sides 0 and 1, side 0 is not the last, so the turn number must stay and side 1 must
        // follow; after side 1 the number must rise by one and side 0 return. A side missing from
        // the list counts as last, which also keeps the check below from reading past the end.
        const bool lastSide = at == sides.end() || at + 1 == sides.end();
        // Must come before the check: the reset overwrites the turn and the side, so the
        // comparison would fail, and continue skips it.
        if (after && after->stage == components::TurnCounterStage::Over) {
            state.PauseTiming();
            after->stage = components::TurnCounterStage::Playing;
            after->gameTurn = firstTurn;
            after->phasingSide = sides.front();
            ++restarts;
            state.ResumeTiming();
            continue;
        }
        if (!after || after->gameTurn != turn + (lastSide ? 1 : 0)
            || after->phasingSide != (lastSide ? sides.front() : *(at + 1)))
            ++missed;
    }
    // Reported after the loop, so the misses are only counted while the clock runs.
    if (missed > 0) {
        state.SkipWithError("the turn did not change at every iteration");
        return;
    }
    state.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(BM_ChangeOfTurn400Units)->Unit(benchmark::kMillisecond);
