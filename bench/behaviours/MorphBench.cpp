// A Standard morph under the Napoleonic test mod of the source tree (found
// through the "data" link beside the executable): a battalion with six linked
// figures changes between line and column, recording its pre-morph state and
// keeping its figures (goal: under 50 microseconds).
#include "BenchSupport.h"
#include "app/HeadlessSimulation.h"
#include "behaviours/MorphAction.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/Files.h"

#include "engine/Math.h"
#include "support/GeneratedWorlds.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// Sets up a small flat world with one battalion and applies the same morph action to it again and
// again. Parade does the setup in its constructor and sets ready only if the battalion came with
// its full number of linked figures. Each iteration first forgets the recorded morph and notes the
// current blueprint with the clock stopped, then runs the action once. The battalion is not put
// back in between, so every morph starts from the form the last one left.
constexpr int kSide = 20;
constexpr uint32_t kBlue = 1;
constexpr uint32_t kBattalion = 10;
constexpr size_t kFigures = 6;

using benchsupport::QuietLogger;

// The mod, the world and the side entity have to be there before the battalion is spawned, because
// the spawner is given a blueprint, a place and the side's id. Any early return leaves ready
// false.
struct Parade {
    Parade()
    {
        if (!sim.isModLoaded())
            return;
        app::SimulationObjects& graph = sim.objects();
        const staticmodel::World* world
            = benchsupport::loadFlatWorld(graph, testsupport::flatWorldJson(kSide, kSide));
        if (!world)
            return;
        graph.systemManager.scenarioLoaded(*world, nullptr);
        state::EntityManager& entities = graph.entityManager;
        entities.createEntity(kBlue, state::SpawnType::ScenarioStart);
        entities.addComponent(std::make_unique<components::SideComponent>(), kBlue);
        // The index is 20 * 20 / 2 + 10 = 210, which is 10 * 20 + 10, in the middle of the 400
        // hexes and away from the edges of the map.
        const staticmodel::Hex* at = world->getHex(kSide * kSide / 2 + kSide / 2);
        const engine::Vec3 place(at->getPosition().x, at->getPosition().y, at->getHeight());
        graph.spawner.spawn(graph.blueprintManager.get("battalion-line", true), kBattalion,
            state::SpawnType::ArmyDeployment, place, kBlue);
        // Position and facing are added by hand after the spawn, at the same place that was given
        // to the spawner.
        entities.addComponent(
            std::make_unique<components::PositionComponent>(place.x, place.y, place.z), kBattalion);
        entities.addComponent(std::make_unique<components::FacingComponent>(), kBattalion);
        const auto* links = entities.get<components::ChildLinksComponent>(kBattalion);
        // Missing links and a different number of figures both count as not ready, as the cost
        // measured depends on the six figures.
        ready = links && links->links.size() == kFigures;
    }

    // Declared before the simulation, so it is in place while the mod loads and is destroyed after
    // it.
    QuietLogger quiet;
    app::HeadlessSimulation sim { benchsupport::fixtureModRoot("napoleonic") };
    bool ready = false;
};

void BM_StandardMorphWithSixFigures(benchmark::State& state)
{
    Parade parade;
    if (!parade.ready) {
        state.SkipWithError("the Napoleonic test mod or its battalion did not load");
        return;
    }
    app::SimulationObjects& graph = parade.sim.objects();
    // One action object serves all iterations, since update is told the entity and its component
    // with each call.
    const behaviours::MorphAction morph(0, components::MorphTo::Standard, 0, graph.blueprintManager,
        graph.replaySystem, graph.spawner, graph.mod);
    behaviours::BehaviourContext& context = graph.behaviourTreeSystem.getContext();
    for (auto _ : state) {
        state.PauseTiming();
        // Each morph is a first one: it records, and is not the undoing of the last.
        graph.replaySystem.clearLastMorph();
        // Kept to compare by address afterwards: a morph that took effect leaves the battalion
        // with a different blueprint.
        const components::Blueprint* before = graph.entityManager.getBlueprint(kBattalion);
        // Looked up again for each iteration instead of being kept across a morph.
        auto* tree = graph.entityManager.get<components::BehaviourTreeComponent>(kBattalion);
        state.ResumeTiming();
        // A missing component becomes Failed and so ends in the error below without a test of its
        // own. The time step is one sixtieth of a second.
        const behaviours::NodeStatus status
            = tree ? morph.update(*tree, context, kBattalion, 0.0166667f) : behaviours::NodeStatus::Failed;
        // Success alone is not enough: an action that reports it but leaves the blueprint as it
        // was would be timed for doing nothing.
        if (status != behaviours::NodeStatus::Succeeded
            || graph.entityManager.getBlueprint(kBattalion) == before) {
            state.SkipWithError("the battalion did not morph");
            return;
        }
    }
}
BENCHMARK(BM_StandardMorphWithSixFigures)->Unit(benchmark::kMicrosecond);

} // namespace
