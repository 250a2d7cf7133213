// The army deployer on a 100 x 100 scenario with two deployment areas per side: a
// 400-point army of 60 units (trucks, each boarded by two squads) deployed for one
// side, hexes ordered, placed, spawned and faced. Goal: under 10 ms.
#include "app/HeadlessSimulation.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "t2d/utils/Files.h"

#include "BenchSupport.h"
#include "armies/DeploymentScenario.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <unistd.h>

namespace
{

// Builds a throwaway data folder with a generated scenario, starts a headless simulation on it and
// prepares one army, so that the benchmark can time nothing but the deployment. The order of the
// members carries the setup: root must exist before state, whose initializer writes the tree
// there, and objects then loads the mod from that tree. The constructor leaves choice null when
// the mod or the army cannot be read, and the benchmark tests that before it loads the scenario.
// Every iteration reloads the scenario and seeds the deployer again with the clock stopped, so
// each timed call starts from the same scenario and seed.
struct DeploymentFixture {
    benchsupport::QuietLogger quiet;
    // The process id keeps two runs at the same time out of each other's folder. The closing slash
    // is needed because paths are joined to root by plain concatenation.
    std::string root = (std::filesystem::temp_directory_path()
                           / ("tessel-deployer-bench-" + std::to_string(getpid())))
                           .string()
        + "/";
    std::string state = benchsupport::writeDeploymentScenarioTree(t2d::utils::getExecutableDirectory(), root);
    app::HeadlessSimulation objects { root };
    std::unique_ptr<armies::ArmySpec> spec;
    std::unique_ptr<armies::ArmySpecChoice> choice;

    DeploymentFixture()
    {
        if (!objects.isModLoaded())
            return;
        rapidjson::Document document;
        // The text opens two objects, the group constant fills in the array, and the last two
        // braces close both.
        document.Parse((std::string(R"({"army": {"title": "Bench", "side": "blue", "groups": )")
            + benchsupport::kDeploymentArmyGroups + "}}")
                           .c_str());
        spec = std::make_unique<armies::ArmySpec>("ww2/bench");
        armies::ArmySpecReading reading { objects.objects().entityGroupList, "bench", {} };
        if (!spec->read(document, objects.objects().sideSpecs, reading)) {
            // A null spec also means that choice is never built.
            spec.reset();
            return;
        }
        rapidjson::Document states;
        // Four states, as many as the army has groups.
        states.Parse(R"([{"value": 1}, {"value": 1}, {"value": 1}, {"value": 1}])");
        choice = std::make_unique<armies::ArmySpecChoice>(*spec, "Bench army", states, 400, nullptr);
    }
    // The body runs before the members are destroyed, so the simulation still exists while its
    // folder is deleted.
    ~DeploymentFixture() { std::filesystem::remove_all(root); }

    bool load() { return objects.loadFile(root + state, state, true); }
};

void BM_DeployerArmyOf60Units(benchmark::State& state)
{
    DeploymentFixture fixture;
    // The load is tried only when choice exists; this first load also fills the entity manager for
    // the count below.
    if (!fixture.choice || !fixture.load()) {
        state.SkipWithError("the generated scenario did not load");
        return;
    }
    app::SimulationObjects& sim = fixture.objects.objects();
    // Taken with the scenario loaded and no army deployed, so the units counter leaves out the
    // scenario's own entities.
    const size_t before = sim.entityManager.size();
    for (auto _ : state) {
        state.PauseTiming();
        fixture.load();
        sim.deployer.setSeed(3);
        state.ResumeTiming();
        sim.deployer.deployArmy(*fixture.choice, 0);
    }
    state.counters["units"] = static_cast<double>(sim.entityManager.size() - before);
    state.counters["points"] = fixture.choice->getTotalPoints();
}
BENCHMARK(BM_DeployerArmyOf60Units)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
