// A campaign scenario start through the game session with the army session's
// rosters: breakout day 2 with a 40-unit core roster and a 20-unit support roster
// deployed at its deployment points, beside the same start without rosters. Goal:
// the rosters add under 10 ms to the start.
#include "app/HeadlessSimulation.h"
#include "armies/UnitRoster.h"
#include "net/ArmySession.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{

const std::string kArmySessionBenchDay2 = "data/campaigns/breakout/day2/state.json";

struct ArmySessionBenchGame {
    benchsupport::QuietLogger quiet;
    app::HeadlessSimulation headless { t2d::utils::getExecutableDirectory() };
    armies::UnitRoster core;
    armies::UnitRoster support;

    ArmySessionBenchGame()
    {
        if (!headless.isModLoaded())
            return;
        components::BlueprintManager& blueprints = headless.objects().blueprintManager;
        const char* coreBlueprints[] = { "rifle-squad", "medium-tank", "rifle-squad", "truck" };
        const char* corePlaces[] = { "core-north", "core-centre", "core-south", "core-centre" };
        for (int i = 0; i < 40; ++i)
            core.append({ blueprints.get(coreBlueprints[i % 4], false), i % 4 == 0 ? 4 : 1,
                t2d::utils::internString(corePlaces[i % 4]) });
        for (int i = 0; i < 20; ++i)
            support.append(
                { blueprints.get("rifle-section", false), 4, t2d::utils::internString("recon-flank") });
    }

    // Starts day 2 with side 0 played locally; false when it did not start.
    bool start(bool withRosters)
    {
        app::SimulationObjects& sim = headless.objects();
        if (withRosters)
            sim.armySession.setNextFixedArmies(std::make_unique<armies::UnitRoster>(core),
                std::make_unique<armies::UnitRoster>(support), "");
        state::NewGameSetup setup;
        setup.difficulties = { { 0, 1 }, { 1, 1 } };
        setup.aiSides = { 1 };
        bool started = false;
        sim.session.startGame(
            kArmySessionBenchDay2, "breakout", setup, [&started](bool ok) { started = ok; });
        return started;
    }
};

void runArmySessionStart(benchmark::State& state, bool withRosters)
{
    ArmySessionBenchGame game;
    if (!game.headless.isModLoaded() || !game.start(false)) {
        state.SkipWithError("the sample's campaign did not start");
        return;
    }
    app::SimulationObjects& sim = game.headless.objects();
    size_t entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sim.session.unload();
        state.ResumeTiming();
        if (!game.start(withRosters)) {
            state.SkipWithError("the start failed");
            return;
        }
        entities = sim.entityManager.size();
    }
    state.counters["entities"] = static_cast<double>(entities);
}

void BM_ArmySessionCampaignStartWithRosters(benchmark::State& state)
{
    runArmySessionStart(state, true);
}
BENCHMARK(BM_ArmySessionCampaignStartWithRosters)->Unit(benchmark::kMillisecond)->Iterations(20);

// The landed load alone, for the difference.
void BM_ArmySessionCampaignStartWithoutRosters(benchmark::State& state)
{
    runArmySessionStart(state, false);
}
BENCHMARK(BM_ArmySessionCampaignStartWithoutRosters)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
